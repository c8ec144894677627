/*
 * Drives the download engine through whole passes against a local TLS server and checks the rows,
 * the files on disk and the requests the server saw. A test queues rows with addRow(), sets up
 * pacing or faults on the server, may install an action with duringTransferOf(), and then calls
 * DownloadTimerTimer(), which returns when the pass is over. User actions therefore have to run
 * from inside the pass, through the pump callback. The fixture owns the flags the engine works
 * with, so tests can both raise them in mid-pass and inspect them afterwards.
 */
#include "downloads/DownloadEngine.h"

#include "CatalogueServer.h"
#include "downloads/DownloadListModel.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"
#include "service/StreamSelection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 65,536 bytes, which a row shows as "64.0 KB".
constexpr qint64 AudioSize = 64 * 1024;
// About a second per paced transfer, in pieces a tenth of a second apart,
// so that a transfer has several work events and pumps.
constexpr qint64 SlowRate = AudioSize;

// The engine as the window runs it, against a local TLS catalogue, with a
// clock that moves 250 ms at every reading and a pump that runs the
// "user's" actions.
class DownloadEngineTest : public ::testing::Test
{
public:
    DownloadEngineTest()
    {
        // Both channels talk to the TLS server: one asks for the stream address, the other fetches
        // the audio. Each needs the server's certificate authority, or its connection would be
        // refused.
        httpSearch.addCaFile(server.caFile());
        httpDownload.addCaFile(server.caFile());
        DownloadEngine::Host host;
        host.pump = [this] {
            ++pumps;
            if (onPump)
                onPump();
        };
        // Time advances by readings and not by the real clock, so the refresh intervals come out
        // the same on a slow or a fast machine.
        host.tickCount = [this] { return clock += 250; };
        host.streamAddress = [this](const QString &address) { return GetStreamURL(httpSearch, {}, address); };
        // The folder is read at each call, which lets a test point it somewhere else between
        // passes.
        host.downloadFolder = [this] { return folder; };
        host.showSpeed = [this](const QString &text) { speed = text; };
        host.showRemainingTime = [this](const QString &text) {
            remaining = text;
            // The engine also sends an empty text to clear the display. Leaving those out makes
            // the list's size the number of real refreshes.
            if (!text.isEmpty())
                remainingTexts << text;
        };
        host.showFinishedCount = [this](const QString &text) { done = text; };
        host.passEnded = [this] { ++passesEnded; };
        host.reportFailure = [this](const std::exception &error) { reports << QString::fromUtf8(error.what()); };
        host.fileFinished = [this](const QString &path) { finishedFiles << path; };
        // Built last, when the callbacks are complete. The engine works on the fixture's own
        // flags, not on copies, so setting stopAll in a test reaches a pass that is already
        // running.
        engine = std::make_unique<DownloadEngine>(downloads, httpDownload,
                                                  DownloadEngine::Flags{active, activeRow, cancel, stopAll},
                                                  std::move(host));
    }

    // Registers the track with the server and appends a matching row, so the row can really be
    // fetched. The state goes in twice, as the text shown and as a number. The returned id stays
    // with the row when others are added or removed, unlike its position.
    quint64 addRow(qint64 trackId, DownloadState state = DownloadState::Waiting, qint64 size = AudioSize)
    {
        CatalogueTrack track;
        track.id = trackId;
        track.title = u"Track %1"_s.arg(trackId);
        track.audioSize = size;
        server.addTrack(track);
        return downloads.append({u"%1.mp3"_s.arg(trackId), DownloadStatusText(state), u"N/A"_s, u"0"_s,
                                 QString::number(trackId), server.transcodingAddress(trackId),
                                 QString::number(static_cast<int>(state))});
    }

    QString audioPath(qint64 trackId) const { return u"/audio/%1.mp3"_s.arg(trackId); }

    // Only for rows still in the list: positionOf() gives -1 for a removed one, so tests that
    // delete rows check the position first.
    DownloadState state(quint64 rowId) const
    {
        return static_cast<DownloadState>(downloads.stateCode(downloads.positionOf(rowId)));
    }
    const DownloadRow &row(quint64 rowId) const { return downloads.row(downloads.positionOf(rowId)); }

    // A file that is missing or cannot be opened reads as empty. A check that a partial file
    // exists must therefore ask for a size above 0, not just below the full size.
    QByteArray file(qint64 trackId) const
    {
        QFile f(QDir(folder).filePath(u"%1.mp3"_s.arg(trackId)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs the action once, at the first pump inside the transfer of the row.
    void duringTransferOf(quint64 rowId, std::function<void()> action)
    {
        // Pumps that come before the row's transfer are passed over. The action is emptied before
        // it is called, so it cannot start again if it pumps the engine itself. The hook replaces
        // an earlier one and stays installed, doing nothing once the action has run.
        onPump = [this, rowId, action = std::move(action)]() mutable {
            if (action && engine->isTransferring(rowId))
                std::exchange(action, nullptr)();
        };
    }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir temporary;
    // Initialised from the temporary directory, so it must be declared after it.
    QString folder = temporary.path();
    DownloadListModel downloads;
    HttpChannel httpSearch{JsonAccept};
    HttpChannel httpDownload{JsonAccept};
    bool active = false;
    int activeRow = 0;
    bool cancel = false;
    bool stopAll = false;
    quint32 clock = 0;
    int pumps = 0;
    std::function<void()> onPump;
    // Starts as a dash so that a test can tell a display cleared by the engine from one that was
    // not touched.
    QString speed = u"-"_s;
    QString remaining = u"-"_s;
    QStringList remainingTexts;
    QString done;
    int passesEnded = 0;
    QStringList reports;
    QStringList finishedFiles;
    // Declared last and so destroyed first, while the list, channels and flags it was given still
    // exist.
    std::unique_ptr<DownloadEngine> engine;
};

TEST_F(DownloadEngineTest, PassFetchesEveryWaitingRowAndLeavesTheOthers)
{
    const quint64 first = addRow(1);
    const quint64 paused = addRow(2, DownloadState::Paused);
    const quint64 second = addRow(3, DownloadState::Waiting, 3 * 1024 * 1024);
    const quint64 failed = addRow(4, DownloadState::Error);
    QFile stale(QDir(folder).filePath(u"1.mp3"_s));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Twice the length of the real audio, so that overwriting from the start without truncating
    // would leave a visible tail, just as appending would.
    stale.write(QByteArray(AudioSize * 2, 'x'));
    stale.close();

    engine->DownloadTimerTimer();

    EXPECT_EQ(state(first), DownloadState::Finished);
    EXPECT_EQ(row(first).status, u"Finished!"_s);
    EXPECT_EQ(row(first).progress, u"100"_s);
    EXPECT_EQ(row(first).size, u"64.0 KB"_s);
    EXPECT_EQ(row(second).size, u"3.0 MB"_s);
    EXPECT_EQ(state(second), DownloadState::Finished);
    EXPECT_EQ(state(paused), DownloadState::Paused);
    EXPECT_EQ(state(failed), DownloadState::Error);
    // The final states alone would not show that a paused or failed row was fetched and put back;
    // the absence of requests does.
    EXPECT_TRUE(server.requestsTo(audioPath(2)).isEmpty());
    EXPECT_TRUE(server.requestsTo(audioPath(4)).isEmpty());
    // An existing file of the name is replaced, not appended to.
    EXPECT_EQ(file(1), server.audioBody(1));
    EXPECT_EQ(file(3), server.audioBody(3));

    EXPECT_EQ(done, u"2"_s);
    EXPECT_EQ(passesEnded, 1);
    EXPECT_TRUE(speed.isEmpty());
    EXPECT_TRUE(remaining.isEmpty());
    EXPECT_FALSE(active);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(finishedFiles.size(), 2);
}

TEST_F(DownloadEngineTest, EmptyListEndsThePassAfterOneStep)
{
    // Even with nothing to do the pass runs its closing steps: the count is shown, the displays
    // are cleared and the end is announced once.
    engine->DownloadTimerTimer();
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(done, u"0"_s);
    EXPECT_EQ(passesEnded, 1);
    EXPECT_TRUE(speed.isEmpty());
    EXPECT_TRUE(remaining.isEmpty());
}

// The clock moves 250 ms per reading, so a refresh comes at every third
// work event: 500 ms after the last one is not yet more than 500 ms.
TEST_F(DownloadEngineTest, RemainingTimeRefreshesOnlyWhenMoreThanHalfASecondPassed)
{
    addRow(1);
    server.setPace(audioPath(1), SlowRate);
    int workEvents = 0;
    int pumpsInTransfer = 0;
    QObject::connect(&httpDownload, &HttpChannel::work, [&workEvents] { ++workEvents; });
    // Pumps outside a transfer are left out by the active flag, because only those inside one
    // follow the half-second rule.
    onPump = [&] {
        if (active)
            ++pumpsInTransfer;
    };

    engine->DownloadTimerTimer();

    // Six events guarantee at least two refreshes and make front() below valid. With 7 events the
    // integer division still expects 2, as the third interval is not complete.
    ASSERT_GE(workEvents, 6);
    EXPECT_EQ(pumpsInTransfer, workEvents / 3);
    EXPECT_EQ(remainingTexts.size(), workEvents / 3);
    EXPECT_TRUE(remainingTexts.front().endsWith(u" Remaining"_s));
}

TEST_F(DownloadEngineTest, CancelledRowKeepsItsPartialFileAndThePassGoesOn)
{
    const quint64 cancelled = addRow(1);
    const quint64 next = addRow(2);
    server.setPace(audioPath(1), SlowRate);
    // The list is changed first and the transfer is asked to stop afterwards, so the engine finds
    // the row already marked as cancelled when it winds up.
    duringTransferOf(cancelled, [&] {
        const int at = downloads.positionOf(cancelled);
        downloads.setState(at, DownloadState::Canceled);
        downloads.setProgress(at, u"0"_s);
        engine->requestCancel(cancelled);
    });

    engine->DownloadTimerTimer();

    EXPECT_EQ(state(cancelled), DownloadState::Canceled);
    // The action set the progress to 0, so a value between 1 and 99 was written by the engine: a
    // cancelled row shows how far it got.
    const int reached = row(cancelled).progress.toInt();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 100);
    EXPECT_GT(file(1).size(), 0);
    EXPECT_LT(file(1).size(), AudioSize);
    EXPECT_EQ(state(next), DownloadState::Finished);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(cancel);
}

// A command that takes the row being fetched away from the queue ends its
// transfer without marking it failed; what the row shows is the command's.
TEST_F(DownloadEngineTest, CommandsOnTheActiveRowEndItsTransfer)
{
    // A restarted row is waiting again when its first transfer ends, so the same pass fetches it a
    // second time and finishes it, which makes two requests. Clearing raises no cancel request at
    // all: the disappearance of the row is enough to end the transfer.
    const struct
    {
        const char *name;
        std::function<void(DownloadListModel &, DownloadEngine &, quint64)> command;
        int expectedState; // -1: the row is gone
        int fetchesOfFirst;
    } cases[] = {
        {"pause",
         [](DownloadListModel &list, DownloadEngine &running, quint64 id) {
             list.setState(list.positionOf(id), DownloadState::Paused);
             list.setProgress(list.positionOf(id), u"0"_s);
             running.requestCancel(id);
         },
         static_cast<int>(DownloadState::Paused), 1},
        {"restart",
         [](DownloadListModel &list, DownloadEngine &running, quint64 id) {
             list.setState(list.positionOf(id), DownloadState::Waiting);
             list.setProgress(list.positionOf(id), u"0"_s);
             running.requestCancel(id);
         },
         static_cast<int>(DownloadState::Finished), 2},
        {"delete",
         [](DownloadListModel &list, DownloadEngine &running, quint64 id) {
             running.requestCancel(id);
             list.remove(list.positionOf(id));
         },
         -1, 1},
        {"clear", [](DownloadListModel &list, DownloadEngine &, quint64) { list.clear(); }, -1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        // The request log is emptied for each case, because the fetch count checked below must
        // cover this case alone.
        server.clearRequests();
        reports.clear();
        const quint64 first = addRow(1);
        const quint64 second = addRow(2);
        server.setPace(audioPath(1), SlowRate);
        duringTransferOf(first, [&] { c.command(downloads, *engine, first); });

        engine->DownloadTimerTimer();

        if (c.expectedState < 0) {
            EXPECT_EQ(downloads.positionOf(first), -1);
        } else {
            EXPECT_EQ(downloads.stateCode(downloads.positionOf(first)), c.expectedState);
            // Unlike a cancelled row, a paused one keeps the 0 set by the command; the engine must
            // not write the progress it reached over it.
            if (c.expectedState == static_cast<int>(DownloadState::Paused)) {
                EXPECT_EQ(row(first).progress, u"0"_s);
            }
        }
        // Clearing the list removes the second row too, so it is checked only where it still
        // exists.
        if (downloads.positionOf(second) >= 0) {
            EXPECT_EQ(state(second), DownloadState::Finished);
        }
        EXPECT_EQ(server.requestsTo(audioPath(1)).size(), c.fetchesOfFirst);
        // The restart leaves a whole file behind, and the next case fetches to the same name. The
        // size check there also shows that a new transfer truncates the old file.
        if (c.fetchesOfFirst > 1) {
            EXPECT_EQ(file(1), server.audioBody(1));
        } else {
            EXPECT_LT(file(1).size(), AudioSize);
        }
        EXPECT_TRUE(reports.isEmpty());
        EXPECT_FALSE(active);
        EXPECT_FALSE(cancel);
    }
}

// A cancel request left over from an earlier transfer, or raised for a row
// that is not being fetched, ends no transfer.
TEST_F(DownloadEngineTest, CancelRequestsEndOnlyTheTransferTheyWereRaisedFor)
{
    const quint64 first = addRow(1);
    const quint64 second = addRow(2);
    server.setPace(audioPath(2), SlowRate);
    // Stands for a request left from earlier. The first transfer has to drop it when it starts, or
    // that row would be cut off at once.
    cancel = true;
    // Names the row that is already finished while the other one is being fetched, so the running
    // transfer must ignore it.
    duringTransferOf(second, [&] { engine->requestCancel(first); });

    engine->DownloadTimerTimer();

    EXPECT_EQ(state(first), DownloadState::Finished);
    EXPECT_EQ(state(second), DownloadState::Finished);
    EXPECT_EQ(file(2), server.audioBody(2));
}

TEST_F(DownloadEngineTest, FailedRowEndsInErrorReportedOnceAndThePassStops)
{
    // The cases fail at different stages: before any audio is requested, when the audio is
    // refused, in the middle of the body, and when the file cannot be created. All must end in the
    // same row state and a single report.
    const struct
    {
        const char *name;
        std::function<void(DownloadEngineTest &)> arrange;
    } cases[] = {
        {"body reset", [](DownloadEngineTest &t) { t.server.setFault(t.audioPath(1), Fault::ResetMidBody); }},
        {"body cut short", [](DownloadEngineTest &t) { t.server.setFault(t.audioPath(1), Fault::ShortBody); }},
        {"audio refused", [](DownloadEngineTest &t) { t.server.setStatus(t.audioPath(1), 403); }},
        {"stream address refused",
         [](DownloadEngineTest &t) { t.server.setStatus(u"/media/1/stream/progressive"_s, 500); }},
        {"no stream address",
         [](DownloadEngineTest &t) {
             // The request succeeds with status 200 but the object holds no address, so the
             // failure comes from the content of the reply and not from its status.
             t.server.setReply(u"/media/1/stream/progressive"_s, CannedReply{200, "application/json", "{}", {}});
         }},
        {"folder missing", [](DownloadEngineTest &t) { t.folder = t.temporary.filePath(u"gone"_s); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        server.clearMisbehaviour();
        reports.clear();
        folder = temporary.path();
        passesEnded = 0;
        c.arrange(*this);
        const quint64 failing = addRow(1);
        const quint64 waiting = addRow(2);

        engine->DownloadTimerTimer();

        EXPECT_EQ(state(failing), DownloadState::Error);
        EXPECT_EQ(row(failing).status, u"Error!"_s);
        // The failure stops the pass, so the next row is left waiting instead of being tried. The
        // stop does not outlast the pass, as the second run below shows.
        EXPECT_EQ(state(waiting), DownloadState::Waiting);
        EXPECT_EQ(reports.size(), 1);
        EXPECT_FALSE(reports.value(0).isEmpty());
        EXPECT_EQ(passesEnded, 1);
        EXPECT_FALSE(active);
        EXPECT_FALSE(stopAll);

        // The next pass does not take the failed row again.
        server.clearMisbehaviour();
        folder = temporary.path();
        // With the fault removed the failed row would succeed if it were tried, so its unchanged
        // state shows that it was skipped.
        engine->DownloadTimerTimer();
        EXPECT_EQ(state(failing), DownloadState::Error);
        EXPECT_EQ(state(waiting), DownloadState::Finished);
        EXPECT_EQ(reports.size(), 1);
    }
}

// A disk that refuses the body, while it arrives or only when the file's
// last buffered piece goes out, ends the row in "Error!", not "Finished!".
TEST_F(DownloadEngineTest, FileTheDiskRefusesEndsInError)
{
    // On Linux, writes to this device fail as if the disk were full. Platforms without it skip the
    // test.
    if (!QFile::exists(u"/dev/full"_s))
        GTEST_SKIP() << "needs a device that is always full";
    // The 2 KiB body fits in the file's buffer, so its error appears only when the buffer is
    // flushed at the end. The 256 KiB body overflows the buffer and fails while data is still
    // arriving.
    for (const qint64 size : {qint64(2 * 1024), qint64(256 * 1024)}) {
        SCOPED_TRACE(size);
        downloads.clear();
        reports.clear();
        finishedFiles.clear();
        const QString path = QDir(folder).filePath(u"1.mp3"_s);
        // Creating a link fails if the name is taken, so the link left by the previous round goes
        // first. Removing it does not touch the device it points to.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(u"/dev/full"_s, path));
        const quint64 refused = addRow(1, DownloadState::Waiting, size);

        engine->DownloadTimerTimer();

        EXPECT_EQ(row(refused).status, u"Error!"_s);
        EXPECT_EQ(reports.size(), 1);
        EXPECT_TRUE(finishedFiles.isEmpty());
    }
}

TEST_F(DownloadEngineTest, UnannouncedSizeShowsBytesFinishesAndCanBeCancelled)
{
    const quint64 whole = addRow(1);
    // Without an announced length no percentage can be worked out on the way. The row still has to
    // reach 100 at the end, with its size taken from the bytes received.
    server.setFault(audioPath(1), Fault::NoContentLength);
    engine->DownloadTimerTimer();
    EXPECT_EQ(state(whole), DownloadState::Finished);
    EXPECT_EQ(row(whole).progress, u"100"_s);
    EXPECT_EQ(row(whole).size, u"64.0 KB"_s);
    EXPECT_EQ(file(1), server.audioBody(1));

    const quint64 cancelled = addRow(2);
    server.setFault(audioPath(2), Fault::NoContentLength);
    server.setPace(audioPath(2), SlowRate);
    QString sizeWhileRunning;
    duringTransferOf(cancelled, [&] {
        // Read inside the transfer, because the point is what the row shows while bytes are still
        // arriving.
        sizeWhileRunning = row(cancelled).size;
        downloads.setState(downloads.positionOf(cancelled), DownloadState::Canceled);
        engine->requestCancel(cancelled);
    });
    engine->DownloadTimerTimer();
    EXPECT_TRUE(sizeWhileRunning.endsWith(u"KB"_s)) << sizeWhileRunning.toStdString();
    EXPECT_EQ(state(cancelled), DownloadState::Canceled);
    EXPECT_LT(file(2).size(), AudioSize);
}

TEST_F(DownloadEngineTest, StopRequestEndsThePassAfterTheRunningTransferThenLapses)
{
    const quint64 first = addRow(1);
    const quint64 second = addRow(2);
    server.setPace(audioPath(1), SlowRate);
    // A stop request differs from a cancel: the running transfer is completed and only the rows
    // after it are left. The engine lowers the flag when the pass ends, so the next pass starts
    // normally.
    duringTransferOf(first, [&] { stopAll = true; });

    engine->DownloadTimerTimer();
    EXPECT_EQ(state(first), DownloadState::Finished);
    EXPECT_EQ(state(second), DownloadState::Waiting);
    EXPECT_FALSE(stopAll);

    engine->DownloadTimerTimer();
    EXPECT_EQ(state(second), DownloadState::Finished);
}

// Rows that become waiting during a pass, above or below the row being
// fetched, are taken by that same pass; ticks during it are turned away.
TEST_F(DownloadEngineTest, RowsWaitingDuringThePassAreTakenByIt)
{
    const quint64 above = addRow(1, DownloadState::Paused);
    const quint64 running = addRow(2);
    server.setPace(audioPath(2), SlowRate);
    quint64 added = 0;
    // One row starts waiting above the current position and one is appended below it, so the pass
    // cannot just walk downwards once. The nested tick must return without starting a second pass,
    // which the single pass end and the single request for the running row confirm.
    duringTransferOf(running, [&] {
        downloads.setState(downloads.positionOf(above), DownloadState::Waiting);
        added = addRow(3);
        engine->DownloadTimerTimer();
    });

    engine->DownloadTimerTimer();

    EXPECT_EQ(state(above), DownloadState::Finished);
    EXPECT_EQ(state(running), DownloadState::Finished);
    EXPECT_EQ(state(added), DownloadState::Finished);
    EXPECT_EQ(passesEnded, 1);
    EXPECT_EQ(server.requestsTo(audioPath(2)).size(), 1);
}

} // namespace
