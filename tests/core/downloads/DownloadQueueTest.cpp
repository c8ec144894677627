#include "downloads/DownloadQueue.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "AacStream.h"
#include "FileTags.h"
#include "Mp4FileTags.h"
#include "SmallDisk.h"
#include "downloads/DownloadListModel.h"
#include "settings/Preferences.h"
#include "service/ClientIdRecovery.h"
#include "service/HttpChannel.h"
#include "service/ServiceRequests.h"
#include "catalogue/TrackResultsModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The usual body is 64 KiB, small enough for an unpaced transfer to end quickly. Sizes and paces
// further down are written as multiples of it.
constexpr qint64 AudioSize = 64 * 1024;
// About a second per paced transfer, so that commands meet it under way.
constexpr qint64 SlowRate = AudioSize;

// The queue as the window runs it, against a local TLS catalogue, with a
// clock that moves 250 ms at every reading.
class DownloadQueueTest : public ::testing::Test
{
public:
    DownloadQueueTest()
    {
        httpSearch.addCaFile(server.caFile());
        httpDownload.addCaFile(server.caFile());
        httpArtwork.addCaFile(server.caFile());
        preferences.setDownloadFolder(temporary.path());
        DownloadQueue::Host host;
        host.preferences = &preferences;
        host.serviceCalls.clientId = [this] { return clientId; };
        host.serviceCalls.recovery = &recovery;
        host.tickCount = [this] { return clock += 250; };
        host.serviceCalls.retry.scale = 0.001;
        // Breaks are tried again at once: the pauses' lengths are no behaviour to wait out.
        host.retryPauses = {1ms, 1ms, 1ms};
        host.freeSpace = [this](const QString &folder) { return freeSpace ? freeSpace(folder) : qint64(-1); };
        host.finishingStarted = [this] {
            if (finishingStarted)
                finishingStarted();
        };
        host.finishingWorkBegins = [gate = workerGate] {
            if (gate->holding)
                gate->open.tryAcquire(1, 30000);
        };
        host.artwork = &httpArtwork;
        queue = std::make_unique<DownloadQueue>(downloads, httpSearch, httpDownload, std::move(host));
        QObject::connect(queue.get(), &DownloadQueue::speedChanged,
                         [this](qint64 bytesPerSecond) { speed = bytesPerSecond; });
        QObject::connect(queue.get(), &DownloadQueue::remainingTimeChanged, [this](qint64 seconds) {
            remaining = seconds;
            if (seconds >= 0)
                remainings << seconds;
        });
        QObject::connect(queue.get(), &DownloadQueue::failureChanged, [this](const QString &text) {
            if (!text.isEmpty())
                failures << text;
        });
        QObject::connect(queue.get(), &DownloadQueue::finishedCountChanged, [this](int finished) { done = finished; });
        QObject::connect(queue.get(), &DownloadQueue::passEnded, [this] { ++passesEnded; });
        QObject::connect(queue.get(), &DownloadQueue::fileFinished,
                         [this](const QString &path) { finishedFiles << path; });
        QObject::connect(queue.get(), &DownloadQueue::clientIdRefused,
                         [this](const QString &text) { clientIdRefusals << text; });
    }

    // Registers the track on the server and adds the matching row, so that both agree on the ID
    // and the size. The value returned is the list's own row ID, which is what the queue's
    // commands take, not the track ID. The file is named after the track ID, so track 1 becomes
    // 1.mp3.
    quint64 addRow(qint64 trackId, DownloadState state = DownloadState::Waiting, qint64 size = AudioSize)
    {
        CatalogueTrack track;
        track.id = trackId;
        track.title = u"Track %1"_s.arg(trackId);
        track.audioSize = size;
        server.addTrack(track);
        DownloadRow row;
        row.fileName = u"%1.mp3"_s.arg(trackId);
        row.state = state;
        row.trackId = QString::number(trackId);
        row.transcodingAddress = server.transcodingAddress(trackId);
        return downloads.append(row);
    }

    // A row whose track offers its MP3 on HLS only, in segments.
    quint64 addHlsRow(qint64 trackId, int segments, bool lengths, qint64 size = 4 * AudioSize)
    {
        CatalogueTrack track;
        track.id = trackId;
        track.title = u"Track %1"_s.arg(trackId);
        track.durationMs = 16000;
        track.audioSize = size;
        track.progressive = false;
        track.hlsSegments = segments;
        track.hlsLengths = lengths;
        server.addTrack(track);
        DownloadRow row;
        row.fileName = u"%1.mp3"_s.arg(trackId);
        row.trackId = QString::number(trackId);
        row.transcodingAddress = server.url(u"/media/%1/stream/hls"_s.arg(trackId));
        row.streamKind = StreamKind::HlsMp3;
        return downloads.append(row);
    }
    QString segmentPath(qint64 trackId, int segment) const { return CatalogueServer::hlsSegmentPath(trackId, segment); }

    // A row whose track offers only AAC, at 160 kbit/s, in fragments of
    // three seconds over ten seconds.
    quint64 addAacRow(qint64 trackId, AudioFileFormat format, bool relativeSegments)
    {
        CatalogueTrack track;
        track.id = trackId;
        track.title = u"Track %1"_s.arg(trackId);
        track.durationMs = 10000;
        track.progressive = false;
        track.hls = false;
        track.aac = true;
        track.aacFragmentMs = 3000;
        track.aacRelativeSegments = relativeSegments;
        server.addTrack(track);
        DownloadRow row;
        row.fileName = u"%1%2"_s.arg(trackId).arg(FileSuffix(format));
        row.trackId = QString::number(trackId);
        row.transcodingAddress = server.aacTranscodingAddress(trackId);
        row.streamKind = StreamKind::HlsAac160;
        row.fileFormat = format;
        row.durationMs = track.durationMs;
        row.tags.title = track.title;
        return downloads.append(row);
    }

    // A row whose stream address request meets a port that refuses every
    // connection.
    quint64 addUnreachableRow(qint64 trackId)
    {
        // The track is not registered on the server, because the request never gets there.
        DownloadRow row;
        row.fileName = u"%1.mp3"_s.arg(trackId);
        row.trackId = QString::number(trackId);
        row.transcodingAddress = u"https://127.0.0.1:1/media/%1/stream/progressive"_s.arg(trackId);
        return downloads.append(row);
    }

    QString audioPath(qint64 trackId) const { return u"/audio/%1.mp3"_s.arg(trackId); }
    QString streamPath(qint64 trackId) const { return u"/media/%1/stream/progressive"_s.arg(trackId); }

    DownloadState state(quint64 rowId) const { return downloads.find(rowId)->state; }
    const DownloadRow &row(quint64 rowId) const { return *downloads.find(rowId); }
    QString path(const QString &name) const { return QDir(preferences.downloadFolder()).filePath(name); }

    QByteArray file(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList filesInFolder() const
    {
        return QDir(preferences.downloadFolder()).entryList(QDir::Files | QDir::System, QDir::Name);
    }

    // Runs a pass to its end.
    void runPass()
    {
        // The counter is read before the tick because a pass can end inside DownloadTimerTimer()
        // itself, as it does with an empty list; read afterwards, the wait would be for a second
        // pass.
        const int before = passesEnded;
        queue->DownloadTimerTimer();
        ASSERT_TRUE(WaitUntil([&] { return passesEnded > before; }, 30s)) << "the pass did not end";
    }

    // Starts a pass and waits until the row's body is arriving.
    void passUntilTransferring(quint64 rowId)
    {
        // The row must be waiting and must come up in this pass, with a body slow enough to be
        // seen; otherwise the condition can pass by unnoticed between two looks.
        queue->DownloadTimerTimer();
        ASSERT_TRUE(WaitUntil([&] { return queue->activeRow() == rowId && row(rowId).size > 0; }, 30s));
    }

    void finishPass()
    {
        // Asks for the state rather than for a new count, so that it also returns when a command
        // has already ended the pass before this call.
        ASSERT_TRUE(WaitUntil([&] { return !queue->passRunning(); }, 30s)) << "the pass did not end";
    }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir temporary;
    Preferences preferences;
    DownloadListModel downloads;
    HttpChannel httpSearch{JsonAccept};
    HttpChannel httpDownload{JsonAccept};
    HttpChannel httpArtwork{u"image/*"_s};
    std::function<qint64(const QString &)> freeSpace;
    // Told when the worker that finishes a whole body has begun.
    std::function<void()> finishingStarted;
    // While holding, that worker waits to be let go before it does anything.
    struct WorkerGate
    {
        std::atomic<bool> holding{false};
        QSemaphore open;
    };
    std::shared_ptr<WorkerGate> workerGate = std::make_shared<WorkerGate>();
    quint32 clock = 0;
    // -1: the queue said there is none; -2: it said nothing.
    qint64 speed = -2;
    qint64 remaining = -2;
    QList<qint64> remainings;
    QStringList failures;
    int done = -1;
    int passesEnded = 0;
    QStringList finishedFiles;
    QStringList clientIdRefusals;
    QString clientId = u"client"_s;
    ClientIdRecovery recovery{httpSearch, ServiceAddresses::singleHost(server.hostAndPort(), {}),
                              [this](const QString &id) { clientId = id; }};
    std::unique_ptr<DownloadQueue> queue;
};

TEST_F(DownloadQueueTest, PassFetchesEveryWaitingRowAndLeavesTheOthers)
{
    const quint64 first = addRow(1);
    const quint64 paused = addRow(2, DownloadState::Paused);
    const quint64 second = addRow(3, DownloadState::Waiting, 3 * 1024 * 1024);
    const quint64 failed = addRow(4, DownloadState::Error);

    runPass();

    EXPECT_EQ(state(first), DownloadState::Finished);
    EXPECT_EQ(row(first).progress, 100);
    EXPECT_EQ(row(first).size, AudioSize);
    EXPECT_EQ(state(second), DownloadState::Finished);
    EXPECT_EQ(state(paused), DownloadState::Paused);
    EXPECT_EQ(state(failed), DownloadState::Error);
    EXPECT_TRUE(server.requestsTo(audioPath(2)).isEmpty());
    EXPECT_TRUE(server.requestsTo(audioPath(4)).isEmpty());
    EXPECT_EQ(server.requestsTo(streamPath(1)).value(0).queryValue("client_id"), "client");
    EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));
    EXPECT_EQ(file(u"3.mp3"_s), server.audioBody(3));
    EXPECT_EQ(filesInFolder(), (QStringList{u"1.mp3"_s, u"3.mp3"_s}));

    EXPECT_EQ(done, 2);
    EXPECT_EQ(passesEnded, 1);
    EXPECT_EQ(speed, -1);
    EXPECT_EQ(remaining, -1);
    EXPECT_FALSE(queue->DownloadsActive());
    EXPECT_FALSE(queue->DownloadTimer().isActive());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(finishedFiles, (QStringList{path(u"1.mp3"_s), path(u"3.mp3"_s)}));
}

TEST_F(DownloadQueueTest, EmptyListEndsThePassAtOnce)
{
    queue->DownloadTimer().start();
    queue->DownloadTimerTimer();
    EXPECT_FALSE(queue->passRunning());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(passesEnded, 1);
    EXPECT_FALSE(queue->DownloadTimer().isActive());
    EXPECT_EQ(speed, -1);
    EXPECT_EQ(remaining, -1);
}

// A file that appears under the row's name while it downloads is left as it
// was; the finished file takes the next free name.
TEST_F(DownloadQueueTest, FileInTheFolderIsNeverOverwritten)
{
    const quint64 id = addRow(1);
    // The pace keeps the transfer open long enough to put a foreign file under the final name. The
    // name was free when the transfer began, so it has to be looked at again when the file is
    // finished.
    server.setPace(audioPath(1), SlowRate);
    passUntilTransferring(id);
    const QByteArray theirs("someone else's file");
    QFile other(path(u"1.mp3"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(theirs);
    other.close();
    finishPass();

    EXPECT_EQ(file(u"1.mp3"_s), theirs);
    // The new name is the base "1" with the number 1 behind it, hence "11".
    EXPECT_EQ(row(id).fileName, u"11.mp3"_s);
    EXPECT_EQ(file(u"11.mp3"_s), server.audioBody(1));
    EXPECT_EQ(filesInFolder(), (QStringList{u"1.mp3"_s, u"11.mp3"_s}));
}

// The clock moves 250 ms per reading, so a refresh comes at every third
// work event: 500 ms after the last one is not yet more than 500 ms.
TEST_F(DownloadQueueTest, RemainingTimeRefreshesOnlyWhenMoreThanHalfASecondPassed)
{
    const quint64 id = addRow(1);
    server.setPace(audioPath(1), SlowRate);
    int workEvents = 0;
    QObject::connect(&downloads, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from) {
        if (from.column() == DownloadListModel::Progress && row(id).state == DownloadState::Downloading)
            ++workEvents;
    });
    const quint32 before = clock;
    runPass();

    // Readings: one as the transfer starts, one at its first byte, then one
    // per work event.
    const int readings = static_cast<int>((clock - before) / 250);
    ASSERT_GE(readings, 8);
    EXPECT_EQ(remainings.size(), (readings - 2) / 3);
    EXPECT_GE(remainings.front(), 0);
}

// What each command does to the row being fetched: the transfer ends at
// once, nothing is left under the row's final name, and the pass goes on
// with the next row.
TEST_F(DownloadQueueTest, CommandsOnTheActiveRowEndItsTransferAtOnce)
{
    const struct
    {
        const char *name;
        std::function<void(DownloadQueue &, quint64)> command;
        int expectedState; // -1: the row is gone
        bool workFileKept;
        int fetchesOfFirst;
    } cases[] = {
        {"cancel", [](DownloadQueue &q, quint64 id) { q.cancel(id); }, int(DownloadState::Canceled), false, 1},
        {"pause", [](DownloadQueue &q, quint64 id) { q.pause(id); }, int(DownloadState::Paused), true, 1},
        {"restart", [](DownloadQueue &q, quint64 id) { q.restart(id); }, int(DownloadState::Finished), false, 2},
        {"delete", [](DownloadQueue &q, quint64 id) { q.remove(id); }, -1, false, 1},
        {"clear", [](DownloadQueue &q, quint64) { q.clear(); }, -1, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        queue->clear();
        ASSERT_TRUE(WaitUntil([&] { return !queue->passRunning(); }, 30s));
        for (const QString &name : filesInFolder())
            QFile::remove(path(name));
        server.clearRequests();
        failures.clear();
        const quint64 first = addRow(1);
        const quint64 second = addRow(2);
        // The first transfer stalls half-way: the command must not wait for
        // the server.
        server.setFault(audioPath(1), Fault::Stall);
        passUntilTransferring(first);
        const int reached = row(first).progress;
        if (c.fetchesOfFirst > 1)
            server.clearMisbehaviour();

        c.command(*queue, first);
        EXPECT_NE(queue->activeRow(), first);
        finishPass();

        if (c.expectedState < 0) {
            EXPECT_EQ(downloads.positionOf(first), -1);
            EXPECT_EQ(downloads.rowCount(), std::string(c.name) == "clear" ? 0 : 1);
        } else {
            EXPECT_EQ(int(state(first)), c.expectedState);
        }
        // A canceled row keeps nothing; a paused one shows what its work
        // file keeps for its next start.
        if (c.expectedState == int(DownloadState::Canceled)) {
            EXPECT_EQ(row(first).progress, 0);
        }
        if (c.expectedState == int(DownloadState::Paused)) {
            EXPECT_EQ(row(first).progress, reached);
        }
        if (downloads.positionOf(second) >= 0) {
            EXPECT_EQ(state(second), DownloadState::Finished);
        }
        EXPECT_EQ(server.requestsTo(audioPath(1)).size(), c.fetchesOfFirst);
        EXPECT_EQ(QFileInfo::exists(path(u"1.mp3.part"_s)), c.workFileKept);
        if (c.fetchesOfFirst > 1) {
            EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));
        } else {
            EXPECT_FALSE(QFileInfo::exists(path(u"1.mp3"_s)));
        }
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_FALSE(queue->DownloadsActive());
    }
}

// The second round has a server that answers a range request with the whole body. Appending that
// to the bytes already on disk would spoil the file, so comparing the finished file with the
// server's body is what shows that the queue started over.
TEST_F(DownloadQueueTest, PausedRowResumesWithARangeRequestOrStartsOver)
{
    for (const bool serverIgnoresRanges : {false, true}) {
        SCOPED_TRACE(serverIgnoresRanges ? "ranges ignored" : "ranges honoured");
        downloads.clear();
        server.clearRequests();
        server.clearMisbehaviour();
        server.setIgnoreRanges(audioPath(1), serverIgnoresRanges);
        const qint64 size = 512 * 1024;
        const quint64 id = addRow(1, DownloadState::Waiting, size);
        // Half the body per second makes a transfer of about two seconds, which leaves room to
        // pause it part of the way through.
        server.setPace(audioPath(1), size / 2);
        passUntilTransferring(id);
        ASSERT_TRUE(WaitUntil([&] { return row(id).progress >= 10; }, 30s));
        queue->pause(id);
        finishPass();
        // Measured only after the pass has ended, when the work file no longer grows. The same
        // number must come back as the start of the range: with 100000 bytes kept, the header
        // reads "bytes=100000-".
        const qint64 kept = QFileInfo(path(u"1.mp3.part"_s)).size();
        ASSERT_GT(kept, 0);
        ASSERT_LT(kept, size);

        server.clearMisbehaviour();
        // clearMisbehaviour() is there to lift the pace but takes the range setting with it, so
        // that is set again.
        server.setIgnoreRanges(audioPath(1), serverIgnoresRanges);
        queue->start(id);
        runPass();

        EXPECT_EQ(state(id), DownloadState::Finished);
        EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));
        EXPECT_FALSE(QFileInfo::exists(path(u"1.mp3.part"_s)));
        const QList<RecordedRequest> fetches = server.requestsTo(audioPath(1));
        ASSERT_EQ(fetches.size(), 2);
        EXPECT_TRUE(fetches[0].header("Range").isEmpty());
        EXPECT_EQ(fetches[1].header("Range"), "bytes=" + QByteArray::number(kept) + '-');
        // Removed because the next round uses the same name and would otherwise have to give its
        // file a number.
        QFile::remove(path(u"1.mp3"_s));
    }
}

// A name in sub-folders of the download folder: they are made when the
// transfer starts, a pause keeps the work file there and the resume goes on
// with it, and a rename moves the finished file within its sub-folder.
TEST_F(DownloadQueueTest, RowInASubFolderIsFetchedResumedAndRenamedThere)
{
    const qint64 size = 512 * 1024;
    const quint64 id = addRow(1, DownloadState::Waiting, size);
    // The name is set in the list directly, before the row is active, so no file is moved and no
    // folder is made yet, as the next check shows.
    downloads.setFileName(downloads.positionOf(id), u"Artist/Album/1.mp3"_s);
    EXPECT_FALSE(QFileInfo::exists(path(u"Artist"_s)));
    server.setPace(audioPath(1), size / 2);
    passUntilTransferring(id);
    ASSERT_TRUE(WaitUntil([&] { return row(id).progress >= 10; }, 30s));
    queue->pause(id);
    finishPass();
    EXPECT_EQ(row(id).workFile, path(u"Artist/Album/1.mp3.part"_s));
    const qint64 kept = QFileInfo(row(id).workFile).size();
    ASSERT_GT(kept, 0);

    server.clearMisbehaviour();
    queue->start(id);
    runPass();
    ASSERT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
    EXPECT_EQ(row(id).finishedFile, path(u"Artist/Album/1.mp3"_s));
    EXPECT_EQ(file(u"Artist/Album/1.mp3"_s), server.audioBody(1));
    EXPECT_EQ(server.requestsTo(audioPath(1)).last().header("Range"), "bytes=" + QByteArray::number(kept) + '-');
    // Only the top level is listed here, so an empty result means that neither the work file nor
    // the finished file was put there by mistake.
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(QDir(path(u"Artist/Album"_s)).entryList(QDir::Files), QStringList{u"1.mp3"_s});

    // Taken in its own sub-folder, not by a name of the same leaf elsewhere.
    QFile(path(u"Artist/Album/Mine.mp3"_s)).open(QIODevice::WriteOnly);
    // Opening for writing creates an empty file, and the temporary object closes it at once. This
    // one lies in the top folder and must not get in the way of the same leaf name in
    // Artist/Album.
    QFile(path(u"Free.mp3"_s)).open(QIODevice::WriteOnly);
    EXPECT_EQ(queue->rename(id, u"Artist/Album/mine.mp3"_s), DownloadQueue::RenameResult::NameTaken);
    EXPECT_EQ(queue->rename(id, u"Artist/Album/Free.mp3"_s), DownloadQueue::RenameResult::Renamed);
    EXPECT_EQ(row(id).finishedFile, path(u"Artist/Album/Free.mp3"_s));
    EXPECT_EQ(file(u"Artist/Album/Free.mp3"_s), server.audioBody(1));
    EXPECT_FALSE(QFileInfo::exists(path(u"Artist/Album/1.mp3"_s)));
}

// An HLS stream's segments are appended in order into the one file; a segment
// whose signed address has expired makes the row ask for a new stream
// address and go on at that segment. The size is the playlist's when it
// names the lengths, else an estimate that ends exact; the row is finished
// only once the last segment is whole.
TEST_F(DownloadQueueTest, HlsStreamIsFetchedSegmentBySegmentIntoOneFile)
{
    for (const bool lengths : {false, true}) {
        for (const bool expires : {false, true}) {
            SCOPED_TRACE(std::string(lengths ? "lengths" : "no lengths") + (expires ? ", expires" : ""));
            downloads.clear();
            server.clearMisbehaviour();
            server.clearRequests();
            const qint64 trackId = 30 + (lengths ? 2 : 0) + (expires ? 1 : 0);
            const quint64 id = addHlsRow(trackId, 5, lengths);
            if (expires)
                server.setStatus(segmentPath(trackId, 2), 403, 1);
            QList<qint64> sizes;
            int progressWhileDownloading = 0;
            QObject::connect(&downloads, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from) {
                // Until the last segment is whole.
                if (downloads.positionOf(id) != from.row() || row(id).state != DownloadState::Downloading
                    || row(id).workFile.isEmpty() || row(id).segmentsDone == 5)
                    return;
                if (row(id).size >= 0 && (sizes.isEmpty() || sizes.last() != row(id).size))
                    sizes << row(id).size;
                progressWhileDownloading = std::max(progressWhileDownloading, row(id).progress);
            });

            runPass();

            EXPECT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
            EXPECT_EQ(row(id).progress, 100);
            EXPECT_EQ(row(id).size, 4 * AudioSize);
            EXPECT_LT(progressWhileDownloading, 100);
            EXPECT_GT(progressWhileDownloading, 50);
            ASSERT_FALSE(sizes.isEmpty());
            if (lengths)
                EXPECT_EQ(sizes, QList<qint64>{4 * AudioSize});
            else
                EXPECT_EQ(sizes.first(), 16 * 128000 / 8); // 16 s at 128 kbit/s
            EXPECT_EQ(file(u"%1.mp3"_s.arg(trackId)), server.audioBody(trackId));
            EXPECT_EQ(filesInFolder(), QStringList{u"%1.mp3"_s.arg(trackId)});
            const int streamAddresses = expires ? 2 : 1;
            EXPECT_EQ(server.requestsTo(u"/media/%1/stream/hls"_s.arg(trackId)).size(), streamAddresses);
            EXPECT_EQ(server.requestsTo(u"/hls/%1/playlist.m3u8"_s.arg(trackId)).size(), streamAddresses);
            // The segments are asked for several at a time: those after an
            // expired one may have been asked for with the old signatures too;
            // those before it are not asked for again.
            for (int n = 0; n < 5; ++n) {
                const qsizetype asked = server.requestsTo(segmentPath(trackId, n)).size();
                if (!expires || n < 2) {
                    EXPECT_EQ(asked, 1) << n;
                } else {
                    EXPECT_TRUE(asked >= 1 && asked <= 2) << n << ": " << asked;
                }
            }
            EXPECT_TRUE(failures.isEmpty());
            QFile::remove(path(u"%1.mp3"_s.arg(trackId)));
        }
    }
}

// A paused HLS stream keeps its whole segments and goes on at the first one
// not yet whole, from a new stream address.
// Segments are asked for four at a time, and reach the work file in order
// however their answers come.
TEST_F(DownloadQueueTest, HlsSegmentsAreFetchedSeveralAtATime)
{
    const quint64 id = addHlsRow(45, 8, false, 8 * AudioSize);
    // The first one answers last.
    server.setReplyDelay(segmentPath(45, 0), 1500);
    passUntilTransferring(id);
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (int n = 1; n < 4; ++n) {
                if (server.requestsTo(segmentPath(45, n)).isEmpty())
                    return false;
            }
            return true;
        },
        30s));
    EXPECT_EQ(row(id).segmentsDone, 0);
    EXPECT_TRUE(server.requestsTo(segmentPath(45, 4)).isEmpty());
    finishPass();
    EXPECT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
    EXPECT_EQ(file(u"45.mp3"_s), server.audioBody(45));
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(server.requestsTo(segmentPath(45, n)).size(), 1) << n;
}

TEST_F(DownloadQueueTest, PausedHlsStreamGoesOnAtItsFirstSegmentNotWhole)
{
    const quint64 id = addHlsRow(40, 4, false);
    server.setPace(segmentPath(40, 2), AudioSize / 2);
    passUntilTransferring(id);
    // The two segments before the paced one are in the work file.
    ASSERT_TRUE(
        WaitUntil([&] { return !server.requestsTo(segmentPath(40, 2)).isEmpty() && row(id).segmentsDone == 2; }, 30s));
    queue->pause(id);
    finishPass();
    EXPECT_EQ(QFileInfo(path(u"40.mp3.part"_s)).size(), 2 * AudioSize);
    EXPECT_EQ(row(id).segmentsDone, 2);

    server.clearMisbehaviour();
    queue->start(id);
    runPass();

    EXPECT_EQ(state(id), DownloadState::Finished);
    EXPECT_EQ(file(u"40.mp3"_s), server.audioBody(40));
    EXPECT_EQ(filesInFolder(), QStringList{u"40.mp3"_s});
    EXPECT_EQ(server.requestsTo(u"/hls/40/playlist.m3u8"_s).size(), 2);
    // The segment after the paused one had come whole, but not yet into
    // the work file.
    const QList<int> fetches{1, 1, 2, 2};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(server.requestsTo(segmentPath(40, n)).size(), fetches[n]) << n;
}

// Whatever goes wrong with one row, it ends "Error!" with the reason on it,
// leaves no file behind, and the queue goes on with the next row by itself.
TEST_F(DownloadQueueTest, FailedRowEndsInErrorAndTheQueueGoesOn)
{
    // Each reason is a fragment that the row's failure text must contain, so the rest of the
    // wording may change. A row without an hlsTrack is track 1 with a progressive stream.
    const struct
    {
        const char *name;
        std::function<void(DownloadQueueTest &)> arrange;
        const char *reason;
        qint64 hlsTrack = 0; // the failing row's track offers HLS only
    } cases[] = {
        {"body reset", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::ResetMidBody); },
         "broke off"},
        {"body cut short", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::ShortBody); },
         "broke off"},
        {"audio refused", [](DownloadQueueTest &t) { t.server.setStatus(t.audioPath(1), 404); }, "status 404"},
        {"audio forbidden", [](DownloadQueueTest &t) { t.server.setStatus(t.audioPath(1), 403); }, "status 403"},
        {"stream address refused", [](DownloadQueueTest &t) { t.server.setStatus(t.streamPath(1), 500); },
         "status 500"},
        {"stream address not found", [](DownloadQueueTest &t) { t.server.setStatus(t.streamPath(1), 404); },
         "not downloadable: protected or removed"},
        {"HLS segment refused after a new stream address",
         [](DownloadQueueTest &t) { t.server.setStatus(t.segmentPath(21, 1), 403); }, "status 403", 21},
        {"HLS stream encrypted",
         [](DownloadQueueTest &t) {
             // The playlist is well formed and its segment could be fetched, but the key line says
             // that the audio is encrypted. The queue must notice that from the playlist.
             t.server.setReply(u"/hls/22/playlist.m3u8"_s,
                               CannedReply{200,
                                           "application/vnd.apple.mpegurl",
                                           "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n#EXTINF:2,\n0.mp3\n",
                                           {}});
         },
         "encrypted", 22},
        {"no stream address",
         [](DownloadQueueTest &t) {
             // An answer that is valid JSON but names no address must be told apart from one that
             // cannot be parsed, which the next case covers with a list that breaks off.
             t.server.setReply(t.streamPath(1), CannedReply{200, "application/json", "{}", {}});
         },
         "no stream address"},
        {"unreadable stream reply",
         [](DownloadQueueTest &t) {
             t.server.setReply(t.streamPath(1), CannedReply{200, "application/json", "[1,", {}});
         },
         "could not be read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        server.clearMisbehaviour();
        failures.clear();
        // The fault is in place before the row is added and the pass starts, so the first request
        // already meets it.
        c.arrange(*this);
        const quint64 failing = c.hlsTrack ? addHlsRow(c.hlsTrack, 3, false) : addRow(1);
        const quint64 next = addRow(2);

        runPass();

        EXPECT_EQ(state(failing), DownloadState::Error);
        EXPECT_TRUE(row(failing).failure.contains(QString::fromUtf8(c.reason))) << row(failing).failure.toStdString();
        // Only the service's own requests carry the client ID.
        EXPECT_FALSE(row(failing).failure.contains(u"client ID"_s)) << row(failing).failure.toStdString();
        EXPECT_TRUE(clientIdRefusals.isEmpty());
        // The list shows the reason as the tooltip of the Status column, so the user can still
        // read it when the failure line has changed.
        EXPECT_EQ(downloads.data(downloads.index(0, DownloadListModel::Status), Qt::ToolTipRole).toString(),
                  row(failing).failure);
        // One failed row gives one message even where the transfer was tried several times, and
        // the message begins with the file name because it appears apart from the row.
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].startsWith(row(failing).fileName + u": "_s));
        EXPECT_EQ(state(next), DownloadState::Finished);
        EXPECT_EQ(filesInFolder(), QStringList{u"2.mp3"_s});
        // The second row has the same name in each case, so its file has to go or the next round
        // would find 2.mp3 taken.
        QFile::remove(path(u"2.mp3"_s));
    }
}

// A busy service is waited out on the stream address and the playlist; a
// refused client ID fails the row with that reason and is told once.
TEST_F(DownloadQueueTest, TooManyRequestsAreWaitedOutAndARefusedClientIdIsTold)
{
    const quint64 progressive = addRow(1);
    const quint64 hls = addHlsRow(2, 3, false);
    // Two refusals and then the real answer make three requests to the stream address. The
    // playlist is refused once, with a Retry-After header, so it is asked for twice.
    server.setStatus(streamPath(1), 429, 2);
    server.setReply(u"/hls/2/playlist.m3u8"_s, CannedReply{429, "application/json", "{}", {{"Retry-After", "1"}}}, 1);
    runPass();
    EXPECT_EQ(state(progressive), DownloadState::Finished);
    EXPECT_EQ(state(hls), DownloadState::Finished);
    EXPECT_EQ(server.requestsTo(streamPath(1)).size(), 3);
    EXPECT_EQ(server.requestsTo(u"/hls/2/playlist.m3u8"_s).size(), 2);
    EXPECT_EQ(file(u"2.mp3"_s), server.audioBody(2));
    EXPECT_TRUE(clientIdRefusals.isEmpty());

    // The web app names the client ID that the service wants now.
    const QString rotated = u"RotatedClientIdOfTheWebApp000042"_s;
    // The server now refuses the old ID while the web app already names the new one, so the
    // recovery can succeed: the first request is refused, the second carries the new ID, and the
    // user is told nothing.
    server.setClientId(rotated);
    server.setWebAppClientId(rotated);
    const quint64 recovered = addRow(3);
    runPass();
    EXPECT_EQ(state(recovered), DownloadState::Finished);
    EXPECT_EQ(clientId, rotated);
    EXPECT_EQ(server.requestsTo(streamPath(3)).size(), 2);

    // Replaced again within the minute: the refusal stands.
    server.setClientId(u"another"_s);
    const quint64 refused = addRow(4);
    runPass();
    EXPECT_EQ(state(refused), DownloadState::Error);
    EXPECT_TRUE(row(refused).failure.contains(u"client ID"_s)) << row(refused).failure.toStdString();
    // Holds a single entry for the whole test, which shows that neither the waits for 429 nor the
    // successful recovery was reported as a refusal.
    EXPECT_EQ(clientIdRefusals, QStringList{row(refused).failure});
}

TEST_F(DownloadQueueTest, FailuresThatHitEveryRowPauseTheRest)
{
    const struct
    {
        const char *name;
        std::function<QList<quint64>(DownloadQueueTest &)> arrange; // the rows that fail
        const char *reason;
    } cases[] = {
        {"folder gone",
         [](DownloadQueueTest &t) {
             t.preferences.setDownloadFolder(t.temporary.filePath(u"gone"_s));
             return QList<quint64>{};
         },
         "does not exist"},
        {"three rows cannot connect",
         [](DownloadQueueTest &t) {
             return QList<quint64>{t.addUnreachableRow(11), t.addUnreachableRow(12), t.addUnreachableRow(13)};
         },
         "connect"},
        // The service answers; the audio's host does not.
        {"three audio hosts cannot connect",
         [](DownloadQueueTest &t) {
             QList<quint64> rows;
             for (const qint64 id : {11, 12, 13}) {
                 rows << t.addRow(id);
                 t.server.setReply(
                     t.streamPath(id),
                     CannedReply{200,
                                 "application/json",
                                 "{\"url\":\"https://127.0.0.1:1/audio/" + QByteArray::number(id) + ".mp3\"}",
                                 {}});
             }
             return rows;
         },
         "connect"},
        {"disk too small for the announced size",
         [](DownloadQueueTest &t) {
             t.freeSpace = [](const QString &) { return qint64(1000); };
             return QList<quint64>{t.addRow(11)};
         },
         "free"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        server.clearMisbehaviour();
        freeSpace = nullptr;
        preferences.setDownloadFolder(temporary.path());
        const QList<quint64> failing = c.arrange(*this);
        const quint64 waiting = addRow(1);

        runPass();

        for (quint64 id : failing)
            EXPECT_EQ(state(id), DownloadState::Error);
        EXPECT_EQ(state(waiting), DownloadState::Paused);
        EXPECT_TRUE(row(waiting).failure.contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive))
            << row(waiting).failure.toStdString();
        EXPECT_TRUE(server.requestsTo(audioPath(1)).isEmpty());
        EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
    }
}

// A disk that fills up ends the row "Error!", removes its work file, and
// holds the rest of the queue back.
TEST_F(DownloadQueueTest, FullDiskEndsTheRowAndPausesTheRest)
{
    const SmallDisk disk(temporary.filePath(u"small"_s));
    if (!disk.mounted())
        GTEST_SKIP() << "needs to mount a small tmpfs (root on Linux)";
    preferences.setDownloadFolder(disk.path());
    // The disk fills up under a large file, or is full before a small one
    // begins.
    for (const bool fullAlready : {false, true}) {
        SCOPED_TRACE(fullAlready ? "full before" : "fills up");
        downloads.clear();
        QFile filler(path(u"filler"_s));
        if (fullAlready) {
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(4096, 'f')) == 4096) {}
            filler.close();
        }
        const quint64 refused = addRow(1, DownloadState::Waiting, fullAlready ? 2 * 1024 : 4 * SmallDisk::Size);
        const quint64 rest = addRow(2);

        runPass();

        EXPECT_EQ(state(refused), DownloadState::Error);
        EXPECT_TRUE(row(refused).failure.contains(u"1.mp3.part"_s)) << row(refused).failure.toStdString();
        EXPECT_EQ(filesInFolder(), fullAlready ? QStringList{u"filler"_s} : QStringList{});
        EXPECT_EQ(state(rest), DownloadState::Paused);
        EXPECT_EQ(row(rest).failure, row(refused).failure);
        QFile::remove(path(u"filler"_s));
    }
}

TEST_F(DownloadQueueTest, RestartOfAFinishedRowKeepsTheFileUntilTheNewCopyIsWhole)
{
    const quint64 id = addRow(1);
    runPass();
    ASSERT_EQ(file(u"1.mp3"_s), server.audioBody(1));

    server.setStatus(audioPath(1), 403);
    queue->restart(id);
    runPass();
    EXPECT_EQ(state(id), DownloadState::Error);
    EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));

    server.clearMisbehaviour();
    queue->restart(id);
    runPass();
    EXPECT_EQ(state(id), DownloadState::Finished);
    EXPECT_EQ(row(id).fileName, u"1.mp3"_s);
    EXPECT_EQ(filesInFolder(), QStringList{u"1.mp3"_s});

    // Restarted after the folder changed, the row's new file is in the new
    // folder; the file in the old one is no longer the row's to touch.
    const QString earlier = path(u"1.mp3"_s);
    QTemporaryDir other;
    preferences.setDownloadFolder(other.path());
    queue->restart(id);
    runPass();
    EXPECT_EQ(state(id), DownloadState::Finished);
    EXPECT_EQ(row(id).finishedFile, QDir(other.path()).filePath(u"1.mp3"_s));
    EXPECT_TRUE(QFileInfo::exists(row(id).finishedFile));
    EXPECT_TRUE(QFileInfo::exists(earlier));
}

// The rate shown is the rate now: a transfer that brings nothing for a
// while shows none, and the finished count follows each row as it ends.
TEST_F(DownloadQueueTest, TheRateAndTheCountTellWhatIsTrueNow)
{
    const quint64 first = addRow(1);
    const quint64 second = addRow(2, DownloadState::Waiting, 2 * AudioSize);
    // A piece, then a silence longer than the queue's patience, then the rest.
    server.setPieces(audioPath(2), AudioSize, 2500);
    queue->DownloadTimerTimer();
    ASSERT_TRUE(WaitUntil([&] { return state(first) == DownloadState::Finished; }, 30s));
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(WaitUntil([&] { return row(second).progress > 0; }, 30s));
    ASSERT_TRUE(WaitUntil([&] { return speed >= 0; }, 30s));
    // Silence: the speed and the remaining time go, the row goes on.
    ASSERT_TRUE(WaitUntil([&] { return speed == -1; }, 30s));
    EXPECT_EQ(remaining, -1);
    EXPECT_EQ(state(second), DownloadState::Downloading);
    finishPass();
    EXPECT_EQ(state(second), DownloadState::Finished);
    EXPECT_EQ(done, 2);
}

// Waiting rows go in list order, whatever is deleted above the row being
// fetched meanwhile.
TEST_F(DownloadQueueTest, RowsDeletedAboveTheActiveOneShiftNothing)
{
    const quint64 done = addRow(1);
    runPass();
    ASSERT_EQ(state(done), DownloadState::Finished);
    const quint64 slow = addRow(2);
    addRow(3);
    addRow(4);
    server.setPace(audioPath(2), SlowRate);
    server.clearRequests();
    passUntilTransferring(slow);
    queue->remove(done);
    finishPass();

    QList<QByteArray> order;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path().startsWith("/audio/"))
            order << request.path();
    }
    EXPECT_EQ(order, (QList<QByteArray>{"/audio/2.mp3", "/audio/3.mp3", "/audio/4.mp3"}));
}

// Only the row being fetched becomes Canceled. The waiting ones are paused, since nothing of
// theirs has begun, and the request list shows that the pass did not move on to the second row.
TEST_F(DownloadQueueTest, CancelAllEndsTheTransferAndHoldsEveryWaitingRow)
{
    const quint64 first = addRow(1);
    const quint64 second = addRow(2);
    const quint64 third = addRow(3);
    server.setPace(audioPath(1), SlowRate);
    passUntilTransferring(first);

    queue->cancelAll();
    finishPass();

    EXPECT_EQ(state(first), DownloadState::Canceled);
    EXPECT_EQ(state(second), DownloadState::Paused);
    EXPECT_EQ(state(third), DownloadState::Paused);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(server.requestsTo(streamPath(2)).isEmpty());
}

// Rows that become waiting during a pass, above or below the row being
// fetched, are taken by that same pass; ticks during it are turned away.
// Rows deleted above the active one leave its progress with it.
TEST_F(DownloadQueueTest, RowsChangedDuringThePassKeepTheirOwnProgress)
{
    // Stands above the active row, so a pass that only walked downwards from where it is would
    // miss it after it is started.
    const quint64 above = addRow(1, DownloadState::Paused);
    const quint64 deleted = addRow(2, DownloadState::Finished);
    const quint64 running = addRow(3);
    server.setPace(audioPath(3), SlowRate);
    passUntilTransferring(running);

    queue->start(above);
    const quint64 added = addRow(4);
    // Moves the active row up by one position, so progress has to be written by row ID; written by
    // the old position it would land on a neighbour.
    queue->remove(deleted);
    // This extra tick must not begin a second pass or fetch the active row twice. The single ended
    // pass and the single audio request below show that.
    queue->DownloadTimerTimer();
    finishPass();

    EXPECT_EQ(passesEnded, 1);
    EXPECT_EQ(state(above), DownloadState::Finished);
    EXPECT_EQ(state(running), DownloadState::Finished);
    EXPECT_EQ(row(running).progress, 100);
    EXPECT_EQ(file(u"3.mp3"_s), server.audioBody(3));
    EXPECT_EQ(state(added), DownloadState::Finished);
    EXPECT_EQ(server.requestsTo(audioPath(3)).size(), 1);
}

// A finished row's file is moved at once. For the active row the new name takes effect when the
// transfer ends, so the file appears as Later.mp3 and nothing is left under 2.mp3 or its work
// file.
TEST_F(DownloadQueueTest, RenameMovesAFinishedFileAndTheActiveRowEndsUnderItsNewName)
{
    const quint64 finished = addRow(1);
    runPass();
    EXPECT_EQ(queue->rename(finished, u"Renamed.mp3"_s), DownloadQueue::RenameResult::Renamed);
    EXPECT_EQ(row(finished).fileName, u"Renamed.mp3"_s);
    EXPECT_EQ(file(u"Renamed.mp3"_s), server.audioBody(1));
    EXPECT_FALSE(QFileInfo::exists(path(u"1.mp3"_s)));

    // Taken: by another row in another case, by a file on disk, by itself.
    QFile(path(u"OnDisk.mp3"_s)).open(QIODevice::WriteOnly);
    const quint64 active = addRow(2);
    // The row's own present name counts as taken as well, so a rename that changes nothing is
    // answered with NameTaken.
    for (const QString &taken : {u"renamed.MP3"_s, u"OnDisk.mp3"_s, u"2.mp3"_s})
        EXPECT_EQ(queue->rename(active, taken), DownloadQueue::RenameResult::NameTaken) << taken.toStdString();

    server.setPace(audioPath(2), SlowRate);
    passUntilTransferring(active);
    EXPECT_EQ(queue->rename(active, u"Later.mp3"_s), DownloadQueue::RenameResult::Renamed);
    finishPass();
    EXPECT_EQ(file(u"Later.mp3"_s), server.audioBody(2));
    EXPECT_EQ(filesInFolder(), (QStringList{u"Later.mp3"_s, u"OnDisk.mp3"_s, u"Renamed.mp3"_s}));
}

// A list that is kept leaves its work files for the next start; one that
// is not takes them along.
TEST_F(DownloadQueueTest, ShutDownEndsTheTransferAndKeepsWorkFilesOnlyForAKeptList)
{
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        // The rounds use the tracks 1 to 3 and 4 to 6, so a pace or fault set on the server in the
        // first one cannot touch the second.
        const qint64 first = kept ? 1 : 4;
        downloads.clear();
        for (const QString &name : filesInFolder())
            QFile::remove(path(name));
        const quint64 finished = addRow(first);
        runPass();
        const quint64 paused = addRow(first + 1);
        server.setPace(audioPath(first + 1), SlowRate);
        passUntilTransferring(paused);
        queue->pause(paused);
        finishPass();
        const QString pausedWork = u"%1.mp3.part"_s.arg(first + 1);
        ASSERT_TRUE(QFileInfo::exists(path(pausedWork)));
        const quint64 running = addRow(first + 2);
        // This transfer would not end by itself, so shutDown() has to break it off.
        server.setFault(audioPath(first + 2), Fault::Stall);
        passUntilTransferring(running);

        queue->shutDown(kept);

        // The checks follow without turning the event loop: after shutDown() the program may be
        // about to exit, so its work must be done when it returns.
        EXPECT_FALSE(queue->DownloadsActive());
        EXPECT_FALSE(queue->DownloadTimer().isActive());
        EXPECT_EQ(state(finished), DownloadState::Finished);
        const QString finishedFile = u"%1.mp3"_s.arg(first);
        const QString runningWork = u"%1.mp3.part"_s.arg(first + 2);
        if (kept) {
            // With a kept list both the paused and the interrupted work file stay, and the rows
            // keep their paths, which the next start needs to go on with them. Without it only the
            // finished file remains.
            EXPECT_EQ(filesInFolder(), (QStringList{finishedFile, pausedWork, runningWork}));
            EXPECT_EQ(row(paused).workFile, path(pausedWork));
            EXPECT_EQ(row(running).workFile, path(runningWork));
        } else {
            EXPECT_EQ(filesInFolder(), QStringList{finishedFile});
        }
    }
}

} // namespace

// The tags that the list would have given a row of the track.
TrackTags tagsOf(const CatalogueServer &server, const CatalogueTrack &track)
{
    TrackTags tags;
    tags.title = track.title;
    // The publisher's artist comes first because a track is often uploaded by somebody else, such
    // as a label; the user name is the fallback.
    tags.artist = track.publisherArtist.isEmpty() ? track.userName : track.publisherArtist;
    tags.album = track.albumTitle;
    tags.genre = track.genre;
    // The first ten characters are the date alone: "2019-05-03T00:00:00Z" gives "2019-05-03". A
    // missing release date is replaced by the display date.
    tags.date = (track.releaseDate.isEmpty() ? track.displayDate : track.releaseDate).left(10);
    tags.webAddress = u"https://soundcloud.com/"_s + track.permalink;
    // Both addresses are kept: the larger picture is tried first and the listed one serves if it
    // is refused.
    tags.listedArtworkAddress = server.artworkAddress(track.id);
    tags.artworkAddress = TrackArtworkAddress(tags.listedArtworkAddress);
    return tags;
}

// The finished file carries the row's tags in front of the body as it
// arrived; the cover is the larger picture, else the listed one, else none,
// and only a missing cover that the track has is worth a word.
TEST_F(DownloadQueueTest, FinishedFileCarriesTheRowsTagsInFrontOfTheBody)
{
    using Artwork = CatalogueTrack::Artwork;
    struct Case
    {
        const char *name;
        QString title;
        QString publisherArtist;
        QString albumTitle;
        QString releaseDate;
        Artwork artwork;
        bool hls;
        int refusedSizes; // 1: the 500 x 500 picture, 2: the listed one too
        bool writeTags;
    };
    const QList<Case> cases{
        {"label's artist and album, release date", u"Mix Part 0 2 live"_s, u"The Artist"_s, u"First Album"_s,
         u"2019-05-03T00:00:00Z"_s, Artwork::Jpeg, false, 0, true},
        {"non-Latin title, uploader, display date, HLS",
         u"Ночной эфир — 夜の音 ☕"_s,
         {},
         {},
         {},
         Artwork::Png,
         true,
         0,
         true},
        {"no artwork", u"Bare"_s, {}, {}, {}, Artwork::None, false, 0, true},
        {"no larger picture", u"Small"_s, {}, {}, {}, Artwork::Jpeg, false, 1, true},
        {"no picture at all", u"Refused"_s, {}, {}, {}, Artwork::Jpeg, false, 2, true},
        {"tags turned off", u"Plain"_s, u"The Artist"_s, {}, {}, Artwork::Jpeg, false, 0, false},
    };
    qint64 trackId = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++trackId;
        server.clearRequests();
        CatalogueTrack track;
        track.id = trackId;
        track.title = c.title;
        track.genre = u"Deep House"_s;
        track.userName = u"dj ünïcode"_s;
        track.publisherArtist = c.publisherArtist;
        track.albumTitle = c.albumTitle;
        track.releaseDate = c.releaseDate;
        track.permalink = u"someone/track-%1"_s.arg(trackId);
        track.artwork = c.artwork;
        track.progressive = !c.hls;
        track.durationMs = 16000;
        server.addTrack(track);
        const TrackTags tags = tagsOf(server, track);
        if (c.refusedSizes >= 1)
            server.setStatus(QUrl(tags.artworkAddress).path(), 404);
        if (c.refusedSizes >= 2)
            server.setStatus(QUrl(tags.listedArtworkAddress).path(), 404);
        DownloadRow added;
        added.fileName = u"%1.mp3"_s.arg(trackId);
        added.trackId = QString::number(trackId);
        added.transcodingAddress =
            c.hls ? server.url(u"/media/%1/stream/hls"_s.arg(trackId)) : server.transcodingAddress(trackId);
        added.streamKind = c.hls ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3;
        added.tags = tags;
        const quint64 id = downloads.append(added);
        preferences.setWriteTags(c.writeTags);

        runPass();

        ASSERT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
        EXPECT_EQ(filesInFolder().filter(QString::number(trackId)), QStringList{added.fileName});
        const FileTags read = ReadFileTags(path(added.fileName));
        EXPECT_EQ(read.audio, server.audioBody(trackId));
        if (!c.writeTags) {
            EXPECT_FALSE(read.hasTag);
            EXPECT_TRUE(server.requestsTo(QUrl(tags.artworkAddress).path()).isEmpty());
            continue;
        }
        ASSERT_TRUE(read.hasTag);
        EXPECT_EQ(read.version, 4U);
        QMap<QString, QString> frames{
            {u"TIT2"_s, c.title},
            {u"TPE1"_s, c.publisherArtist.isEmpty() ? u"dj ünïcode"_s : c.publisherArtist},
            {u"TCON"_s, u"Deep House"_s},
            {u"TDRC"_s, c.releaseDate.isEmpty() ? u"2024-03-01"_s : u"2019-05-03"_s},
            {u"WOAS"_s, u"https://soundcloud.com/someone/track-%1"_s.arg(trackId)},
        };
        if (!c.albumTitle.isEmpty())
            frames.insert(u"TALB"_s, c.albumTitle);
        EXPECT_EQ(read.frames, frames);
        const bool pictured = c.artwork != Artwork::None && c.refusedSizes < 2;
        EXPECT_EQ(read.pictures, pictured ? 1 : 0);
        if (pictured) {
            EXPECT_EQ(read.picture, CatalogueServer::artworkBody(trackId, c.artwork));
            EXPECT_EQ(read.pictureMimeType, c.artwork == Artwork::Png ? u"image/png"_s : u"image/jpeg"_s);
            EXPECT_TRUE(read.frontCover);
        }
        if (c.artwork == Artwork::Jpeg) {
            EXPECT_TRUE(tags.artworkAddress.endsWith(u"-t500x500.jpg"_s));
            EXPECT_EQ(server.requestsTo(QUrl(tags.artworkAddress).path()).size(), 1);
            EXPECT_EQ(server.requestsTo(QUrl(tags.listedArtworkAddress).path()).size(), c.refusedSizes >= 1 ? 1 : 0);
        }
        if (c.refusedSizes >= 2) {
            EXPECT_TRUE(row(id).failure.contains(u"404"_s)) << row(id).failure.toStdString();
            EXPECT_TRUE(failures.isEmpty());
        } else {
            EXPECT_TRUE(row(id).failure.isEmpty()) << row(id).failure.toStdString();
        }
    }
}

// While its cover is on the way a row's body is whole: a pause keeps it, and
// the next start only tags and names it.
TEST_F(DownloadQueueTest, PauseWhileTheCoverIsOnTheWayKeepsTheWholeBody)
{
    preferences.setWriteTags(true);
    CatalogueTrack track;
    track.id = 1;
    track.title = u"Track 1"_s;
    server.addTrack(track);
    DownloadRow added;
    added.fileName = u"1.mp3"_s;
    added.trackId = u"1"_s;
    added.transcodingAddress = server.transcodingAddress(1);
    added.tags = tagsOf(server, track);
    const quint64 paused = downloads.append(added);
    const QString cover = QUrl(added.tags.artworkAddress).path();
    server.setReplyDelay(cover, 5000);

    queue->DownloadTimerTimer();
    ASSERT_TRUE(WaitUntil([&] { return !server.requestsTo(cover).isEmpty(); }, 30s));
    EXPECT_EQ(state(paused), DownloadState::Downloading);
    queue->pause(paused);
    finishPass();
    EXPECT_EQ(state(paused), DownloadState::Paused);
    EXPECT_TRUE(row(paused).bodyWhole);
    EXPECT_EQ(filesInFolder(), QStringList{u"1.mp3.part"_s});
    EXPECT_EQ(ReadFileTags(path(u"1.mp3.part"_s)).audio, server.audioBody(1));

    server.clearMisbehaviour();
    queue->start(paused);
    runPass();
    EXPECT_EQ(state(paused), DownloadState::Finished);
    EXPECT_EQ(server.requestsTo(audioPath(1)).size(), 1);
    EXPECT_EQ(filesInFolder(), QStringList{u"1.mp3"_s});
    const FileTags read = ReadFileTags(path(u"1.mp3"_s));
    EXPECT_EQ(read.frames.value(u"TIT2"_s), u"Track 1"_s);
    EXPECT_EQ(read.pictures, 1);
    EXPECT_EQ(read.audio, server.audioBody(1));
}

// A command given while the file is finished (here a tagged copy, for a
// cover too large for the room the file keeps) does not wait for the
// worker: it stops, what it made goes, and the row's files are as the
// command says. The command comes in the first event after the worker
// began, which waits for it: a loaded machine could let it end first.
TEST_F(DownloadQueueTest, CommandsWhileTheTagIsWrittenDoNotWaitForIt)
{
    const struct
    {
        const char *name;
        std::function<void(DownloadQueueTest &, quint64)> command;
        QStringList files; // once the worker has ended
    } cases[] = {
        {"pause", [](DownloadQueueTest &t, quint64 id) { t.queue->pause(id); }, {u"1.mp3.part"_s}},
        {"cancel", [](DownloadQueueTest &t, quint64 id) { t.queue->cancel(id); }, {}},
        {"delete", [](DownloadQueueTest &t, quint64 id) { t.queue->remove(id); }, {}},
        {"clear", [](DownloadQueueTest &t, quint64) { t.queue->clear(); }, {}},
        {"close", [](DownloadQueueTest &t, quint64) { t.queue->shutDown(/*keepWorkFiles=*/false); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        CatalogueTrack track;
        track.id = 1;
        track.audioSize = 24 * 1024 * 1024;
        server.addTrack(track);
        DownloadRow listed;
        listed.fileName = u"1.mp3"_s;
        listed.trackId = u"1"_s;
        listed.transcodingAddress = server.transcodingAddress(1);
        listed.tags.title = u"Title"_s;
        listed.tags.artworkAddress = server.url(u"/artworks/big.png"_s);
        server.setReply(
            u"/artworks/big.png"_s,
            CannedReply{200, "image/png", "\x89PNG\r\n\x1a\n" + CatalogueServer::noiseBytes(400 * 1024), {}});
        const quint64 id = downloads.append(listed);
        bool commanded = false;
        preferences.setWriteTags(true);
        workerGate->holding = true;
        finishingStarted = [&] {
            if (!std::exchange(commanded, true))
                QTimer::singleShot(0, [&] {
                    c.command(*this, id);
                    workerGate->open.release();
                });
        };
        queue->DownloadTimerTimer();
        ASSERT_TRUE(WaitUntil([&] { return commanded && !queue->passRunning(); }, 30s));
        // The worker's copy goes once it has stopped.
        EXPECT_TRUE(WaitUntil([&] { return filesInFolder() == c.files; }, 30s))
            << filesInFolder().join(u' ').toStdString();
        if (c.files.isEmpty())
            continue;
        EXPECT_EQ(state(id), DownloadState::Paused);
        EXPECT_EQ(ReadFileTags(path(u"1.mp3.part"_s)).audio, server.audioBody(1));
        workerGate->holding = false;
        queue->start(id);
        runPass();
        EXPECT_EQ(state(id), DownloadState::Finished);
        EXPECT_EQ(ReadFileTags(path(u"1.mp3"_s)).audio, server.audioBody(1));
        EXPECT_EQ(server.requestsTo(audioPath(1)).size(), 1);
        QFile::remove(path(u"1.mp3"_s));
    }
    finishingStarted = nullptr;
    workerGate->holding = false;
}

// A disk that fills up while the tag is written costs the tag, never the
// audio: the file is finished with the body as it arrived, and says why it
// has no tags.
TEST_F(DownloadQueueTest, TagWriteOnANearlyFullDiskLeavesTheAudioWhole)
{
    constexpr qint64 DiskSize = 1024 * 1024;
    const SmallDisk disk(temporary.filePath(u"small"_s), DiskSize);
    if (!disk.mounted())
        GTEST_SKIP() << "needs to mount a small tmpfs (root on Linux)";
    preferences.setDownloadFolder(disk.path());
    preferences.setWriteTags(true);
    // Room for the body once, not for a tagged copy beside it; a cover too
    // large for the room the file keeps for its tags asks for that copy.
    CatalogueTrack track;
    track.id = 1;
    track.audioSize = DiskSize / 2;
    server.addTrack(track);
    DownloadRow listed;
    listed.fileName = u"1.mp3"_s;
    listed.trackId = u"1"_s;
    listed.transcodingAddress = server.transcodingAddress(1);
    listed.tags.title = u"Title"_s;
    listed.tags.artworkAddress = server.url(u"/artworks/big.png"_s);
    const quint64 id = downloads.append(listed);
    server.setReply(u"/artworks/big.png"_s,
                    CannedReply{200, "image/png", "\x89PNG\r\n\x1a\n" + CatalogueServer::noiseBytes(400 * 1024), {}});
    runPass();
    ASSERT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
    EXPECT_EQ(ReadFileTags(path(u"1.mp3"_s)).audio, server.audioBody(1));
    EXPECT_TRUE(row(id).failure.contains(u"tags"_s)) << row(id).failure.toStdString();
    // Said as what it is, not as an unknown error.
    EXPECT_TRUE(row(id).failure.contains(u"the disk is full"_s)) << row(id).failure.toStdString();
    EXPECT_EQ(filesInFolder(), QStringList{u"1.mp3"_s});
}

// A final name that cannot be given keeps the whole work file and says why;
// once the way is clear, starting the row again names it without fetching
// it again.
TEST_F(DownloadQueueTest, FailingFinalNameKeepsTheWholeWorkFile)
{
    const quint64 id = addRow(1);
    runPass();
    ASSERT_EQ(state(id), DownloadState::Finished);
    // The finished copy has been replaced by a folder that no rename can
    // replace.
    QFile::remove(path(u"1.mp3"_s));
    ASSERT_TRUE(QDir(preferences.downloadFolder()).mkpath(u"1.mp3/inside"_s));

    queue->restart(id);
    runPass();
    EXPECT_EQ(state(id), DownloadState::Error);
    EXPECT_TRUE(row(id).failure.contains(u"could not be named"_s)) << row(id).failure.toStdString();
    EXPECT_EQ(ReadFileTags(path(u"1.mp3.part"_s)).audio, server.audioBody(1));
    EXPECT_EQ(server.requestsTo(audioPath(1)).size(), 2);
    // The program ends: a whole body that the user was told of stays.
    queue->shutDown(/*keepWorkFiles=*/false);
    EXPECT_EQ(ReadFileTags(path(u"1.mp3.part"_s)).audio, server.audioBody(1));

    ASSERT_TRUE(QDir(path(u"1.mp3"_s)).removeRecursively());
    queue->retryFailed();
    runPass();
    EXPECT_EQ(state(id), DownloadState::Finished);
    EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));
    EXPECT_EQ(filesInFolder(), QStringList{u"1.mp3"_s});
    EXPECT_EQ(server.requestsTo(audioPath(1)).size(), 2);
}

// A body that breaks off, falls silent or meets a server error is tried
// again on a fresh stream address, from where it broke, at most three times;
// a refusal is not.
TEST_F(DownloadQueueTest, BrokenTransfersAreTriedAgainByRange)
{
    // The number of audio requests includes the first: a fault that never goes away gives one try
    // and three more, so 4. A 404 or 403 is a definite answer and stays at 1. After a 503 no bytes
    // have arrived, so the second request has no range.
    const struct
    {
        const char *name;
        std::function<void(DownloadQueueTest &)> arrange;
        DownloadState state;
        int audioRequests;
        bool ranged; // the second request goes on from where the first broke
    } cases[] = {
        {"reset once", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::ResetMidBody, 1); },
         DownloadState::Finished, 2, true},
        {"cut short once", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::ShortBody, 1); },
         DownloadState::Finished, 2, true},
        {"silent once", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::Stall, 1); },
         DownloadState::Finished, 2, true},
        {"503 once", [](DownloadQueueTest &t) { t.server.setStatus(t.audioPath(1), 503, 1); }, DownloadState::Finished,
         2, false},
        {"reset every time", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::ResetMidBody); },
         DownloadState::Error, 4, true},
        {"404", [](DownloadQueueTest &t) { t.server.setStatus(t.audioPath(1), 404); }, DownloadState::Error, 1, false},
        {"403", [](DownloadQueueTest &t) { t.server.setStatus(t.audioPath(1), 403); }, DownloadState::Error, 1, false},
    };
    // With these short limits a body that falls silent is given up soon enough for the pass to end
    // within the 30 seconds that runPass() allows.
    httpDownload.setTimeouts(5s, 300ms);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        server.clearMisbehaviour();
        server.clearRequests();
        c.arrange(*this);
        const quint64 id = addRow(1, DownloadState::Waiting, 256 * 1024);

        runPass();

        EXPECT_EQ(state(id), c.state) << row(id).failure.toStdString();
        const QList<RecordedRequest> audio = server.requestsTo(audioPath(1));
        EXPECT_EQ(audio.size(), c.audioRequests);
        // The counts are equal because each new try asks for a fresh stream address first; the old
        // signed one may have run out.
        EXPECT_EQ(server.requestsTo(streamPath(1)).size(), c.audioRequests);
        if (c.ranged && audio.size() > 1) {
            EXPECT_TRUE(audio[1].header("Range").startsWith("bytes=")) << audio[1].header("Range").toStdString();
            // A range from 0 would be a start from the beginning, so this shows that the bytes
            // already on disk are used.
            EXPECT_NE(audio[1].header("Range"), "bytes=0-");
            // If-Range carries the ETag of the first answer, so the server sends the rest only if
            // the body is still the same and the whole of it otherwise.
            EXPECT_EQ(audio[1].header("If-Range"), CatalogueServer::audioETag(1, 0));
        }
        if (c.state == DownloadState::Finished) {
            EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));
            EXPECT_TRUE(row(id).failure.isEmpty()) << row(id).failure.toStdString();
        } else {
            // Once the tries are used up the work file goes as well, although it was kept from one
            // try to the next.
            EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
        }
        QFile::remove(path(u"1.mp3"_s));
    }
}

// Only a whole track finishes: a body that is empty, ends inside its
// headers, ends early without a length or runs on without end, and an
// answer that is no audio, never becomes a file or an entry of the archive.
// What ends short is tried again like a break.
TEST_F(DownloadQueueTest, OnlyAWholeTrackFinishes)
{
    const auto canned = [](QByteArray contentType, QByteArray body) {
        return CannedReply{200, std::move(contentType), std::move(body), {}};
    };
    const struct
    {
        const char *name;
        std::function<void(DownloadQueueTest &)> arrange;
        DownloadState state;
        const char *failure; // a part of the row's reason
        int audioRequests; // -1: not counted
    } cases[] = {
        {"empty every time", [&](DownloadQueueTest &t) { t.server.setReply(t.audioPath(1), canned("audio/mpeg", {})); },
         DownloadState::Error, "empty body", 4},
        {"empty once", [&](DownloadQueueTest &t) { t.server.setReply(t.audioPath(1), canned("audio/mpeg", {}), 1); },
         DownloadState::Finished, "", 2},
        {"cut inside its headers", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::CutInHeaders); },
         DownloadState::Error, "", 4},
        // The range at its end finds the rest, which the next try fetches.
        {"no length, ends early once",
         [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::NoContentLengthShort, 1); },
         DownloadState::Finished, "", 3},
        {"no length, whole", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::NoContentLength); },
         DownloadState::Finished, "", 2},
        // Without ranges, the track's length tells that half of it is missing.
        {"no length, ends early, no ranges",
         [](DownloadQueueTest &t) {
             t.server.setFault(t.audioPath(1), Fault::NoContentLengthShort);
             t.server.setIgnoreRanges(t.audioPath(1));
         },
         DownloadState::Error, "track's length", -1},
        {"without end", [](DownloadQueueTest &t) { t.server.setFault(t.audioPath(1), Fault::Endless); },
         DownloadState::Error, "goes on past", 1},
        {"JSON as audio",
         [&](DownloadQueueTest &t) {
             t.server.setReply(t.audioPath(1), canned("audio/mpeg", "{\"error\": \"no audio for you\"}"));
         },
         DownloadState::Error, "sent JSON", 1},
        {"a playlist as audio",
         [&](DownloadQueueTest &t) {
             t.server.setReply(t.audioPath(1), canned("audio/mpeg", "#EXTM3U\n#EXTINF:10,\nhttps://x/1.mp3\n"));
         },
         DownloadState::Error, "HLS playlist", 1},
        {"noise as audio",
         [&](DownloadQueueTest &t) {
             t.server.setReply(t.audioPath(1), canned("audio/mpeg", CatalogueServer::noiseBytes(AudioSize)));
         },
         DownloadState::Error, "no MP3 audio", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        server.clearMisbehaviour();
        server.clearRequests();
        finishedFiles.clear();
        c.arrange(*this);
        DownloadRow listed;
        listed.fileName = u"1.mp3"_s;
        listed.trackId = u"1"_s;
        listed.transcodingAddress = server.transcodingAddress(1);
        // 64 KB at 128 kbit/s.
        listed.durationMs = AudioSize * 8 / 128;
        CatalogueTrack track;
        track.id = 1;
        server.addTrack(track);
        const quint64 id = downloads.append(listed);

        runPass();

        EXPECT_EQ(state(id), c.state) << row(id).failure.toStdString();
        EXPECT_TRUE(row(id).failure.contains(QString::fromUtf8(c.failure))) << row(id).failure.toStdString();
        if (c.audioRequests >= 0) {
            EXPECT_EQ(server.requestsTo(audioPath(1)).size(), c.audioRequests);
        }
        if (c.state == DownloadState::Finished) {
            EXPECT_EQ(file(u"1.mp3"_s), server.audioBody(1));
            EXPECT_EQ(finishedFiles.size(), 1);
        } else {
            EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
            EXPECT_TRUE(finishedFiles.isEmpty());
        }
        QFile::remove(path(u"1.mp3"_s));
    }
}

// An HLS segment that is no audio fails the row with what it was; one that
// is empty is tried again.
TEST_F(DownloadQueueTest, AnHlsSegmentThatIsNoAudioFailsTheRow)
{
    const quint64 id = addHlsRow(40, 4, false);
    server.setReply(segmentPath(40, 1), CannedReply{200, "audio/mpeg", "#EXTM3U\n#EXT-X-ENDLIST\n", {}});
    runPass();
    EXPECT_EQ(state(id), DownloadState::Error);
    EXPECT_TRUE(row(id).failure.contains(u"HLS playlist"_s)) << row(id).failure.toStdString();
    EXPECT_TRUE(filesInFolder().isEmpty());

    downloads.clear();
    server.clearMisbehaviour();
    const quint64 again = addHlsRow(41, 4, false);
    server.setReply(segmentPath(41, 2), CannedReply{200, "audio/mpeg", {}, {}}, 1);
    runPass();
    EXPECT_EQ(state(again), DownloadState::Finished) << row(again).failure.toStdString();
    EXPECT_EQ(file(u"41.mp3"_s), server.audioBody(41));
}

// An AAC stream: its initialisation segment and fragments arrive into the
// work file, which becomes a plain .m4a with the stream's own frames and its
// tags, or an MP3 made of it; its segment addresses may be relative or whole.
TEST_F(DownloadQueueTest, AnAacStreamBecomesATaggedFile)
{
    preferences.setWriteTags(true);
    const struct
    {
        const char *name;
        bool relative;
        AudioFileFormat format;
    } cases[] = {
        {"relative, as .m4a", true, AudioFileFormat::M4a},
        {"whole addresses, as .m4a", false, AudioFileFormat::M4a},
        {"converted into an .mp3", true, AudioFileFormat::Mp3},
    };
    qint64 trackId = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 id = addAacRow(++trackId, c.format, c.relative);
        runPass();
        ASSERT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
        const AacStream stream = server.aacStream(trackId);
        const MediaFileFacts facts = ReadMediaFile(row(id).finishedFile);
        ASSERT_TRUE(facts.isValid()) << facts.problem.toStdString();
        EXPECT_EQ(filesInFolder().filter(QString::number(trackId)), QStringList{row(id).fileName});
        if (c.format == AudioFileFormat::M4a) {
            EXPECT_TRUE(row(id).fileName.endsWith(u".m4a"_s));
            EXPECT_EQ(facts.codec, "aac");
            EXPECT_TRUE(facts.packets == stream.frames) << "the saved frames are not the stream's";
            EXPECT_LT(facts.boxes.indexOf("moov"), facts.boxes.indexOf("mdat"));
            EXPECT_FALSE(facts.boxes.contains("moof"));
            EXPECT_NEAR(facts.durationMs, stream.durationMs(), 50);
            const Mp4FileTags tags = ReadMp4FileTags(row(id).finishedFile);
            EXPECT_EQ(tags.texts.value(u"©nam"_s), u"Track %1"_s.arg(trackId));
        } else {
            EXPECT_TRUE(row(id).fileName.endsWith(u".mp3"_s));
            EXPECT_EQ(facts.codec, "mp3");
            EXPECT_NEAR(double(facts.decodedSamples), double(stream.samples), 1152.0);
            EXPECT_EQ(ReadFileTags(row(id).finishedFile).frames.value(u"TIT2"_s), u"Track %1"_s.arg(trackId));
        }
    }
}

// Paused in the middle of a fragment, an AAC stream keeps its whole
// fragments and goes on at the next; an expired signature is renewed.
TEST_F(DownloadQueueTest, AnAacStreamGoesOnByWholeFragments)
{
    const qint64 trackId = 70;
    const quint64 id = addAacRow(trackId, AudioFileFormat::M4a, true);
    const AacStream stream = server.aacStream(trackId);
    ASSERT_GE(stream.fragments.size(), 3);
    server.setPace(CatalogueServer::aacSegmentPath(trackId, 1), stream.fragments[1].size() / 2);
    passUntilTransferring(id);
    // The fragments are asked for several at a time; the paced one holds
    // those after it back from the work file.
    ASSERT_TRUE(WaitUntil([&] { return row(id).segmentsDone == 2; }, 30s));
    queue->pause(id);
    finishPass();
    // The initialisation and the first fragment are whole.
    EXPECT_EQ(row(id).segmentsDone, 2);
    EXPECT_EQ(QFileInfo(row(id).workFile).size(), stream.initSegment.size() + stream.fragments[0].size());

    server.clearMisbehaviour();
    server.clearRequests();
    server.expireSignatures();
    // A fragment whose signature has expired meanwhile.
    server.setStatus(CatalogueServer::aacSegmentPath(trackId, 2), 403, 1);
    queue->start(id);
    runPass();
    ASSERT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
    EXPECT_EQ(server.requestsTo(CatalogueServer::aacPlaylistPath(trackId)).size(), 2);
    EXPECT_TRUE(server.requestsTo(CatalogueServer::aacInitPath(trackId)).isEmpty());
    EXPECT_TRUE(server.requestsTo(CatalogueServer::aacSegmentPath(trackId, 0)).isEmpty());
    EXPECT_TRUE(ReadMediaFile(row(id).finishedFile).packets == stream.frames);
}

// A resume asks for the same body: one that changed since comes whole, one
// whose size no longer matches starts over, and a work file that already
// holds all of it is complete.
TEST_F(DownloadQueueTest, ResumesAreChecked)
{
    // The first request is the one that was paused. A changed body arrives whole in answer to the
    // second. With the same ETag but another size, the second brings a part that does not fit, so
    // a third asks for the whole. With the rest already on disk, the second finds nothing left to
    // send and that ends it.
    const struct
    {
        const char *name;
        std::function<void(DownloadQueueTest &, qint64)> whilePaused;
        int audioRequests;
    } cases[] = {
        {"changed body",
         [](DownloadQueueTest &t, qint64 trackId) {
             t.server.changeAudio(trackId, 3 * AudioSize, /*newVersion=*/true);
         },
         2},
        {"same validator, other size",
         [](DownloadQueueTest &t, qint64 trackId) {
             t.server.changeAudio(trackId, 3 * AudioSize, /*newVersion=*/false);
         },
         3},
        {"the rest already on disk",
         [](DownloadQueueTest &t, qint64 trackId) {
             // Completes the work file by hand while the row is paused: opened for appending,
             // size() gives what is there, and mid() picks the bytes that follow.
             QFile work(t.path(u"%1.mp3.part"_s.arg(trackId)));
             ASSERT_TRUE(work.open(QIODevice::Append));
             work.write(t.server.audioBody(trackId).mid(work.size()));
         },
         2},
    };
    qint64 trackId = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own track, because a changed body stays changed on the server and
        // would alter what the next case starts with.
        ++trackId;
        const QString name = u"%1.mp3"_s.arg(trackId);
        const quint64 id = addRow(trackId, DownloadState::Waiting, 2 * AudioSize);
        // At this pace the two AudioSize of the body take about two seconds, so the pause comes
        // before the end.
        server.setPace(audioPath(trackId), SlowRate);
        passUntilTransferring(id);
        ASSERT_TRUE(WaitUntil([&] { return row(id).progress > 0; }, 30s));
        queue->pause(id);
        finishPass();
        server.clearMisbehaviour();
        c.whilePaused(*this, trackId);

        queue->start(id);
        runPass();

        EXPECT_EQ(state(id), DownloadState::Finished) << row(id).failure.toStdString();
        EXPECT_EQ(file(name), server.audioBody(trackId));
        const QList<RecordedRequest> audio = server.requestsTo(audioPath(trackId));
        ASSERT_EQ(audio.size(), c.audioRequests);
        EXPECT_EQ(audio[1].header("If-Range"), CatalogueServer::audioETag(trackId, 0));
        EXPECT_TRUE(audio[1].header("Range").startsWith("bytes="));
        EXPECT_EQ(filesInFolder(), QStringList{name});
        QFile::remove(path(name));
    }
}

// An answer that is a page rather than audio fails the row with what the
// page says, and never becomes a file.
TEST_F(DownloadQueueTest, PageInsteadOfAudioFailsTheRowWithItsWords)
{
    // The words are what a reader would see on the page: tags and the style block are gone,
    // "&amp;" is "&" again, and line breaks are single spaces. JSON is shown as it came.
    const struct
    {
        const char *name;
        QByteArray contentType;
        QByteArray body;
        const char *words;
    } cases[] = {
        {"HTML", "text/html; charset=utf-8",
         "<!DOCTYPE html><html><head><title>Bandwidth</title><style>p{color:red}</style></head>"
         "<body><h1>Daily limit &amp; quota</h1><p>Try again tomorrow.</p></body></html>",
         "Bandwidth Daily limit & quota Try again tomorrow."},
        {"JSON", "application/json", "{\"error\":\"token expired\"}", "{\"error\":\"token expired\"}"},
        {"text", "text/plain", "Service\nunavailable", "Service unavailable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        downloads.clear();
        server.clearMisbehaviour();
        // The status is 200, so only the content type and the body can tell that this is no audio.
        server.setReply(audioPath(1), CannedReply{200, c.contentType, c.body, {}});
        const quint64 failing = addRow(1);
        const quint64 next = addRow(2);

        runPass();

        EXPECT_EQ(state(failing), DownloadState::Error);
        EXPECT_TRUE(row(failing).failure.contains(QString::fromUtf8(c.words))) << row(failing).failure.toStdString();
        // The content type is part of the reason too, which helps when the page itself says
        // little.
        EXPECT_TRUE(row(failing).failure.contains(QString::fromUtf8(c.contentType)))
            << row(failing).failure.toStdString();
        EXPECT_EQ(state(next), DownloadState::Finished);
        EXPECT_EQ(filesInFolder(), QStringList{u"2.mp3"_s});
        QFile::remove(path(u"2.mp3"_s));
    }
}

// Start All starts every paused, canceled and failed row again, Retry Failed
// only the failed ones; the queue's progress counts every row but the
// canceled ones, the failed ones among them.
TEST_F(DownloadQueueTest, StartAllAndRetryFailed)
{
    const quint64 finished = addRow(1);
    const quint64 failed = addRow(2);
    server.setStatus(audioPath(2), 404);
    runPass();
    const quint64 paused = addRow(3, DownloadState::Paused);
    const quint64 canceled = addRow(4, DownloadState::Canceled);
    ASSERT_EQ(state(failed), DownloadState::Error);
    DownloadQueue::Progress progress = queue->progress();
    EXPECT_EQ(progress.done, 1);
    EXPECT_EQ(progress.failed, 1);
    EXPECT_EQ(progress.queued, 3);

    queue->retryFailed();
    EXPECT_EQ(state(failed), DownloadState::Waiting);
    EXPECT_EQ(state(paused), DownloadState::Paused);
    EXPECT_EQ(state(canceled), DownloadState::Canceled);

    queue->startAll();
    for (const quint64 id : {failed, paused, canceled})
        EXPECT_EQ(state(id), DownloadState::Waiting);
    EXPECT_EQ(state(finished), DownloadState::Finished);
    progress = queue->progress();
    EXPECT_EQ(progress.done, 1);
    EXPECT_EQ(progress.failed, 0);
    EXPECT_EQ(progress.queued, 4);

    server.clearMisbehaviour();
    runPass();
    for (const quint64 id : {finished, failed, paused, canceled})
        EXPECT_EQ(state(id), DownloadState::Finished);
    progress = queue->progress();
    EXPECT_EQ(progress.done, 4);
    EXPECT_EQ(progress.remainingBytes, 0);
}
