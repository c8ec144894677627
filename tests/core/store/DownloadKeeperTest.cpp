#include "store/DownloadKeeper.h"

#include "EventLoop.h"
#include "StoreRows.h"
#include "store/DownloadStore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A row whose work file, were it named, would have to be on disk.
DownloadRow ListedRow(int n)
{
    DownloadRow row = FullRow(n);
    row.workFile.clear();
    row.segmentsDone = 0;
    row.segmentBytes = 0;
    return row;
}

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
        m_keeper.reset();
        m_downloads = std::make_unique<DownloadListModel>();
        m_store = std::make_unique<DownloadStore>(path());
        ASSERT_EQ(m_store->open(), DownloadStore::Outcome::Opened) << m_store->problem().toStdString();
        m_keeper = std::make_unique<DownloadKeeper>(*m_downloads, *m_store);
    }

    // The list as the store has it now, read as another start would.
    std::vector<DownloadRow> stored()
    {
        DownloadStore reader(path());
        EXPECT_EQ(reader.open(), DownloadStore::Outcome::Opened);
        std::vector<DownloadRow> rows;
        for (const DownloadStore::StoredRow &s : reader.loadRows())
            rows.push_back(s.row);
        return rows;
    }

    QString workFile(const QString &name, qint64 bytes)
    {
        QString file = m_dir.filePath(name);
        QFile work(file);
        EXPECT_TRUE(work.open(QIODevice::WriteOnly));
        work.write(QByteArray(bytes, 'w'));
        return file;
    }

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
    m_downloads->setSize(0, 123456);
    m_downloads->setProgress(0, 77);
    // Not yet: the write waits for more progress.
    EXPECT_EQ(stored(), std::vector<DownloadRow>{before});
    EXPECT_TRUE(WaitUntil([&] { return stored() == rowsOf(*m_downloads); }, std::chrono::seconds(10)));

    // A change of state takes the pending progress along.
    m_downloads->setProgress(0, 80);
    m_downloads->setState(0, DownloadState::Waiting);
    EXPECT_EQ(stored(), rowsOf(*m_downloads));

    // What changed without a signal is written when the window closes.
    m_downloads->setWorkFile(0, u"/music/Closed.mp3.part"_s, 9);
    m_keeper->flush();
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
}

TEST_F(DownloadKeeperTest, AddingRemovingAndClearingKeepTheListInItsOrder)
{
    start();
    int serial = 0;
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
    const std::vector<DownloadRow> kept = rowsOf(*m_downloads);
    start();
    m_keeper->restore();
    EXPECT_EQ(rowsOf(*m_downloads), kept);
    m_downloads->append(ListedRow(++serial));
    m_downloads->remove(0);
    EXPECT_EQ(stored(), rowsOf(*m_downloads));
}

TEST_F(DownloadKeeperTest, FinishedTracksStayInTheArchiveAfterDeleteAndClear)
{
    start();
    for (int i = 1; i <= 3; ++i)
        m_downloads->append(FullRow(i, DownloadState::Waiting));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (const int position : {0, 2}) {
        m_downloads->setState(position, DownloadState::Downloading);
        m_downloads->setFinishedFile(position, m_dir.filePath(u"Done %1.mp3"_s.arg(position)));
        m_downloads->setState(position, DownloadState::Finished);
    }
    const QString first = m_downloads->row(0).trackId;
    const QString third = m_downloads->row(2).trackId;
    EXPECT_TRUE(m_store->contains(first));
    EXPECT_FALSE(m_store->contains(m_downloads->row(1).trackId));

    m_downloads->remove(0);
    m_downloads->clear();
    start();
    EXPECT_EQ(m_keeper->restore(), 0);
    EXPECT_EQ(m_store->archiveSize(), 2);
    EXPECT_EQ(m_store->archivedFileName(first), u"Done 0.mp3"_s);
    EXPECT_EQ(m_store->archivedFileName(third), u"Done 2.mp3"_s);
    EXPECT_GE(m_store->archivedTime(first), before);
    EXPECT_LE(m_store->archivedTime(first), QDateTime::currentDateTimeUtc());
}

} // namespace
