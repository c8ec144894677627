// The queue runner (the queue over a kept list, without a window) over a
// store that outside hands have been at: a disk that fills while the list
// is fetched, and rows that name files outside the download folder.

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "SmallFileSystem.h"
#include "downloads/DownloadListModel.h"
#include "store/DownloadStore.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int Tracks = 7;

class StoredListRunTest : public ::testing::Test
{
protected:
    StoredListRunTest()
    {
        for (qint64 id = 1; id <= Tracks; ++id) {
            CatalogueTrack track;
            track.id = id;
            track.title = u"Track %1"_s.arg(id);
            track.durationMs = 30'000;
            track.audioSize = 24 * 1024;
            server.addTrack(track);
        }
        QDir().mkpath(folder());
    }

    QString folder() const { return m_dir.filePath(u"Music"_s); }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static QString audioPath(qint64 id) { return u"/audio/%1.mp3"_s.arg(id); }

    DownloadRow waitingRow(qint64 id)
    {
        DownloadRow row;
        row.fileName = u"%1.mp3"_s.arg(id);
        row.trackId = QString::number(id);
        row.transcodingAddress = server.transcodingAddress(id);
        row.tags.title = u"Track %1"_s.arg(id);
        return row;
    }

    // Starts the runner and reads its lines until one of them is the one
    // wanted; false when it ended or the deadline, a safety net, passed.
    static bool runUntil(QProcess &runner, const QByteArray &wanted, std::chrono::milliseconds deadline = 60s)
    {
        const QDeadlineTimer timer(deadline);
        while (!timer.hasExpired()) {
            while (runner.canReadLine())
                if (runner.readLine().trimmed() == wanted)
                    return true;
            if (runner.state() == QProcess::NotRunning)
                return false;
            runner.waitForReadyRead(100);
        }
        return false;
    }

    void start(QProcess &runner, const QString &store, const QString &folder)
    {
        runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        runner.start(QStringLiteral(QUEUE_RUNNER), {store, folder, server.hostAndPort(), server.caFile()});
        ASSERT_TRUE(runner.waitForStarted());
    }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir m_dir;
};

// The data folder fills up while the list is fetched. Every change waits in
// memory and reaches the store once there is room, so that the next start
// has nothing left to fetch and no file is made twice.
TEST_F(StoredListRunTest, AFullDataFolderLosesNothingAndFetchesNothingTwice)
{
    SmallFileSystem disk(m_dir.filePath(u"data"_s), 512);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a file system of the test's own takes Linux and root";
    const QString store = disk.filePath(u"downloads.sqlite"_s);
    {
        DownloadStore rows(store);
        ASSERT_EQ(rows.open(), DownloadStore::Outcome::Opened);
        for (qint64 id = 1; id <= Tracks; ++id)
            ASSERT_GT(rows.insertRow(waitingRow(id), id), 0);
    }
    // The disk fills while the first track is under way.
    server.setPace(audioPath(1), 24 * 1024);
    QProcess first;
    ASSERT_NO_FATAL_FAILURE(start(first, store, folder()));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(QDir(folder()).filePath(u"1.mp3.part"_s)).size() > 0; }, 60s));
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(runUntil(first, "store failing")) << "the runner never found its store failing";
    // The room that the store's log gives back after a failed commit may
    // be enough for what is left; else the rest waits for this.
    disk.makeRoom();
    ASSERT_TRUE(runUntil(first, "done")) << "the store never took the changes";
    ASSERT_TRUE(first.waitForFinished());

    QStringList expected;
    for (qint64 id = 1; id <= Tracks; ++id)
        expected << u"%1.mp3"_s.arg(id);
    expected.sort();
    EXPECT_EQ(filesInFolder(), expected);
    {
        DownloadStore rows(store);
        ASSERT_EQ(rows.open(), DownloadStore::Outcome::Opened);
        const std::vector<DownloadStore::StoredRow> stored = rows.loadRows();
        ASSERT_EQ(stored.size(), static_cast<std::size_t>(Tracks));
        for (const DownloadStore::StoredRow &s : stored) {
            EXPECT_EQ(s.row.state, DownloadState::Finished) << s.row.fileName.toStdString();
            EXPECT_TRUE(rows.contains(s.row.trackId)) << s.row.trackId.toStdString();
        }
    }

    server.clearRequests();
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(start(second, store, folder()));
    ASSERT_TRUE(runUntil(second, "done"));
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(filesInFolder(), expected);
}

// Rows whose names lead out of the folder, or whose files are not their
// own, as a store that another hand wrote holds them: none is fetched,
// tagged, renamed or removed; each fails with the reason, and the good row
// beside them is fetched as usual.
TEST_F(StoredListRunTest, RowsNamingFilesOutsideTheirFolderAreRefused)
{
    const QString outside = m_dir.filePath(u"outside"_s);
    QDir().mkpath(outside);
    const QString victim = QDir(outside).filePath(u"victim.mp3"_s);
    const QByteArray untouched("a file of the user's, not the download's");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(untouched);
    }
    const QString workOfAnother = QDir(outside).filePath(u"victim.mp3.part"_s);
    QFile::copy(victim, workOfAnother);

    const QString store = m_dir.filePath(u"downloads.sqlite"_s);
    {
        DownloadStore rows(store);
        ASSERT_EQ(rows.open(), DownloadStore::Outcome::Opened);
        DownloadRow up = waitingRow(1);
        up.fileName = u"../outside/escaped.mp3"_s;
        DownloadRow absolute = waitingRow(2);
        absolute.fileName = QDir(outside).filePath(u"absolute.mp3"_s);
        // A whole body to be tagged and named: the work file is another's.
        DownloadRow work = waitingRow(3);
        work.state = DownloadState::Paused;
        work.workFile = workOfAnother;
        work.bodyWhole = true;
        work.size = untouched.size();
        // A restart would remove the earlier copy: it is another's file.
        DownloadRow earlier = waitingRow(4);
        earlier.finishedFile = victim;
        ASSERT_GT(rows.insertRow(up, 1), 0);
        ASSERT_GT(rows.insertRow(absolute, 2), 0);
        ASSERT_GT(rows.insertRow(work, 3), 0);
        ASSERT_GT(rows.insertRow(earlier, 4), 0);
        ASSERT_GT(rows.insertRow(waitingRow(5), 5), 0);
    }

    QProcess runner;
    ASSERT_NO_FATAL_FAILURE(start(runner, store, folder()));
    ASSERT_TRUE(runUntil(runner, "done"));
    ASSERT_TRUE(runner.waitForFinished());

    EXPECT_EQ(filesInFolder(), QStringList{u"5.mp3"_s});
    EXPECT_EQ(QDir(outside).entryList(QDir::Files, QDir::Name), QStringList({u"victim.mp3"_s, u"victim.mp3.part"_s}));
    for (const QString &file : {victim, workOfAnother}) {
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), untouched) << file.toStdString();
    }
    for (qint64 id = 1; id <= 4; ++id)
        EXPECT_TRUE(server.requestsTo(audioPath(id)).isEmpty()) << id;

    DownloadStore rows(store);
    ASSERT_EQ(rows.open(), DownloadStore::Outcome::Opened);
    const std::vector<DownloadStore::StoredRow> stored = rows.loadRows();
    ASSERT_EQ(stored.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const DownloadRow &row = stored[i].row;
        EXPECT_EQ(row.state, DownloadState::Error) << i;
        EXPECT_FALSE(row.failure.isEmpty()) << i;
        EXPECT_TRUE(row.workFile.isEmpty()) << i;
        EXPECT_TRUE(row.finishedFile.isEmpty()) << i;
    }
    EXPECT_EQ(stored[4].row.state, DownloadState::Finished);
}

} // namespace
