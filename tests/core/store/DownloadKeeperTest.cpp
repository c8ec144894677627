#include "store/DownloadKeeper.h"

#include "EventLoop.h"
#include "SmallFileSystem.h"
#include "StoreRows.h"
#include "store/DownloadStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A row whose work file, were it named, would have to be on disk.
DownloadRow ListedRow(int n)
{
    // The segment counts go together with the file's name, because restore() resets a row whose
    // named file is gone, and the row would then no longer equal the one appended.
    DownloadRow row = FullRow(n);
    row.workFile.clear();
    row.segmentsDone = 0;
    row.segmentBytes = 0;
    return row;
}

// Copies the rows in list order, so that one comparison with stored() covers content, number and
// order.
std::vector<DownloadRow> rowsOf(const DownloadListModel &downloads)
{
    std::vector<DownloadRow> rows;
    for (int i = 0; i < downloads.rowCount(); ++i)
        rows.push_back(downloads.row(i));
    return rows;
}

class DownloadKeeperTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(u"downloads.sqlite"_s); }

    // A start of the program: a store, an empty list and its keeper.
    void start()
    {
        // The old keeper has to go before the list and the store it was built over are replaced
        // below.
        m_keeper.reset();
        m_downloads = std::make_unique<DownloadListModel>();
        m_store = std::make_unique<DownloadStore>(path());
        ASSERT_EQ(m_store->open(), DownloadStore::Outcome::Opened) << m_store->problem().toStdString();
        m_keeper = std::make_unique<DownloadKeeper>(*m_downloads, *m_store);
    }

    virtual QString storePath() const { return path(); }

    // The list as the store has it now, read as another start would.
    std::vector<DownloadRow> stored()
    {
        DownloadStore reader(storePath());
        EXPECT_EQ(reader.open(), DownloadStore::Outcome::Opened);
        std::vector<DownloadRow> rows;
        for (const DownloadStore::StoredRow &s : reader.loadRows())
            rows.push_back(s.row);
        return rows;
    }

    // Only the length matters to the tests: restore() works out a row's progress from it.
    QString workFile(const QString &name, qint64 bytes)
    {
        QString file = m_dir.filePath(name);
        QFile work(file);
        EXPECT_TRUE(work.open(QIODevice::WriteOnly));
        work.write(QByteArray(bytes, 'w'));
        return file;
    }

    // Members are destroyed from the last to the first: the keeper goes before the store and the
    // list, and the folder goes when nothing has the database open any more.
    QTemporaryDir m_dir;
    std::unique_ptr<DownloadListModel> m_downloads;
    std::unique_ptr<DownloadStore> m_store;
    std::unique_ptr<DownloadKeeper> m_keeper;
};

TEST_F(DownloadKeeperTest, StartTakesUpEachRowAsItWasLeft)
{
    struct Case
    {
        const char *name;
        DownloadState state;
        // Bytes of the work file on disk; -1: the row names one that is gone.
        qint64 workBytes;
        DownloadState restored;
        int progress;
    };
    const Case cases[] = {
        {"waiting", DownloadState::Waiting, 0, DownloadState::Waiting, 30},
        {"fetched, file as written", DownloadState::Downloading, 500, DownloadState::Waiting, 50},
        {"fetched, file longer than written", DownloadState::Downloading, 900, DownloadState::Waiting, 90},
        {"fetched, file gone", DownloadState::Downloading, -1, DownloadState::Waiting, 0},
        {"paused", DownloadState::Paused, 250, DownloadState::Paused, 25},
        {"paused, file gone", DownloadState::Paused, -1, DownloadState::Paused, 0},
        {"finished", DownloadState::Finished, 0, DownloadState::Finished, 100},
        {"failed", DownloadState::Error, 0, DownloadState::Error, 30},
        {"canceled", DownloadState::Canceled, 0, DownloadState::Canceled, 30},
    };
    start();
    std::vector<DownloadRow> expected;
    for (const Case &c : cases) {
        DownloadRow row = FullRow(static_cast<int>(expected.size()), c.state);
        row.fileName = QString::fromUtf8(c.name) + u".mp3"_s;
        row.finishedFile = u"/music/"_s + row.fileName;
        row.size = 1000;
        row.progress = c.state == DownloadState::Finished ? 100 : 30;
        row.failure = c.state == DownloadState::Error ? u"Server answered 404"_s : QString();
        row.workFile.clear();
        row.segmentsDone = 0;
        row.segmentBytes = 0;
        if (c.workBytes > 0) {
            row.workFile = workFile(row.fileName + u".part"_s, c.workBytes);
            row.segmentsDone = 4;
        } else if (c.workBytes < 0) {
            row.workFile = m_dir.filePath(row.fileName + u".part"_s);
            row.segmentsDone = 4;
        }
        m_downloads->append(row);

        row.state = c.restored;
        row.progress = c.progress;
        if (c.workBytes < 0) {
            row.workFile.clear();
            row.segmentsDone = 0;
            row.segmentBytes = 0;
            row.validator.clear();
            row.announcedSize = -1;
            row.bodyWhole = false;
        }
        expected.push_back(row);
    }

    start();
    EXPECT_EQ(m_keeper->restore(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(rowsOf(*m_downloads), expected);
    // The store says what the list shows.
    EXPECT_EQ(stored(), expected);
}

TEST_F(DownloadKeeperTest, ChangesReachTheStoreAtOnceAndProgressWithinTheDelay)
{
    start();
    m_downloads->append(FullRow(1, DownloadState::Waiting));
    EXPECT_EQ(stored(), rowsOf(*m_downloads));

    const std::vector<std::pair<const char *, std::function<void()>>> atOnce{
        {"state", [&] { m_downloads->setState(0, DownloadState::Downloading); }},
        {"name", [&] { m_downloads->setFileName(0, u"Another name.mp3"_s); }},
        {"failure", [&] { m_downloads->setFailure(0, u"Refused"_s); }},
        // The model says nothing when only the files change: the next signal
        // of the row takes them along.
        {"work file and state",
         [&] {
             m_downloads->setWorkFile(0, u"/music/Another name.mp3.part"_s, 7);
             m_downloads->setState(0, DownloadState::Paused);
         }},
    };
    for (const auto &[what, change] : atOnce) {
        change();
        EXPECT_EQ(stored(), rowsOf(*m_downloads)) << what;
    }

    DownloadRow before = m_downloads->row(0);
    // The size is held back together with the progress: the stored row must still equal the copy
    // taken before both.
    m_downloads->setSize(0, 123456);
    m_downloads->setProgress(0, 77);
    // Not yet: the write waits for more progress.
    EXPECT_EQ(stored(), std::vector<DownloadRow>{before});
    // Ten seconds is the limit of the wait, not the delay expected of the keeper.
    EXPECT_TRUE(WaitUntil([&] { return stored() == rowsOf(*m_downloads); }, std::chrono::seconds(10)));

    // A change of state takes the pending progress along.
    m_downloads->setProgress(0, 80);
    m_downloads->setState(0, DownloadState::Waiting);
    // Read without waiting: had only the state been written, the store would still say 77.
    EXPECT_EQ(stored(), rowsOf(*m_downloads));

    // What changed without a signal is written when the window closes.
    m_downloads->setWorkFile(0, u"/music/Closed.mp3.part"_s, 9);
    m_keeper->flush();
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
}

TEST_F(DownloadKeeperTest, AddingRemovingAndClearingKeepTheListInItsOrder)
{
    start();
    // Numbers are not used twice, so a row added later cannot be taken for one that was deleted.
    int serial = 0;
    // Each step works on what the one before left. By serial number the list goes 1 2 3 4 5, then
    // 1 3 4 5, 1 3 4, 3 4, 3 4 6 7, empty, and 8 9 10.
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"add five",
         [&] {
             for (int i = 0; i < 5; ++i)
                 m_downloads->append(ListedRow(++serial));
         }},
        {"delete the second", [&] { m_downloads->remove(1); }},
        {"delete the last", [&] { m_downloads->remove(m_downloads->rowCount() - 1); }},
        {"delete the first", [&] { m_downloads->remove(0); }},
        {"add two",
         [&] {
             for (int i = 0; i < 2; ++i)
                 m_downloads->append(ListedRow(++serial));
         }},
        {"clear", [&] { m_downloads->clear(); }},
        {"add three",
         [&] {
             for (int i = 0; i < 3; ++i)
                 m_downloads->append(ListedRow(++serial));
         }},
    };
    for (const auto &[what, step] : steps) {
        step();
        EXPECT_EQ(stored(), rowsOf(*m_downloads)) << what;
    }
    // Copied before start() replaces the model it is read from.
    const std::vector<DownloadRow> kept = rowsOf(*m_downloads);
    start();
    m_keeper->restore();
    EXPECT_EQ(rowsOf(*m_downloads), kept);
    // Restored rows must still be matched to their stored ones: the new row goes to the end and
    // the first is deleted, which leaves 9 10 11.
    m_downloads->append(ListedRow(++serial));
    m_downloads->remove(0);
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
}

TEST_F(DownloadKeeperTest, FinishedTracksStayInTheArchiveAfterDeleteAndClear)
{
    start();
    for (int i = 1; i <= 3; ++i)
        m_downloads->append(FullRow(i, DownloadState::Waiting));
    // The second of slack lets a time that was cut to whole seconds still pass the lower bound.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    // The row between them stays Waiting and serves as the counterexample: it must not enter the
    // archive.
    for (const int position : {0, 2}) {
        m_downloads->setState(position, DownloadState::Downloading);
        // The file is named before the state turns to Finished, so that the name is there when
        // that change reaches the keeper.
        m_downloads->setFinishedFile(position, m_dir.filePath(u"Done %1.mp3"_s.arg(position)));
        m_downloads->setState(position, DownloadState::Finished);
    }
    const QString first = m_downloads->row(0).trackId;
    const QString third = m_downloads->row(2).trackId;
    EXPECT_TRUE(m_store->contains(first));
    EXPECT_FALSE(m_store->contains(m_downloads->row(1).trackId));

    // The two finished rows leave the list in different ways, the first by remove and the third by
    // clear.
    m_downloads->remove(0);
    m_downloads->clear();
    start();
    // An archived track does not bring its row back to the list.
    EXPECT_EQ(m_keeper->restore(), 0);
    EXPECT_EQ(m_store->archiveSize(), 2);
    // The archive gives the bare file name, although the row was given a full path.
    EXPECT_EQ(m_store->archivedFileName(first), u"Done 0.mp3"_s);
    EXPECT_EQ(m_store->archivedFileName(third), u"Done 2.mp3"_s);
    EXPECT_GE(m_store->archivedTime(first), before);
    EXPECT_LE(m_store->archivedTime(first), QDateTime::currentDateTimeUtc());
}

// A list longer than a part of the restore: the first part comes back at
// once, the rest a part per turn of the event loop, and rows added meanwhile
// stay after the stored list, in the list and in the store alike.
TEST_F(DownloadKeeperTest, ALongListComesBackInPartsAheadOfRowsAddedMeanwhile)
{
    constexpr int Stored = 2 * DownloadKeeper::RestoreChunk + 100;
    {
        DownloadStore store(path());
        ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
        DownloadStore::Transaction transaction(store);
        for (int i = 0; i < Stored; ++i)
            store.insertRow(ListedRow(i), i + 1);
        ASSERT_TRUE(transaction.commit());
    }
    const std::vector<DownloadRow> before = stored();

    start();
    int restored = -1;
    QObject::connect(m_keeper.get(), &DownloadKeeper::restored, [&](int rows) { restored = rows; });
    EXPECT_EQ(m_keeper->restore(), DownloadKeeper::RestoreChunk);
    EXPECT_EQ(m_downloads->rowCount(), DownloadKeeper::RestoreChunk);
    EXPECT_TRUE(m_keeper->isRestoring());
    m_downloads->append(ListedRow(Stored));
    m_downloads->append(ListedRow(Stored + 1));
    // One of the first part goes, and the first of the rows added.
    m_downloads->remove(5);
    m_downloads->remove(DownloadKeeper::RestoreChunk - 1);
    ASSERT_TRUE(WaitUntil([&] { return restored >= 0; }, std::chrono::seconds(30)));
    EXPECT_FALSE(m_keeper->isRestoring());
    EXPECT_EQ(restored, Stored - 1);

    std::vector<DownloadRow> expected = before;
    expected.erase(expected.begin() + 5);
    expected.push_back(ListedRow(Stored + 1));
    EXPECT_EQ(rowsOf(*m_downloads), expected);
    EXPECT_EQ(stored(), expected);
    for (int i = 0; i < m_downloads->rowCount(); ++i)
        ASSERT_EQ(m_downloads->positionOf(m_downloads->rowId(i)), i);

    // The next start has them in the same order, after a start that went
    // before the whole list was back.
    start();
    m_keeper->restore();
    m_keeper.reset();
    start();
    m_keeper->restore();
    ASSERT_TRUE(WaitUntil([&] { return !m_keeper->isRestoring(); }, std::chrono::seconds(30)));
    EXPECT_EQ(rowsOf(*m_downloads), expected);
}

// A restored row that the restart left as it was is held by what the list
// shows of it; asked for whole, it is read back from the store, and a change
// of what the list shows is written without reading it.
TEST_F(DownloadKeeperTest, RowsHeldByTheirSummaryAreReadBackWholeAndKeptUpToDate)
{
    start();
    for (int i = 1; i <= 3; ++i)
        m_downloads->append(ListedRow(i));
    const std::vector<DownloadRow> kept = rowsOf(*m_downloads);

    start();
    m_keeper->restore();
    ASSERT_EQ(m_downloads->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(m_downloads->isWhole(i));
        EXPECT_EQ(m_downloads->index(i, DownloadListModel::FileName).data().toString(), kept[i].fileName);
        EXPECT_EQ(m_downloads->index(i, DownloadListModel::Status).data(Qt::ToolTipRole).toString(), kept[i].failure);
        EXPECT_EQ(m_downloads->trackId(i), kept[i].trackId);
        EXPECT_EQ(m_downloads->state(i), kept[i].state);
        EXPECT_EQ(m_downloads->size(i), kept[i].size);
        EXPECT_EQ(m_downloads->progress(i), kept[i].progress);
    }
    EXPECT_FALSE(m_downloads->isWhole(0));

    m_downloads->setFileName(1, u"Renamed.mp3"_s);
    m_downloads->setState(1, DownloadState::Canceled);
    m_downloads->setFailure(1, u"Canceled by the user"_s);
    m_downloads->setProgress(1, 3);
    m_keeper->writeProgress();
    EXPECT_FALSE(m_downloads->isWhole(1));
    DownloadRow changed = kept[1];
    changed.fileName = u"Renamed.mp3"_s;
    changed.state = DownloadState::Canceled;
    changed.failure = u"Canceled by the user"_s;
    changed.progress = 3;
    EXPECT_EQ(stored()[1], changed);

    // Read back whole, with the changes the list made.
    EXPECT_EQ(m_downloads->row(1), changed);
    EXPECT_TRUE(m_downloads->isWhole(1));
    m_downloads->setWorkFile(2, u"/music/"_s + kept[2].fileName + u".part"_s, 4, 4000);
    EXPECT_TRUE(m_downloads->isWhole(2));
    m_keeper->flush();
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
    EXPECT_EQ(m_downloads->row(0), kept[0]);
}

// The store's folder on a file system of its own that the test fills, as a
// full disk is.
class FullDiskTest : public DownloadKeeperTest
{
protected:
    void SetUp() override
    {
        m_disk = std::make_unique<SmallFileSystem>(m_dir.filePath(u"data"_s), 512);
        if (!m_disk->isMounted())
            GTEST_SKIP() << "mounting a file system of the test's own takes Linux and root";
    }
    QString storePath() const override { return m_disk->filePath(u"downloads.sqlite"_s); }

    void startOnDisk()
    {
        m_keeper.reset();
        m_downloads = std::make_unique<DownloadListModel>();
        m_store = std::make_unique<DownloadStore>(storePath());
        ASSERT_EQ(m_store->open(), DownloadStore::Outcome::Opened) << m_store->problem().toStdString();
        m_keeper = std::make_unique<DownloadKeeper>(*m_downloads, *m_store);
        QObject::connect(m_store.get(), &DownloadStore::writesFailing, [this](const QString &text) {
            ++m_failing;
            m_failure = text;
        });
        QObject::connect(m_store.get(), &DownloadStore::writesWorkAgain, [this] { ++m_working; });
    }

    // The changes of a row that the queue fetches to its end.
    void finish(int position, const QString &folder)
    {
        const QString work = folder + u'/' + m_downloads->fileName(position) + u".part"_s;
        m_downloads->setState(position, DownloadState::Downloading);
        m_downloads->setWorkFile(position, work);
        m_downloads->setSize(position, 1000);
        m_downloads->setBodyWhole(position, true);
        m_downloads->setWorkFile(position, {});
        m_downloads->setFinishedFile(position, folder + u'/' + m_downloads->fileName(position));
        m_downloads->setProgress(position, 100);
        m_downloads->setState(position, DownloadState::Finished);
    }

    std::unique_ptr<SmallFileSystem> m_disk;
    int m_failing = 0;
    int m_working = 0;
    QString m_failure;
};

TEST_F(FullDiskTest, ChangesWhileTheDiskIsFullReachTheStoreOnceThereIsRoom)
{
    ASSERT_NO_FATAL_FAILURE(startOnDisk());
    for (int i = 1; i <= 4; ++i)
        m_downloads->append(ListedRow(i));
    for (int i = 0; i < 4; ++i)
        m_downloads->setState(i, DownloadState::Waiting);
    const std::vector<DownloadRow> before = stored();
    ASSERT_EQ(before.size(), 4u);

    ASSERT_TRUE(m_disk->fill());
    finish(0, m_dir.path());
    // Finished and deleted before there is room: its archive entry stays.
    finish(3, m_dir.path());
    const QString deletedId = m_downloads->trackId(3);
    m_downloads->remove(3);
    m_downloads->remove(1);
    m_downloads->setFailure(1, u"Refused"_s);
    m_downloads->setState(1, DownloadState::Error);
    std::vector<DownloadRow> added;
    for (int i = 5; i < 205; ++i)
        added.push_back(ListedRow(i));
    m_downloads->appendAll(std::move(added));
    m_downloads->setProgress(2, 77);
    m_keeper->writeProgress();

    ASSERT_TRUE(WaitUntil([&] { return m_failing == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(m_store->isWriteFailing());
    EXPECT_TRUE(m_keeper->isBehind());
    EXPECT_TRUE(m_failure.contains(u"full"_s)) << m_failure.toStdString();
    // The store holds what it had.
    EXPECT_EQ(stored(), before);
    // The finished track counts as downloaded meanwhile.
    const QString finishedId = m_downloads->trackId(0);
    EXPECT_TRUE(m_store->contains(finishedId));

    m_disk->makeRoom();
    ASSERT_TRUE(WaitUntil([&] { return m_working == 1; }, std::chrono::seconds(30)));
    EXPECT_FALSE(m_keeper->isBehind());
    EXPECT_EQ(m_failing, 1);
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
    {
        DownloadStore reader(storePath());
        ASSERT_EQ(reader.open(), DownloadStore::Outcome::Opened);
        EXPECT_TRUE(reader.contains(finishedId));
        EXPECT_TRUE(reader.contains(deletedId));
    }

    // The next start takes the finished row up as finished, with its
    // archive entry: nothing to fetch again.
    const std::vector<DownloadRow> kept = rowsOf(*m_downloads);
    ASSERT_NO_FATAL_FAILURE(startOnDisk());
    m_keeper->restore();
    EXPECT_EQ(rowsOf(*m_downloads), kept);
    EXPECT_EQ(m_downloads->state(0), DownloadState::Finished);
    EXPECT_EQ(m_store->archivedFileName(finishedId), m_downloads->fileName(0));
}

// The disk stays full until the program ends: the finish of a row is lost
// with the rest, but the store knew that its body was whole, and the file
// under its name tells the next start that it was named.
TEST_F(FullDiskTest, ARowFinishedWhileTheDiskStaysFullIsNotFetchedAgain)
{
    ASSERT_NO_FATAL_FAILURE(startOnDisk());
    m_downloads->append(ListedRow(1));
    m_downloads->append(ListedRow(2));
    const QString folder = m_dir.path();
    const QString work = folder + u'/' + m_downloads->fileName(0) + u".part"_s;
    m_downloads->setState(0, DownloadState::Downloading);
    m_downloads->setWorkFile(0, work);
    m_downloads->setSize(0, 1000);
    m_downloads->setBodyWhole(0, true);
    ASSERT_TRUE(stored()[0].bodyWhole);

    ASSERT_TRUE(m_disk->fill());
    // The work file becomes the row's file, and the row finishes.
    const QString file = folder + u'/' + m_downloads->fileName(0);
    QFile named(file);
    ASSERT_TRUE(named.open(QIODevice::WriteOnly));
    named.write(QByteArray(1200, 'a'));
    named.close();
    m_downloads->setWorkFile(0, {});
    m_downloads->setFinishedFile(0, file);
    m_downloads->setProgress(0, 100);
    m_downloads->setState(0, DownloadState::Finished);
    const QString trackId = m_downloads->trackId(0);
    // The room that a checkpoint gave back after the failed commit is
    // taken again before the close writes.
    ASSERT_TRUE(m_disk->fill());
    m_keeper.reset();
    m_store.reset();
    m_disk->makeRoom();
    ASSERT_EQ(stored()[0].state, DownloadState::Downloading);

    ASSERT_NO_FATAL_FAILURE(startOnDisk());
    m_keeper->restore();
    EXPECT_EQ(m_downloads->state(0), DownloadState::Finished);
    EXPECT_EQ(m_downloads->row(0).finishedFile, file);
    EXPECT_TRUE(m_downloads->row(0).workFile.isEmpty());
    EXPECT_EQ(m_downloads->state(1), DownloadState::Paused);
    EXPECT_TRUE(m_store->contains(trackId));
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
}

} // namespace
