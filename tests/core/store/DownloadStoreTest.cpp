/*
 * Checks the store of the download list against real SQLite files in a temporary folder. Most
 * tests write through one store object and read through a second one opened on the same path, so
 * that what is compared has been through the file and not just through memory. Tables of cases put
 * a damaged, foreign, newer or unwritable file in the store's place first, and the test bodies
 * then check the outcome of opening, the notice to the user and what became of the old bytes. The
 * last test kills a separate writer process again and again and opens what it leaves behind.
 */
#include "store/DownloadStore.h"

#include "FileBytes.h"

#include "EventLoop.h"
#include "StoreRows.h"
#include "store/DownloadKeeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// The ASSERT here ends only this helper, not the test that called it. The folder has to exist
// already, as QFile makes none.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Runs statements on a database file of the test's making, as another
// version of the program or another program would have left it.
void runSql(const QString &path, const QStringList &statements)
{
    // One fixed name serves each call, so a call must have removed its connection before the next
    // one adds it again.
    const QString connection = u"test-raw"_s;
    {
        // The inner block ends the life of the database handle and the query before
        // removeDatabase() runs; Qt warns about a connection removed while still in use, and its
        // queries stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(query.exec(statement))
                << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Drops the keys and keeps the order, so that a loaded list can be compared with plain rows in one
// step.
std::vector<DownloadRow> rowsOf(const std::vector<DownloadStore::StoredRow> &stored)
{
    std::vector<DownloadRow> rows;
    rows.reserve(stored.size());
    for (const DownloadStore::StoredRow &s : stored)
        rows.push_back(s.row);
    return rows;
}

class DownloadStoreTest : public ::testing::Test
{
protected:
    // The folder "data" is not made by the fixture. Tests that put a file there by hand make it
    // first; the others leave it to open(), which is thereby tested on a path whose folder is
    // missing.
    QString path() const { return m_dir.filePath(u"data/downloads.sqlite"_s); }

    QTemporaryDir m_dir;
};

TEST_F(DownloadStoreTest, EveryMemberOfEveryRowComesBackInOrder)
{
    // The growing size of the list numbers the rows from 0 to 5, one for each state, so a mix-up
    // between two rows would show.
    std::vector<DownloadRow> rows;
    for (const DownloadState state : {DownloadState::Waiting, DownloadState::Paused, DownloadState::Downloading,
                                      DownloadState::Finished, DownloadState::Error, DownloadState::Canceled})
        rows.push_back(FullRow(static_cast<int>(rows.size()), state));
    // A row as "Add to Downloads" makes it: nothing known yet but the track.
    DownloadRow fresh;
    fresh.fileName = u"Fresh.mp3"_s;
    fresh.trackId = u"77"_s;
    rows.push_back(fresh);

    {
        // This store is closed at the end of the block, so the second one can have its rows from
        // nowhere but the file.
        DownloadStore store(path());
        ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened) << store.problem().toStdString();
        EXPECT_TRUE(store.notice().isEmpty());
        // Places apart and out of the order of insertion: the list's order
        // is that of the places.
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_NE(store.insertRow(rows[i], 100 - static_cast<qint64>(i) * 10), 0);
    }
    DownloadStore store(path());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
    // The seven rows went in at the places 100, 90 and so on down to 40. Loaded by rising place,
    // the last one inserted comes first, which is the list backwards.
    std::vector<DownloadRow> reversed(rows.rbegin(), rows.rend());
    EXPECT_EQ(rowsOf(store.loadRows()), reversed);
}

TEST_F(DownloadStoreTest, WritesChangeOneRowAndATransactionThatFailsChangesNone)
{
    DownloadStore store(path());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
    const qint64 first = store.insertRow(FullRow(1), 1);
    const qint64 second = store.insertRow(FullRow(2), 2);
    const qint64 third = store.insertRow(FullRow(3), 3);

    // The new content differs from the old in number and state, so an update that left a column
    // out would show in the comparison below.
    DownloadRow changed = FullRow(9, DownloadState::Error);
    EXPECT_TRUE(store.updateRow(second, changed));
    // The arguments are the size and then the progress; the other columns of the row have to stay
    // as they were.
    EXPECT_TRUE(store.updateProgress(third, 1234, 56));
    EXPECT_TRUE(store.removeRow(first));
    {
        // Left without a commit: rolled back.
        DownloadStore::Transaction transaction(store);
        // Inside the transaction the removals do succeed; it is the end of the block that takes
        // them back, so both rows must be there again afterwards.
        EXPECT_TRUE(store.removeRow(second));
        EXPECT_TRUE(store.removeRow(third));
    }
    DownloadRow progressed = FullRow(3);
    progressed.size = 1234;
    progressed.progress = 56;
    // The replaced row still comes first: the update changed its content but not its place, 2,
    // which is before the 3 of the other.
    EXPECT_EQ(rowsOf(store.loadRows()), (std::vector<DownloadRow>{changed, progressed}));

    EXPECT_TRUE(store.removeAllRows());
    EXPECT_TRUE(store.loadRows().empty());
}

// The schema of the program's first store, as it wrote it: the list only,
// without the archive or the resume checks.
const QStringList version1{
    u"PRAGMA application_id = 1466005091"_s,
    uR"(CREATE TABLE downloads (key INTEGER PRIMARY KEY, place INTEGER NOT NULL, track_id TEXT NOT NULL,
        transcoding_address TEXT NOT NULL, file_name TEXT NOT NULL, state INTEGER NOT NULL, failure TEXT NOT NULL,
        size INTEGER NOT NULL, progress INTEGER NOT NULL, work_file TEXT NOT NULL, segments_done INTEGER NOT NULL,
        finished_file TEXT NOT NULL, title TEXT NOT NULL, artist TEXT NOT NULL, album TEXT NOT NULL,
        genre TEXT NOT NULL, date TEXT NOT NULL, web_address TEXT NOT NULL, artwork_address TEXT NOT NULL,
        listed_artwork_address TEXT NOT NULL))"_s,
    u"CREATE INDEX downloads_by_place ON downloads (place)"_s,
    uR"(INSERT INTO downloads VALUES (1, 1, '501', 'https://api/501/stream/Progressive', 'Done.mp3', 3, '', 4000, 100, '', 0,
        '/music/Done.mp3', 'Done', 'Artist', 'Album', 'Genre', '2020-02-02', 'https://w/501', 'https://a/501',
        'https://l/501'))"_s,
    uR"(INSERT INTO downloads VALUES (2, 2, '502', 'https://api/502/stream/hls', 'Half.mp3', 1, '', 8000, 50,
        '/music/Half.mp3.part', 2, '', 'Half', '', '', '', '', '', '', ''))"_s,
    u"PRAGMA user_version = 1"_s,
};

TEST_F(DownloadStoreTest, StoreOfTheFirstVersionIsUpgradedAndItsFinishedRowsAreArchived)
{
    // SQLite makes a missing file but not a missing folder, so the folder has to be there before
    // the raw statements run.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    runSql(path(), version1);

    DownloadStore store(path());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened) << store.problem().toStdString();
    const std::vector<DownloadStore::StoredRow> rows = store.loadRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row.fileName, u"Done.mp3"_s);
    // The old table holds the state as a number: the 3 of the first row is read as Finished, the 1
    // of the second as Paused. These numbers are in users' files, so the order of the states
    // cannot change freely.
    EXPECT_EQ(rows[0].row.state, DownloadState::Finished);
    EXPECT_EQ(rows[0].row.tags.listedArtworkAddress, u"https://l/501"_s);
    EXPECT_EQ(rows[1].row.workFile, u"/music/Half.mp3.part"_s);
    EXPECT_EQ(rows[1].row.segmentsDone, 2);
    // The first schema has no column for this, nor for the announced size, the validator, the
    // whole body and the track numbers. The upgrade has to fill them with values that mean "not
    // known".
    EXPECT_EQ(rows[1].row.segmentBytes, 0);
    EXPECT_EQ(rows[1].row.state, DownloadState::Paused);
    EXPECT_EQ(rows[1].row.announcedSize, -1);
    EXPECT_TRUE(rows[1].row.validator.isEmpty());
    EXPECT_FALSE(rows[1].row.bodyWhole);
    EXPECT_EQ(rows[0].row.tags.trackNumber, 0);
    EXPECT_EQ(rows[0].row.tags.trackCount, 0);
    // Rows of stores before the stream kinds fetch MP3, an HLS playlist
    // unless their address names the progressive body.
    EXPECT_EQ(rows[0].row.streamKind, StreamKind::ProgressiveMp3);
    // The address of the first row ends in "stream/Progressive" and that of this one in
    // "stream/hls"; the kind of stream is derived from that alone.
    EXPECT_EQ(rows[1].row.streamKind, StreamKind::HlsMp3);
    EXPECT_EQ(rows[1].row.fileFormat, AudioFileFormat::Mp3);

    // The upgrade makes archive entries out of finished rows: 501 gets one, with the file name of
    // its row, and the paused 502 gets none.
    EXPECT_TRUE(store.contains(u"501"_s));
    EXPECT_EQ(store.archivedFileName(u"501"_s), u"Done.mp3"_s);
    EXPECT_FALSE(store.contains(u"502"_s));
    EXPECT_EQ(store.archiveSize(), 1);

    // The upgrade is written once: the next start finds the current version.
    store.archive(u"503"_s, u"Later.mp3"_s, QDateTime::currentDateTimeUtc());
    DownloadStore again(path());
    ASSERT_EQ(again.open(), DownloadStore::Outcome::Opened);
    // The two are 501, from the upgrade, and 503, added since. An upgrade that started over would
    // disturb this count or that of the rows.
    EXPECT_EQ(again.archiveSize(), 2);
    EXPECT_EQ(again.loadRows().size(), 2u);
}

// One kind of file that open() must refuse to use as the store and put aside.
struct BadStore
{
    // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores but
    // no spaces.
    const char *name;
    // Leaves the bad file (and anything beside it) at the path.
    std::function<void(const QString &path)> make;
    // Whether the notice has to speak of a newer version; for the other kinds it must not.
    bool newer;
};

void makeDamagedStore(const QString &path)
{
    {
        // Closing the store brings its log into the database file. With the rows still in the log,
        // the damage done below could be covered by good copies of the pages.
        DownloadStore store(path);
        ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
        DownloadStore::Transaction transaction(store);
        for (int i = 0; i < 300; ++i)
            store.insertRow(FullRow(i), i);
        transaction.commit();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The bytes overwritten below run from 12,288 up to 28,672, so the file must be longer than
    // that, or the write would lengthen it instead of damaging it.
    ASSERT_GT(file.size(), 8 * 4096);
    // A run of pages of the list's table overwritten, as a disk or a copy
    // gone wrong leaves them; the header stays whole.
    file.seek(3 * 4096);
    file.write(QByteArray(4 * 4096, '\x5a'));
}

const BadStore badStores[] = {
    {"NotADatabase",
     [](const QString &path) {
         writeFile(path, QByteArray("This is a text that a user saved under the store's name.\n").repeated(200));
         // A log left beside it must go with it, not into the new store.
         writeFile(path + u"-wal"_s, QByteArray(4096, '\x01'));
     },
     false},
    {"DamagedPages", makeDamagedStore, false},
    {"NewerVersion",
     [](const QString &path) {
         // Everything but the version is in order here: the id is the program's own, and the
         // number is one above the highest that this program knows.
         runSql(path,
                {u"PRAGMA application_id = 1466005091"_s, u"CREATE TABLE future (x)"_s,
                 u"PRAGMA user_version = %1"_s.arg(DownloadStore::SchemaVersion + 1)});
     },
     true},
    {"AnotherProgramsDatabase",
     [](const QString &path) {
         // The table has the right name and the version is a plausible one, but no application id
         // is set. Neither name nor version may be enough to take the file as a store.
         runSql(path, {u"CREATE TABLE downloads (url TEXT)"_s, u"PRAGMA user_version = 2"_s});
     },
     false},
    {"SameVersionWithoutItsTables",
     [](const QString &path) {
         // The reverse of the case before: id and version are right and the table is not there, so
         // these two numbers alone must not be believed either.
         runSql(path,
                {u"PRAGMA application_id = 1466005091"_s, u"CREATE TABLE other (x)"_s,
                 u"PRAGMA user_version = %1"_s.arg(DownloadStore::SchemaVersion)});
     },
     false},
};

class BadStoreTest : public DownloadStoreTest, public ::testing::WithParamInterface<BadStore>
{};

TEST_P(BadStoreTest, IsMovedAsideUntouchedAndTheListStartsEmpty)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    GetParam().make(path());
    // Read before the store is opened, since opening moves the file away and puts a new one under
    // its name.
    const QByteArray before = ReadFileBytes(path());
    const QByteArray logBefore = ReadFileBytes(path() + u"-wal"_s);
    ASSERT_FALSE(before.isEmpty());

    DownloadStore store(path());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::MovedAside) << store.problem().toStdString();
    // Moving the old file aside is no loss of function: the new store is on disk, unlike after the
    // outcome NotKept.
    EXPECT_TRUE(store.isKept());
    EXPECT_TRUE(store.brokenPath().endsWith(u".broken"_s));
    EXPECT_EQ(QFileInfo(store.brokenPath()).absolutePath(), QFileInfo(path()).absolutePath());
    EXPECT_EQ(ReadFileBytes(store.brokenPath()), before);
    EXPECT_EQ(ReadFileBytes(store.brokenPath() + u"-wal"_s), logBefore);
    EXPECT_TRUE(store.notice().contains(QDir::toNativeSeparators(store.brokenPath()))) << store.notice().toStdString();
    // Compared as two truth values, so the test fails both when the word is missing for a newer
    // store and when it turns up for a damaged one.
    EXPECT_EQ(store.notice().contains(u"newer"_s), GetParam().newer);
    EXPECT_TRUE(store.loadRows().empty());
    EXPECT_EQ(store.archiveSize(), 0);

    // The new store works, and the next start has nothing more to say.
    EXPECT_NE(store.insertRow(FullRow(1), 1), 0);
    EXPECT_TRUE(store.archive(u"42"_s, u"A.mp3"_s, QDateTime::currentDateTimeUtc()));
    // Opened while the first store is still open, so this also shows that two connections can
    // share the file.
    DownloadStore next(path());
    ASSERT_EQ(next.open(), DownloadStore::Outcome::Opened);
    EXPECT_TRUE(next.notice().isEmpty());
    EXPECT_EQ(next.loadRows().size(), 1u);
    EXPECT_TRUE(next.contains(u"42"_s));
    // Neither the writes to the new store nor the second opening may touch the copy that was put
    // aside.
    EXPECT_EQ(ReadFileBytes(store.brokenPath()), before);
}

// The suffix is the name of the case in place of its index, so a failure says which kind of file
// it was.
INSTANTIATE_TEST_SUITE_P(Stores, BadStoreTest, ::testing::ValuesIn(badStores),
                         [](const ::testing::TestParamInfo<BadStore> &info) { return std::string(info.param.name); });

TEST_F(DownloadStoreTest, ASecondBadStoreDoesNotTakeTheNameOfTheFirst)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QStringList broken;
    // The first turn leaves a good new store at the path; the second overwrites it with other bad
    // bytes. Both end up beside each other only if the second move looks for a free name.
    for (const QByteArray &content : {QByteArray(5000, 'a'), QByteArray(5000, 'b')}) {
        writeFile(path(), content);
        DownloadStore store(path());
        ASSERT_EQ(store.open(), DownloadStore::Outcome::MovedAside);
        broken << store.brokenPath();
    }
    // Stops here when the names are equal, as the contents below could then not both be right.
    ASSERT_NE(broken[0], broken[1]);
    EXPECT_EQ(ReadFileBytes(broken[0]), QByteArray(5000, 'a'));
    EXPECT_EQ(ReadFileBytes(broken[1]), QByteArray(5000, 'b'));
}

TEST_F(DownloadStoreTest, AnEmptyFileIsANewStore)
{
    // What a crash in the middle of making the file leaves.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // SQLite reads a file of no bytes as an empty database with the application id 0. The other
    // program's database above has that id too and is moved aside, so it is the emptiness that has
    // to make the difference.
    writeFile(path(), {});
    DownloadStore store(path());
    EXPECT_EQ(store.open(), DownloadStore::Outcome::Opened) << store.problem().toStdString();
    EXPECT_TRUE(store.brokenPath().isEmpty());
}

// One way in which a store cannot be written. The path is handed back through the pointer, as each
// case builds its own below the root.
struct Unwritable
{
    const char *name;
    // Makes the store's path one that cannot be written; false when this
    // machine cannot show it (a root user writes into read-only folders).
    std::function<bool(const QString &root, QString *path)> make;
};

const Unwritable unwritables[] = {
    {"FolderIsAFile",
     [](const QString &root, QString *path) {
         // With a plain file of that name in the way, the store's folder can neither be used nor
         // made.
         writeFile(root + u"/data"_s, "a file where the folder should be");
         *path = root + u"/data/downloads.sqlite"_s;
         return true;
     }},
    {"ReadOnlyFolder",
     [](const QString &root, QString *path) {
         QDir().mkpath(root + u"/data"_s);
         // The folder can still be entered and listed, so only the making of files in it fails.
         QFile::setPermissions(root + u"/data"_s, QFile::ReadOwner | QFile::ExeOwner);
         *path = root + u"/data/downloads.sqlite"_s;
         return !QFileInfo(root + u"/data"_s).isWritable();
     }},
    {"ReadOnlyStoreOfAnotherRun",
     [](const QString &root, QString *path) {
         *path = root + u"/data/downloads.sqlite"_s;
         {
             // The store is made and closed while the folder and the file can be written; the
             // permissions are taken away after that.
             DownloadStore store(*path);
             store.open();
             store.insertRow(FullRow(1), 1);
         }
         QFile::setPermissions(*path, QFile::ReadOwner);
         return !QFileInfo(*path).isWritable();
     }},
};

class UnwritableStoreTest : public DownloadStoreTest, public ::testing::WithParamInterface<Unwritable>
{};

TEST_P(UnwritableStoreTest, ListWorksInMemoryAndTheUserIsTold)
{
    QString storePath;
    if (!GetParam().make(m_dir.path(), &storePath))
        GTEST_SKIP() << "this user writes into read-only places";
    // Taken so that the end of the test can show that a store that cannot be written was not
    // changed either.
    const QByteArray before = ReadFileBytes(storePath);

    DownloadStore store(storePath);
    EXPECT_EQ(store.open(), DownloadStore::Outcome::NotKept);
    EXPECT_FALSE(store.isKept());
    EXPECT_TRUE(store.brokenPath().isEmpty());
    EXPECT_TRUE(store.notice().contains(QDir::toNativeSeparators(QFileInfo(storePath).absolutePath())))
        << store.notice().toStdString();
    // This holds for the read-only store of another run as well: it has a row, but the list in
    // memory does not begin with it.
    EXPECT_TRUE(store.loadRows().empty());

    // The list and the archive go on in memory.
    DownloadListModel downloads;
    // Declared after the list and the store, so it is destroyed before them; it works on both by
    // reference.
    DownloadKeeper keeper(downloads, store);
    EXPECT_EQ(keeper.restore(), 0);
    downloads.append(FullRow(1, DownloadState::Waiting));
    downloads.setState(0, DownloadState::Finished);
    EXPECT_EQ(downloads.rowCount(), 1);
    // False says that the entry did not reach a disk. It counts all the same until the program
    // ends, as the next line shows.
    EXPECT_FALSE(store.archive(u"9"_s, u"Nine.mp3"_s, QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(store.contains(u"9"_s));
    EXPECT_EQ(ReadFileBytes(storePath), before);

    // Without the right to write, the temporary folder could not delete what is in it when the
    // test ends.
    QFile::setPermissions(QFileInfo(storePath).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(Stores, UnwritableStoreTest, ::testing::ValuesIn(unwritables),
                         [](const ::testing::TestParamInfo<Unwritable> &info) { return std::string(info.param.name); });

// The part of opening that grows with the file runs on a worker thread; the
// outcome is the same as that of open().
TEST_F(DownloadStoreTest, OpeningInTheBackgroundEndsAsOpeningAtOnceDoes)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> make;
        DownloadStore::Outcome outcome;
    };
    const Case cases[] = {
        {"kept list and archive",
         [](const QString &path) {
             DownloadStore store(path);
             ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
             store.insertRow(FullRow(1), 1);
             store.insertRow(FullRow(2), 2);
             store.archive(u"501"_s, u"Done.mp3"_s, QDateTime::currentDateTimeUtc());
             store.archive(u"track-without-a-number"_s, u"Other.mp3"_s, QDateTime::currentDateTimeUtc());
         },
         DownloadStore::Outcome::Opened},
        {"none yet", [](const QString &) {}, DownloadStore::Outcome::Opened},
        {"first version", [](const QString &path) { runSql(path, version1); }, DownloadStore::Outcome::Opened},
        {"not a database", [](const QString &path) { writeFile(path, QByteArray(5000, 'x')); },
         DownloadStore::Outcome::MovedAside},
        {"folder is a file",
         [](const QString &path) { writeFile(QFileInfo(path).absolutePath(), "a file where the folder should be"); },
         DownloadStore::Outcome::NotKept},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"data/downloads.sqlite"_s);
        // The last case needs the folder to be missing, since it puts a file in its place.
        if (c.outcome != DownloadStore::Outcome::NotKept)
            QDir().mkpath(QFileInfo(path).absolutePath());
        c.make(path);
        // Opening changes what it finds, by an upgrade or by moving it aside. Each of the two ways
        // of opening therefore gets its own copy of the same start.
        QDir(dir.path()).mkpath(u"copy"_s);
        // A copy fails without harm where the source does not exist, as with no store yet or no
        // log beside it.
        for (const QString &suffix : {QString(), u"-wal"_s})
            QFile::copy(path + suffix, dir.filePath(u"copy/downloads.sqlite"_s) + suffix);

        DownloadStore atOnce(dir.filePath(u"copy/downloads.sqlite"_s));
        // The copy lies in a good folder, so opening it would succeed and say nothing about the
        // blocked one.
        if (c.outcome != DownloadStore::Outcome::NotKept) {
            EXPECT_EQ(atOnce.open(), c.outcome) << c.name;
        }
        DownloadStore store(path);
        std::optional<DownloadStore::Outcome> opened;
        // Connected before the opening starts, so the signal cannot come before somebody listens.
        QObject::connect(&store, &DownloadStore::opened, [&](DownloadStore::Outcome outcome) { opened = outcome; });
        store.openInBackground();
        // The call returns with the work still under way; until the signal arrives the store must
        // not claim to be kept.
        EXPECT_FALSE(store.isKept()) << c.name;
        ASSERT_TRUE(WaitUntil([&] { return opened.has_value(); }, std::chrono::seconds(30))) << c.name;
        EXPECT_EQ(opened.value_or(DownloadStore::Outcome::NotKept), c.outcome) << c.name;
        EXPECT_EQ(store.outcome(), c.outcome) << c.name;
        EXPECT_FALSE(store.isOpening()) << c.name;
        if (c.outcome == DownloadStore::Outcome::NotKept)
            continue;
        // The store opened at once is the measure: rows, size of the archive and single answers
        // have to agree with it.
        EXPECT_EQ(rowsOf(store.loadRows()), rowsOf(atOnce.loadRows())) << c.name;
        EXPECT_EQ(store.archiveSize(), atOnce.archiveSize()) << c.name;
        // An id that is a number, one that is not, and 502, which is archived in none of the cases
        // but has a paused row in the store of the first version.
        for (const QString &id : {u"501"_s, u"track-without-a-number"_s, u"502"_s})
            EXPECT_EQ(store.contains(id), atOnce.contains(id)) << c.name << " " << id.toStdString();
        // A store opened in the background has to take writes too, not only reads.
        EXPECT_NE(store.insertRow(FullRow(3), 3), 0) << c.name;
    }
}

// A large transaction (a long list added or cleared) grows the log; it does
// not keep that room once its pages are in the database.
TEST_F(DownloadStoreTest, TheLogGivesBackTheRoomOfALargeTransaction)
{
    DownloadStore store(path());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
    {
        DownloadStore::Transaction transaction(store);
        // In one transaction, the log has to hold all the pages at once; commits in between would
        // let it be emptied on the way.
        for (int i = 0; i < 20'000; ++i)
            store.insertRow(FullRow(i), i + 1);
        ASSERT_TRUE(transaction.commit());
    }
    const qint64 grown = QFileInfo(path() + u"-wal"_s).size();
    // Makes sure that there is something to give back: with a log that stayed small, the last
    // check would pass without proving anything.
    ASSERT_GT(grown, 8 * 1024 * 1024);
    // SQLite starts the log over with a write that comes after its pages were carried into the
    // database, so small commits have to follow before the file can shrink. Key 1 is the first row
    // inserted.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(store.updateProgress(1, 10, 10 + i));
    EXPECT_LE(QFileInfo(path() + u"-wal"_s).size(), 1024 * 1024);
}

TEST_F(DownloadStoreTest, ArchiveAnswersWhichTracksAreThere)
{
    DownloadStore store(path());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
    // The eight milliseconds are there on purpose: a store that kept whole seconds would fail the
    // comparison of times below.
    const QDateTime first = QDateTime::fromString(u"2026-03-04T05:06:07.008Z"_s, Qt::ISODate);
    const QDateTime second = first.addDays(2);
    EXPECT_TRUE(store.archive(u"1"_s, u"One.mp3"_s, first));
    EXPECT_TRUE(store.archive(u"2"_s, u"Two.mp3"_s, first));
    // Finished again under another name: the newest counts.
    EXPECT_TRUE(store.archive(u"1"_s, u"One (2).mp3"_s, second));
    // Without a track id there is nothing to look an entry up by, so it is refused and does not
    // count.
    EXPECT_FALSE(store.archive({}, u"Nameless.mp3"_s, first));

    DownloadStore again(path());
    ASSERT_EQ(again.open(), DownloadStore::Outcome::Opened);
    // Three calls were accepted, but two of them for track 1, which keeps a single entry.
    EXPECT_EQ(again.archiveSize(), 2);
    EXPECT_EQ(again.archivedFileName(u"1"_s), u"One (2).mp3"_s);
    EXPECT_EQ(again.archivedTime(u"1"_s), second);
    EXPECT_EQ(again.archivedTime(u"2"_s), first);
    EXPECT_TRUE(again.archivedFileName(u"3"_s).isEmpty());
    // Track 3 was never archived, and 10 is there to show that ids are compared whole: it must not
    // be found by way of 1.
    EXPECT_EQ(again.archivedAmong({u"3"_s, u"2"_s, u"1"_s, u"10"_s}), (QSet<QString>{u"1"_s, u"2"_s}));
}

// The writer program changes its list in the store without a pause until
// it is killed; each start takes up the list the last one left. A kill at
// whatever moment, also in the middle of a burst of 1,000 added rows, leaves
// a store that opens as it is, whose rows are each whole, and whose finished
// rows are all in the archive.
TEST_F(DownloadStoreTest, KillWhileTheListIsSavedLeavesAReadableStore)
{
    // The beginnings of lines that the writer prints; each is a moment at which one run of it is
    // killed, some between small changes and some around a burst.
    const QByteArray moments[] = {"round 1", "round 2", "burst 4", "round 5", "burst 8", "round 11"};
    int lastSerial = 0;
    for (const QByteArray &killAt : moments) {
        QProcess writer;
        // Error output goes straight to that of the test, so the lines read below are the writer's
        // standard output alone.
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(STORE_WRITER), {path()});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray line;
        // Waits only when no whole line is buffered, since one arrival of data may bring several
        // lines and each has to be looked at. A wait that ends without data for 30 seconds fails
        // the test.
        while (!line.startsWith(killAt)) {
            if (!writer.canReadLine())
                ASSERT_TRUE(writer.waitForReadyRead(30'000)) << "the writer stopped: " << writer.exitCode();
            else
                line = writer.readLine();
        }
        // A kill gives the writer no chance to commit, roll back or close its store.
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        // Shows that the writer really died by the kill; one that had ended by itself would have
        // closed its store in order.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);

        DownloadStore store(path());
        // Opened and not MovedAside: what the kill left half written has to be settled by SQLite,
        // not treated as damage.
        ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened) << store.problem().toStdString();
        const std::vector<DownloadStore::StoredRow> rows = store.loadRows();
        ASSERT_FALSE(rows.empty());
        int previous = 0;
        for (const DownloadStore::StoredRow &s : rows) {
            ASSERT_TRUE(WriterRowProblem(s.row).isEmpty())
                << WriterRowProblem(s.row).toStdString() << " " << ::testing::PrintToString(s.row);
            // The serial follows one leading character of the id. An id without a number gives 0,
            // which fails the next check, as the serials have to rise from above 0.
            const int serial = s.row.trackId.mid(1).toInt();
            EXPECT_GT(serial, previous) << "rows out of order";
            previous = serial;
            if (s.row.state == DownloadState::Finished) {
                // A finished row without its entry would mean that the two had been written in
                // separate steps, with the kill between them.
                EXPECT_TRUE(store.contains(s.row.trackId)) << s.row.trackId.toStdString();
                EXPECT_EQ(store.archivedFileName(s.row.trackId), s.row.fileName);
            }
        }
        // Each start goes on from what the last one kept.
        EXPECT_GT(previous, lastSerial);
        // The highest serial of this round, as the rows rise. The next writer has to get beyond
        // it, which it can do only by keeping the list and adding to it.
        lastSerial = previous;
    }
}

} // namespace
