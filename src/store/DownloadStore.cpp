#include "store/DownloadStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Written into the file's header, so that another program's database found
// under our name is told apart from a damaged store of ours ("Wavc").
constexpr int ApplicationId = 0x57617663;

// SQLite's primary result codes that say the file itself is bad, not its
// surroundings (a lock, a full disk, a folder that cannot be written).
constexpr int SqliteError = 1;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteNotADatabase = 26;

// Each step brings the schema from the version of its index to the next.
// A step that has shipped is never changed; a new layout is a new step.
const std::vector<std::vector<QString>> &migrations()
{
    static const std::vector<std::vector<QString>> steps{
        // 1: the download list, one row per download, read back by place.
        {
            u"PRAGMA application_id = %1"_s.arg(ApplicationId),
            uR"(CREATE TABLE downloads (
                key INTEGER PRIMARY KEY,
                place INTEGER NOT NULL,
                track_id TEXT NOT NULL,
                transcoding_address TEXT NOT NULL,
                file_name TEXT NOT NULL,
                state INTEGER NOT NULL,
                failure TEXT NOT NULL,
                size INTEGER NOT NULL,
                progress INTEGER NOT NULL,
                work_file TEXT NOT NULL,
                segments_done INTEGER NOT NULL,
                finished_file TEXT NOT NULL,
                title TEXT NOT NULL,
                artist TEXT NOT NULL,
                album TEXT NOT NULL,
                genre TEXT NOT NULL,
                date TEXT NOT NULL,
                web_address TEXT NOT NULL,
                artwork_address TEXT NOT NULL,
                listed_artwork_address TEXT NOT NULL))"_s,
            u"CREATE INDEX downloads_by_place ON downloads (place)"_s,
        },
        // 2: the archive of finished tracks, which outlives the list. The
        // list's finished rows are its first entries; when they finished is
        // not known, so they count from the day of the upgrade.
        {
            uR"(CREATE TABLE archive (
                track_id TEXT PRIMARY KEY NOT NULL,
                file_name TEXT NOT NULL,
                finished INTEGER NOT NULL) WITHOUT ROWID)"_s,
            uR"(INSERT OR REPLACE INTO archive (track_id, file_name, finished)
                SELECT track_id, file_name, CAST(strftime('%s', 'now') AS INTEGER) * 1000
                FROM downloads WHERE state = 3 AND track_id <> '' ORDER BY place)"_s,
        },
        // 3: what a resume checks the work file's bytes against, and whether
        // they are the whole body.
        {
            u"ALTER TABLE downloads ADD COLUMN validator BLOB NOT NULL DEFAULT x''"_s,
            u"ALTER TABLE downloads ADD COLUMN announced_size INTEGER NOT NULL DEFAULT -1"_s,
            u"ALTER TABLE downloads ADD COLUMN body_whole INTEGER NOT NULL DEFAULT 0"_s,
        },
        // 4: the row's place in the playlist or album it came from, for its
        // track number tag.
        {
            u"ALTER TABLE downloads ADD COLUMN track_number INTEGER NOT NULL DEFAULT 0"_s,
            u"ALTER TABLE downloads ADD COLUMN track_count INTEGER NOT NULL DEFAULT 0"_s,
        },
        // 5: the bytes of an HLS work file's whole segments. A row of an
        // older store has 0 here, and its work file counts as it is.
        {
            u"ALTER TABLE downloads ADD COLUMN segment_bytes INTEGER NOT NULL DEFAULT 0"_s,
        },
        // 6: the kind of stream a row fetches and the kind of file it
        // makes, by name, and the track's length. The rows of an older store fetch MP3 only, and an
        // address that does not end in "progressive" names an HLS playlist.
        {
            u"ALTER TABLE downloads ADD COLUMN stream_kind TEXT NOT NULL DEFAULT 'progressive-mp3'"_s,
            u"ALTER TABLE downloads ADD COLUMN file_format TEXT NOT NULL DEFAULT 'mp3'"_s,
            u"ALTER TABLE downloads ADD COLUMN duration_ms INTEGER NOT NULL DEFAULT 0"_s,
            uR"(UPDATE downloads SET stream_kind = 'hls-mp3'
                WHERE transcoding_address <> ''
                  AND lower(substr(transcoding_address, length(rtrim(transcoding_address,
                      replace(transcoding_address, '/', ''))) + 1)) <> 'progressive')"_s,
        },
        // 7: the addresses that a person follows, in the order followed.
        {
            uR"(CREATE TABLE followed (
                address TEXT PRIMARY KEY NOT NULL,
                kind TEXT NOT NULL,
                title TEXT NOT NULL,
                added INTEGER NOT NULL,
                checked INTEGER NOT NULL,
                brought INTEGER NOT NULL,
                problem TEXT NOT NULL))"_s,
        },
    };
    return steps;
}

// The list's columns besides key and place, each with how a row gives and
// takes its value: the statements and the reading are made from this table.
struct RowColumn
{
    QString name;
    QVariant (*get)(const DownloadRow &);
    void (*set)(DownloadRow &, const QVariant &);
};

const std::vector<RowColumn> &rowColumns()
{
    static const std::vector<RowColumn> columns{
        {u"track_id"_s, [](const DownloadRow &r) { return QVariant(r.trackId); },
         [](DownloadRow &r, const QVariant &v) { r.trackId = v.toString(); }},
        {u"transcoding_address"_s, [](const DownloadRow &r) { return QVariant(r.transcodingAddress); },
         [](DownloadRow &r, const QVariant &v) { r.transcodingAddress = v.toString(); }},
        {u"file_name"_s, [](const DownloadRow &r) { return QVariant(r.fileName); },
         [](DownloadRow &r, const QVariant &v) { r.fileName = v.toString(); }},
        {u"state"_s, [](const DownloadRow &r) { return QVariant(static_cast<int>(r.state)); },
         [](DownloadRow &r, const QVariant &v) {
             const int state = v.toInt();
             r.state =
                 state >= static_cast<int>(DownloadState::Waiting) && state <= static_cast<int>(DownloadState::Canceled)
                 ? static_cast<DownloadState>(state)
                 : DownloadState::Waiting;
         }},
        {u"failure"_s, [](const DownloadRow &r) { return QVariant(r.failure); },
         [](DownloadRow &r, const QVariant &v) { r.failure = v.toString(); }},
        {u"size"_s, [](const DownloadRow &r) { return QVariant(r.size); },
         [](DownloadRow &r, const QVariant &v) { r.size = v.toLongLong(); }},
        {u"progress"_s, [](const DownloadRow &r) { return QVariant(r.progress); },
         [](DownloadRow &r, const QVariant &v) { r.progress = v.toInt(); }},
        {u"work_file"_s, [](const DownloadRow &r) { return QVariant(r.workFile); },
         [](DownloadRow &r, const QVariant &v) { r.workFile = v.toString(); }},
        {u"segments_done"_s, [](const DownloadRow &r) { return QVariant(r.segmentsDone); },
         [](DownloadRow &r, const QVariant &v) { r.segmentsDone = v.toInt(); }},
        {u"finished_file"_s, [](const DownloadRow &r) { return QVariant(r.finishedFile); },
         [](DownloadRow &r, const QVariant &v) { r.finishedFile = v.toString(); }},
        {u"title"_s, [](const DownloadRow &r) { return QVariant(r.tags.title); },
         [](DownloadRow &r, const QVariant &v) { r.tags.title = v.toString(); }},
        {u"artist"_s, [](const DownloadRow &r) { return QVariant(r.tags.artist); },
         [](DownloadRow &r, const QVariant &v) { r.tags.artist = v.toString(); }},
        {u"album"_s, [](const DownloadRow &r) { return QVariant(r.tags.album); },
         [](DownloadRow &r, const QVariant &v) { r.tags.album = v.toString(); }},
        {u"genre"_s, [](const DownloadRow &r) { return QVariant(r.tags.genre); },
         [](DownloadRow &r, const QVariant &v) { r.tags.genre = v.toString(); }},
        {u"date"_s, [](const DownloadRow &r) { return QVariant(r.tags.date); },
         [](DownloadRow &r, const QVariant &v) { r.tags.date = v.toString(); }},
        {u"web_address"_s, [](const DownloadRow &r) { return QVariant(r.tags.webAddress); },
         [](DownloadRow &r, const QVariant &v) { r.tags.webAddress = v.toString(); }},
        {u"artwork_address"_s, [](const DownloadRow &r) { return QVariant(r.tags.artworkAddress); },
         [](DownloadRow &r, const QVariant &v) { r.tags.artworkAddress = v.toString(); }},
        {u"validator"_s, [](const DownloadRow &r) { return QVariant(r.validator); },
         [](DownloadRow &r, const QVariant &v) { r.validator = v.toByteArray(); }},
        {u"announced_size"_s, [](const DownloadRow &r) { return QVariant(r.announcedSize); },
         [](DownloadRow &r, const QVariant &v) { r.announcedSize = v.toLongLong(); }},
        {u"body_whole"_s, [](const DownloadRow &r) { return QVariant(r.bodyWhole); },
         [](DownloadRow &r, const QVariant &v) { r.bodyWhole = v.toBool(); }},
        {u"listed_artwork_address"_s, [](const DownloadRow &r) { return QVariant(r.tags.listedArtworkAddress); },
         [](DownloadRow &r, const QVariant &v) { r.tags.listedArtworkAddress = v.toString(); }},
        {u"track_number"_s, [](const DownloadRow &r) { return QVariant(r.tags.trackNumber); },
         [](DownloadRow &r, const QVariant &v) { r.tags.trackNumber = v.toInt(); }},
        {u"track_count"_s, [](const DownloadRow &r) { return QVariant(r.tags.trackCount); },
         [](DownloadRow &r, const QVariant &v) { r.tags.trackCount = v.toInt(); }},
        {u"segment_bytes"_s, [](const DownloadRow &r) { return QVariant(r.segmentBytes); },
         [](DownloadRow &r, const QVariant &v) { r.segmentBytes = v.toLongLong(); }},
        // A name this version does not know leaves the row a kind it can
        // fetch; the transfer then tells whether the stream is one.
        {u"stream_kind"_s, [](const DownloadRow &r) { return QVariant(StreamKindName(r.streamKind)); },
         [](DownloadRow &r, const QVariant &v) {
             r.streamKind = StreamKindNamed(v.toString()).value_or(StreamKind::ProgressiveMp3);
         }},
        {u"file_format"_s, [](const DownloadRow &r) { return QVariant(AudioFileFormatName(r.fileFormat)); },
         [](DownloadRow &r, const QVariant &v) {
             r.fileFormat = AudioFileFormatNamed(v.toString()).value_or(FileFormatOf(r.streamKind));
         }},
        {u"duration_ms"_s, [](const DownloadRow &r) { return QVariant(r.durationMs); },
         [](DownloadRow &r, const QVariant &v) { r.durationMs = v.toLongLong(); }},
    };
    return columns;
}

// Text and blob columns are NOT NULL: a null QString or QByteArray binds as
// NULL, so it is bound as an empty one.
QVariant bindable(QVariant value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(u""_s);
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        return QVariant(QByteArray(""));
    return value;
}

int resultCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

bool saysFileIsBad(const QSqlError &error)
{
    const int code = resultCode(error);
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

QString describe(const QString &what, const QSqlError &error)
{
    return u"%1: %2"_s.arg(what, error.text());
}

// The service's ids are decimal numbers; another form of id is kept as text.
std::optional<qint64> numericId(QStringView id)
{
    if (id.isEmpty() || id.size() > 18 || (id.size() > 1 && id.front() == u'0'))
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// The columns of a row's summary and of what a restart looks at: its name,
// state, size, progress, failure and files, without the track's addresses
// and tags.
const std::vector<const RowColumn *> &headColumns()
{
    static const std::vector<const RowColumn *> columns = [] {
        const QStringList names{u"file_name"_s,     u"state"_s,         u"size"_s,      u"progress"_s,
                                u"track_id"_s,      u"failure"_s,       u"work_file"_s, u"finished_file"_s,
                                u"segments_done"_s, u"segment_bytes"_s, u"validator"_s, u"announced_size"_s,
                                u"body_whole"_s};
        std::vector<const RowColumn *> found;
        for (const RowColumn &column : rowColumns())
            if (names.contains(column.name))
                found.push_back(&column);
        return found;
    }();
    return columns;
}

QString columnNames(const std::vector<const RowColumn *> &columns)
{
    QStringList names;
    for (const RowColumn *column : columns)
        names << column->name;
    return names.join(u", "_s);
}

const std::vector<const RowColumn *> &allColumns()
{
    static const std::vector<const RowColumn *> columns = [] {
        std::vector<const RowColumn *> all;
        for (const RowColumn &column : rowColumns())
            all.push_back(&column);
        return all;
    }();
    return columns;
}

DownloadStore::StoredRow readStoredRow(const QSqlQuery &query,
                                       const std::vector<const RowColumn *> &columns = allColumns())
{
    DownloadStore::StoredRow stored;
    stored.key = query.value(0).toLongLong();
    stored.place = query.value(1).toLongLong();
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i]->set(stored.row, query.value(static_cast<int>(i) + 2));
    return stored;
}

enum Statement {
    InsertRow,
    UpdateRow,
    UpdateSummary,
    UpdateProgress,
    MovePlace,
    RemoveRow,
    LoadRow,
    LoadRowsByKey,
    LoadRowsAfter,
    LoadHeadsAfter,
    Archive,
    ArchivedRow,
    LoadFollowed,
    SaveFollowed,
    RemoveFollowed,
    StatementCount
};

// Keys asked for at once by LoadRowsByKey.
constexpr int KeysPerRead = DownloadListModel::LoadBatch;

// A journal that grew with a large transaction (a long list restored or
// cleared) goes back to this size at the next checkpoint instead of keeping
// its room on the disk.
constexpr qint64 JournalSizeLimit = 1024 * 1024;

QString statementText(Statement statement)
{
    QStringList names;
    QStringList placeholders;
    QStringList assignments;
    for (const RowColumn &column : rowColumns()) {
        names << column.name;
        placeholders << u":"_s + column.name;
        assignments << u"%1 = :%1"_s.arg(column.name);
    }
    switch (statement) {
    case InsertRow:
        return u"INSERT INTO downloads (place, %1) VALUES (:place, %2)"_s.arg(names.join(u", "_s),
                                                                              placeholders.join(u", "_s));
    case UpdateRow: return u"UPDATE downloads SET %1 WHERE key = :key"_s.arg(assignments.join(u", "_s));
    case UpdateSummary:
        return u"UPDATE downloads SET file_name = :file_name, state = :state, size = :size, progress = :progress, "
               "failure = :failure WHERE key = :key"_s;
    case UpdateProgress: return u"UPDATE downloads SET size = :size, progress = :progress WHERE key = :key"_s;
    case MovePlace: return u"UPDATE downloads SET place = :place WHERE key = :key"_s;
    case RemoveRow: return u"DELETE FROM downloads WHERE key = :key"_s;
    case LoadRow: return u"SELECT key, place, %1 FROM downloads WHERE key = :key"_s.arg(names.join(u", "_s));
    case LoadRowsByKey: {
        QStringList keys;
        for (int i = 0; i < KeysPerRead; ++i)
            keys << u"?"_s;
        return u"SELECT key, place, %1 FROM downloads WHERE key IN (%2)"_s.arg(names.join(u", "_s), keys.join(u", "_s));
    }
    // The index on place holds the key too: each part of a long list starts
    // where the last one ended, not from the top.
    case LoadRowsAfter:
    case LoadHeadsAfter:
        return u"SELECT key, place, %1 FROM downloads WHERE (place, key) > (:place, :key) ORDER BY place, key "
               "LIMIT :limit"_s.arg(columnNames(statement == LoadRowsAfter ? allColumns() : headColumns()));
    case Archive: return u"INSERT OR REPLACE INTO archive (track_id, file_name, finished) VALUES (?, ?, ?)"_s;
    case ArchivedRow: return u"SELECT file_name, finished FROM archive WHERE track_id = ?"_s;
    case LoadFollowed:
        return u"SELECT address, kind, title, added, checked, brought, problem FROM followed ORDER BY rowid"_s;
    // An address followed again keeps its place.
    case SaveFollowed:
        return u"INSERT INTO followed (address, kind, title, added, checked, brought, problem) "
               "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (address) DO UPDATE SET kind = excluded.kind, "
               "title = excluded.title, added = excluded.added, checked = excluded.checked, "
               "brought = excluded.brought, problem = excluded.problem"_s;
    case RemoveFollowed: return u"DELETE FROM followed WHERE address = ?"_s;
    case StatementCount: break;
    }
    return {};
}

} // namespace

struct DownloadStore::Inspection
{
    bool usable = false;
    // Not the program's store, or damaged: to be moved aside.
    bool bad = false;
    bool newer = false;
    QString problem;
    // The archive's ids, when the file's version has the archive as this
    // one does.
    bool archiveRead = false;
    QSet<qint64> archivedNumbers;
    QSet<QString> archivedOthers;
};

// The part of opening that grows with the file, through a connection of its
// own that cannot write: a file that turns out bad is moved aside as it was
// found, and a connection that could write would play its log into it, or
// delete the log, when it closed. It may run on any thread.
DownloadStore::Inspection DownloadStore::inspectFile(const QString &path, const QString &connection)
{
    Inspection found;
    if (QFileInfo(path).size() <= 0) {
        found.usable = true;
        return found;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            inspectOpen(db, found);
        } else {
            found.problem = describe(u"open"_s, db.lastError());
            found.bad = saysFileIsBad(db.lastError());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
}

void DownloadStore::inspectOpen(QSqlDatabase &db, Inspection &found)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto failed = [&](const QString &what) {
        found.problem = describe(what, query.lastError());
        found.bad = saysFileIsBad(query.lastError());
    };
    // The first read of the file: a file that is not a database fails here.
    if (!query.exec(u"PRAGMA user_version"_s) || !query.next())
        return failed(u"read the version"_s);
    const int version = query.value(0).toInt();
    if (!query.exec(u"PRAGMA application_id"_s) || !query.next())
        return failed(u"read the application id"_s);
    const int applicationId = query.value(0).toInt();
    if (!query.exec(u"SELECT count(*) FROM sqlite_master"_s) || !query.next())
        return failed(u"read the schema"_s);
    const int objects = query.value(0).toInt();
    if (applicationId != ApplicationId && (applicationId != 0 || version != 0 || objects != 0)) {
        found.problem = u"the file is another program's database"_s;
        found.bad = true;
        return;
    }
    if (version > DownloadStore::SchemaVersion) {
        found.problem =
            u"the file was written by a newer version (schema %1, this one reads up to %2)"_s.arg(version).arg(
                DownloadStore::SchemaVersion);
        found.bad = found.newer = true;
        return;
    }
    if (!query.exec(u"PRAGMA quick_check"_s) || !query.next())
        return failed(u"check"_s);
    if (const QString verdict = query.value(0).toString(); verdict != u"ok"_s) {
        found.problem = u"the file is damaged: %1"_s.arg(verdict);
        found.bad = true;
        return;
    }
    // An older layout is checked by its upgrade.
    if (version == DownloadStore::SchemaVersion) {
        for (int i = 0; i < StatementCount; ++i)
            if (!query.prepare(statementText(static_cast<Statement>(i)))) {
                failed(u"prepare"_s);
                found.bad = found.bad || resultCode(query.lastError()) == SqliteError;
                return;
            }
        if (!query.exec(u"SELECT track_id FROM archive"_s))
            return failed(u"read the archive"_s);
        while (query.next()) {
            const QString id = query.value(0).toString();
            if (const std::optional<qint64> number = numericId(id))
                found.archivedNumbers.insert(*number);
            else
                found.archivedOthers.insert(id);
        }
        found.archiveRead = true;
    }
    found.usable = true;
}

struct DownloadStore::Private
{
    explicit Private(const QString &connection)
        : db(QSqlDatabase::addDatabase(u"QSQLITE"_s, connection))
    {
    }

    QSqlDatabase db;
    std::array<QSqlQuery, StatementCount> statements;
    bool transactionFailed = false;
    // A statement of the open transaction changed the file.
    bool transactionWrote = false;
};

QString DownloadStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/downloads.sqlite"_s;
}

DownloadStore::DownloadStore(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    static std::atomic<int> stores{0};
    m_connection = u"wavecrate-download-store-%1"_s.arg(++stores);
}

DownloadStore::~DownloadStore()
{
    closeDatabase();
}

bool DownloadStore::prepareToOpen()
{
    m_opened = true;
    m_outcome = Outcome::NotKept;
    m_newer = false;
    if (!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s)) {
        m_problem = u"Qt's SQLite driver is not installed"_s;
        return false;
    }
    const QFileInfo file(m_path);
    const QString folder = file.absolutePath();
    // A folder that cannot be written would fail at the first write, or
    // worse, leave a file that can be read but not kept up to date.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable() || (file.exists() && !file.isWritable())) {
        m_problem = u"%1 cannot be written"_s.arg(QDir::toNativeSeparators(file.exists() ? m_path : folder));
        return false;
    }
    return true;
}

DownloadStore::Outcome DownloadStore::open()
{
    if (m_opened)
        return m_outcome;
    if (!prepareToOpen())
        return m_outcome;
    return finishOpen(inspectFile(m_path, m_connection + u"-inspection"_s));
}

void DownloadStore::openInBackground()
{
    if (m_opened)
        return;
    if (!prepareToOpen()) {
        QMetaObject::invokeMethod(
            this, [this] { emit opened(m_outcome); }, Qt::QueuedConnection);
        return;
    }
    m_opening = true;
    auto *watcher = new QFutureWatcher<Inspection>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        Inspection found = watcher->result();
        watcher->deleteLater();
        m_opening = false;
        emit opened(finishOpen(std::move(found)));
    });
    // The worker has copies of its own: the store may go before it ends.
    watcher->setFuture(QtConcurrent::run(
        [path = m_path, connection = m_connection + u"-inspection"_s] { return inspectFile(path, connection); }));
}

DownloadStore::Outcome DownloadStore::finishOpen(Inspection found)
{
    bool bad = false;
    QString problem;
    if (openDatabase(&found, &problem, &bad))
        return m_outcome = Outcome::Opened;
    closeDatabase();
    m_problem = problem;
    if (!bad || !moveAside())
        return m_outcome;
    Inspection fresh;
    fresh.usable = true;
    if (openDatabase(&fresh, &problem, &bad))
        return m_outcome = Outcome::MovedAside;
    closeDatabase();
    m_problem += u"; "_s + problem;
    return m_outcome;
}

bool DownloadStore::openDatabase(Inspection *found, QString *problem, bool *bad)
{
    *bad = false;
    if (!found->usable) {
        *problem = found->problem;
        *bad = found->bad;
        m_newer = found->newer;
        return false;
    }

    m_private = std::make_unique<Private>(m_connection);
    QSqlDatabase &db = m_private->db;
    db.setDatabaseName(m_path);
    if (!db.open()) {
        *problem = describe(u"open"_s, db.lastError());
        *bad = saysFileIsBad(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(u"PRAGMA user_version"_s) || !query.next()) {
        *problem = describe(u"read the version"_s, query.lastError());
        *bad = saysFileIsBad(query.lastError());
        return false;
    }
    const int version = query.value(0).toInt();
    if (version < SchemaVersion) {
        // Every step in one transaction: a failed or interrupted upgrade
        // leaves the file as it was.
        if (!db.transaction()) {
            *problem = describe(u"begin the upgrade"_s, db.lastError());
            return false;
        }
        const auto &steps = migrations();
        for (auto step = steps.begin() + version; step != steps.end(); ++step)
            for (const QString &statement : *step)
                if (!query.exec(statement)) {
                    *problem = describe(u"upgrade from version %1"_s.arg(version), query.lastError());
                    // A table that is already there, or one missing: the
                    // version number does not tell the file's layout.
                    *bad = saysFileIsBad(query.lastError()) || resultCode(query.lastError()) == SqliteError;
                    db.rollback();
                    return false;
                }
        if (!query.exec(u"PRAGMA user_version = %1"_s.arg(SchemaVersion)) || !db.commit()) {
            *problem = describe(u"finish the upgrade"_s, db.lastError());
            db.rollback();
            return false;
        }
        // The upgrade may have filled the archive.
        found->archiveRead = false;
    }

    for (int i = 0; i < StatementCount; ++i) {
        QSqlQuery &statement = m_private->statements[static_cast<std::size_t>(i)];
        statement = QSqlQuery(db);
        if (!statement.prepare(statementText(static_cast<Statement>(i)))) {
            *problem = describe(u"prepare"_s, statement.lastError());
            *bad = saysFileIsBad(statement.lastError()) || resultCode(statement.lastError()) == SqliteError;
            return false;
        }
    }
    m_private->statements[LoadRowsAfter].setForwardOnly(true);
    m_private->statements[LoadRowsByKey].setForwardOnly(true);
    m_private->statements[LoadHeadsAfter].setForwardOnly(true);

    m_archivedNumbers.clear();
    m_archivedOthers.clear();
    if (found->archiveRead) {
        m_archivedNumbers = std::move(found->archivedNumbers);
        m_archivedOthers = std::move(found->archivedOthers);
    } else {
        QSqlQuery ids(db);
        ids.setForwardOnly(true);
        if (!ids.exec(u"SELECT track_id FROM archive"_s)) {
            *problem = describe(u"read the archive"_s, ids.lastError());
            *bad = saysFileIsBad(ids.lastError());
            return false;
        }
        while (ids.next())
            remember(ids.value(0).toString());
    }

    // WAL: a commit appends to the log instead of rewriting pages, and a
    // process killed at any moment leaves the last commit readable. NORMAL
    // syncs the log at checkpoints only: a power cut may lose the last
    // commits but never the database, and the window's thread does not wait
    // for the disk at each change of a row.
    if (!query.exec(u"PRAGMA journal_mode = WAL"_s)) {
        *problem = describe(u"choose the journal"_s, query.lastError());
        return false;
    }
    query.exec(u"PRAGMA synchronous = NORMAL"_s);
    query.exec(u"PRAGMA journal_size_limit = %1"_s.arg(JournalSizeLimit));
    return true;
}

void DownloadStore::closeDatabase()
{
    if (!m_private)
        return;
    m_private.reset();
    QSqlDatabase::removeDatabase(m_connection);
}

bool DownloadStore::moveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s);
    QString target;
    for (int n = 1;; ++n) {
        target = n == 1 ? u"%1.%2.broken"_s.arg(m_path, stamp) : u"%1.%2-%3.broken"_s.arg(m_path, stamp).arg(n);
        if (!QFile::exists(target) && !QFile::exists(target + u"-wal"_s) && !QFile::exists(target + u"-shm"_s))
            break;
    }
    if (!QFile::rename(m_path, target)) {
        m_problem += u"; it could not be moved aside"_s;
        return false;
    }
    m_brokenPath = target;
    // The log goes with its database: left here, SQLite would play it into
    // the new file.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s}) {
        const QString companion = m_path + suffix;
        if (QFile::exists(companion) && !QFile::rename(companion, target + suffix) && !QFile::remove(companion)) {
            m_problem += u"; %1 could not be moved aside"_s.arg(QDir::toNativeSeparators(companion));
            return false;
        }
    }
    return true;
}

QString DownloadStore::notice() const
{
    switch (m_outcome) {
    case Outcome::Opened: return {};
    case Outcome::MovedAside:
        if (m_newer)
            return tr("The download list was saved by a newer version of Wavecrate, so it starts empty. The file "
                      "was kept as %1.")
                .arg(QDir::toNativeSeparators(m_brokenPath));
        return tr("The download list could not be read, so it starts empty. The damaged file was kept as %1.")
            .arg(QDir::toNativeSeparators(m_brokenPath));
    case Outcome::NotKept:
        return tr("The download list will not be kept after Wavecrate closes: %1 cannot be written.")
            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()));
    }
    return {};
}

QString DownloadStore::writeFailure() const
{
    if (!m_writeFailing)
        return {};
    if (m_diskFull)
        return tr("The download list cannot be saved: the disk is full. Wavecrate keeps the changes and saves them "
                  "once it can.");
    return tr("The download list cannot be saved (%1). Wavecrate keeps the changes and saves them once it can.")
        .arg(m_problem);
}

std::vector<DownloadStore::StoredRow> DownloadStore::loadRows()
{
    std::vector<StoredRow> rows;
    if (!isKept())
        return rows;
    QStringList names;
    for (const RowColumn &column : rowColumns())
        names << column.name;
    QSqlQuery query(m_private->db);
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT key, place, %1 FROM downloads ORDER BY place, key"_s.arg(names.join(u", "_s)))) {
        m_problem = describe(u"read the list"_s, query.lastError());
        qWarning("Download store %s: %s", qUtf8Printable(QDir::toNativeSeparators(m_path)), qUtf8Printable(m_problem));
        return rows;
    }
    while (query.next())
        rows.push_back(readStoredRow(query));
    return rows;
}

std::vector<DownloadStore::StoredRow> DownloadStore::loadRowsAfter(qint64 place, qint64 key, int limit, Members members)
{
    std::vector<StoredRow> rows;
    if (!isKept() || limit <= 0)
        return rows;
    const bool whole = members == Members::Whole;
    QSqlQuery &query = m_private->statements[whole ? LoadRowsAfter : LoadHeadsAfter];
    query.bindValue(u":place"_s, place);
    query.bindValue(u":key"_s, key);
    query.bindValue(u":limit"_s, limit);
    if (!query.exec()) {
        m_problem = describe(u"read the list"_s, query.lastError());
        qWarning("Download store %s: %s", qUtf8Printable(QDir::toNativeSeparators(m_path)), qUtf8Printable(m_problem));
        return rows;
    }
    rows.reserve(static_cast<std::size_t>(limit));
    while (query.next())
        rows.push_back(readStoredRow(query, whole ? allColumns() : headColumns()));
    query.finish();
    return rows;
}

std::optional<DownloadRow> DownloadStore::loadRow(qint64 key)
{
    if (!isKept())
        return std::nullopt;
    QSqlQuery &query = m_private->statements[LoadRow];
    query.bindValue(u":key"_s, key);
    if (!query.exec() || !query.next())
        return std::nullopt;
    DownloadRow row = readStoredRow(query).row;
    query.finish();
    return row;
}

std::vector<std::optional<DownloadRow>> DownloadStore::loadRows(const std::vector<qint64> &keys)
{
    std::vector<std::optional<DownloadRow>> rows(keys.size());
    if (!isKept())
        return rows;
    QHash<qint64, std::size_t> wanted;
    for (std::size_t i = 0; i < keys.size(); ++i)
        wanted.insert(keys[i], i);
    QSqlQuery &query = m_private->statements[LoadRowsByKey];
    for (std::size_t first = 0; first < keys.size(); first += KeysPerRead) {
        // Key 0 is no row's: it fills the places of a shorter part.
        for (int i = 0; i < KeysPerRead; ++i)
            query.bindValue(
                i, first + static_cast<std::size_t>(i) < keys.size() ? keys[first + static_cast<std::size_t>(i)] : 0);
        if (!query.exec())
            return rows;
        while (query.next()) {
            StoredRow stored = readStoredRow(query);
            if (const auto found = wanted.constFind(stored.key); found != wanted.cend())
                rows[*found] = std::move(stored.row);
        }
        query.finish();
    }
    return rows;
}

qint64 DownloadStore::storedRowCount()
{
    if (!isKept())
        return 0;
    QSqlQuery query(m_private->db);
    return query.exec(u"SELECT count(*) FROM downloads"_s) && query.next() ? query.value(0).toLongLong() : 0;
}

qint64 DownloadStore::lastPlace()
{
    if (!isKept())
        return 0;
    QSqlQuery query(m_private->db);
    return query.exec(u"SELECT coalesce(max(place), 0) FROM downloads"_s) && query.next() ? query.value(0).toLongLong()
                                                                                          : 0;
}

DownloadStore::Transaction::Transaction(DownloadStore &store)
    : m_store(store)
    , m_open(store.begin())
{
}

DownloadStore::Transaction::~Transaction()
{
    if (m_open)
        m_store.end(false);
}

bool DownloadStore::Transaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    return m_store.end(true);
}

bool DownloadStore::begin()
{
    if (!isKept())
        return false;
    if (m_transactionDepth++ > 0)
        return true;
    m_private->transactionFailed = false;
    m_private->transactionWrote = false;
    if (!m_private->db.transaction()) {
        m_transactionDepth = 0;
        return failed(describe(u"begin a transaction"_s, m_private->db.lastError()),
                      resultCode(m_private->db.lastError()));
    }
    // What an earlier transaction took with it when it failed comes first.
    m_archiveInTransaction = std::move(m_archiveUnwritten);
    m_archiveUnwritten.clear();
    for (const ArchiveEntry &entry : m_archiveInTransaction)
        if (!writeArchiveEntry(entry))
            break;
    return true;
}

bool DownloadStore::end(bool commit)
{
    if (!isKept() || m_transactionDepth == 0)
        return false;
    if (!commit)
        m_private->transactionFailed = true;
    if (--m_transactionDepth > 0)
        return commit;
    const auto keepArchiveForLater = [this] {
        m_archiveUnwritten = std::move(m_archiveInTransaction);
        m_archiveInTransaction.clear();
    };
    if (m_private->transactionFailed) {
        m_private->db.rollback();
        keepArchiveForLater();
        if (m_writeFailing)
            giveBackLogRoom();
        return false;
    }
    if (m_private->db.commit()) {
        m_archiveInTransaction.clear();
        if (m_private->transactionWrote)
            wrote();
        return true;
    }
    const QSqlError error = m_private->db.lastError();
    m_private->db.rollback();
    keepArchiveForLater();
    return failed(describe(u"commit"_s, error), resultCode(error));
}

bool DownloadStore::failed(const QString &what, int code)
{
    m_problem = what;
    qWarning("Download store %s: %s", qUtf8Printable(QDir::toNativeSeparators(m_path)), qUtf8Printable(what));
    setWriteFailing(true, code);
    if (m_transactionDepth > 0)
        m_private->transactionFailed = true;
    else
        giveBackLogRoom();
    return false;
}

// The log keeps the room it grew to: what it holds of earlier commits goes
// into the database, and the log gives its room back, which may be what the
// next commit needs.
void DownloadStore::giveBackLogRoom()
{
    if (!m_private)
        return;
    QSqlQuery checkpoint(m_private->db);
    checkpoint.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
}

void DownloadStore::wrote()
{
    if (m_transactionDepth > 0)
        m_private->transactionWrote = true;
    else
        setWriteFailing(false, 0);
}

void DownloadStore::setWriteFailing(bool failing, int code)
{
    m_writeFailing = failing;
    if (failing)
        m_diskFull = code == SqliteFull;
    // Told from the event loop: the write that failed is part of a change
    // that its caller is still making, and a slot that changed the list now
    // would write into the middle of it.
    if (m_writeFailing != m_reportedFailing && !m_reportPending) {
        m_reportPending = true;
        QMetaObject::invokeMethod(this, &DownloadStore::reportWriteState, Qt::QueuedConnection);
    }
}

void DownloadStore::reportWriteState()
{
    m_reportPending = false;
    if (m_writeFailing == m_reportedFailing)
        return;
    m_reportedFailing = m_writeFailing;
    if (m_writeFailing) {
        const QString text = writeFailure();
        emit writesFailing(text);
        emit writeFailed(text);
    } else {
        emit writesWorkAgain();
    }
}

bool DownloadStore::hasUnwritten() const
{
    return !m_archiveUnwritten.empty();
}

bool DownloadStore::retry()
{
    Transaction transaction(*this);
    return transaction.commit() && !hasUnwritten();
}

// The writes below run prepared statements with QSqlQuery::exec: one SQLite
// call on this thread, not an event loop, so nothing can re-enter the store.
qint64 DownloadStore::insertRow(const DownloadRow &row, qint64 place)
{
    if (!isKept())
        return 0;
    QSqlQuery &query = m_private->statements[InsertRow];
    query.bindValue(u":place"_s, place);
    for (const RowColumn &column : rowColumns())
        query.bindValue(u":"_s + column.name, bindable(column.get(row)));
    if (!query.exec()) {
        failed(describe(u"add a row"_s, query.lastError()), resultCode(query.lastError()));
        return 0;
    }
    wrote();
    return query.lastInsertId().toLongLong();
}

bool DownloadStore::updateRow(qint64 key, const DownloadRow &row)
{
    if (!isKept())
        return false;
    QSqlQuery &query = m_private->statements[UpdateRow];
    query.bindValue(u":key"_s, key);
    for (const RowColumn &column : rowColumns())
        query.bindValue(u":"_s + column.name, bindable(column.get(row)));
    if (!query.exec())
        return failed(describe(u"write a row"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::updateSummary(qint64 key, const DownloadRow &row)
{
    if (!isKept())
        return false;
    QSqlQuery &query = m_private->statements[UpdateSummary];
    query.bindValue(u":key"_s, key);
    query.bindValue(u":file_name"_s, bindable(QVariant(row.fileName)));
    query.bindValue(u":state"_s, static_cast<int>(row.state));
    query.bindValue(u":size"_s, row.size);
    query.bindValue(u":progress"_s, row.progress);
    query.bindValue(u":failure"_s, bindable(QVariant(row.failure)));
    if (!query.exec())
        return failed(describe(u"write a row"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::updateProgress(qint64 key, qint64 size, int progress)
{
    if (!isKept())
        return false;
    QSqlQuery &query = m_private->statements[UpdateProgress];
    query.bindValue(u":size"_s, size);
    query.bindValue(u":progress"_s, progress);
    query.bindValue(u":key"_s, key);
    if (!query.exec())
        return failed(describe(u"write the progress"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::movePlace(qint64 key, qint64 place)
{
    if (!isKept())
        return false;
    QSqlQuery &query = m_private->statements[MovePlace];
    query.bindValue(u":place"_s, place);
    query.bindValue(u":key"_s, key);
    if (!query.exec())
        return failed(describe(u"move a row"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::removeRow(qint64 key)
{
    if (!isKept())
        return false;
    QSqlQuery &query = m_private->statements[RemoveRow];
    query.bindValue(u":key"_s, key);
    if (!query.exec())
        return failed(describe(u"remove a row"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::removeAllRows()
{
    if (!isKept())
        return false;
    QSqlQuery query(m_private->db);
    if (!query.exec(u"DELETE FROM downloads"_s))
        return failed(describe(u"clear the list"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

void DownloadStore::remember(const QString &trackId)
{
    if (const std::optional<qint64> number = numericId(trackId))
        m_archivedNumbers.insert(*number);
    else
        m_archivedOthers.insert(trackId);
}

bool DownloadStore::contains(const QString &trackId) const
{
    if (const std::optional<qint64> number = numericId(trackId))
        return m_archivedNumbers.contains(*number);
    return m_archivedOthers.contains(trackId);
}

bool DownloadStore::writeArchiveEntry(const ArchiveEntry &entry)
{
    QSqlQuery &query = m_private->statements[Archive];
    query.bindValue(0, entry.trackId);
    query.bindValue(1, bindable(QVariant(entry.fileName)));
    query.bindValue(2, entry.finished);
    if (!query.exec())
        return failed(describe(u"archive a track"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::archive(const QString &trackId, const QString &fileName, const QDateTime &finished)
{
    if (trackId.isEmpty())
        return false;
    // The list in memory is told at once, kept or not: nothing is fetched
    // twice while the program runs.
    remember(trackId);
    bool written = false;
    if (isKept()) {
        const ArchiveEntry entry{trackId, fileName, finished.toMSecsSinceEpoch()};
        if (m_transactionDepth > 0) {
            // Its transaction decides whether it was written.
            m_archiveInTransaction.push_back(entry);
            written = writeArchiveEntry(entry);
        } else if (m_writeFailing) {
            // Written with the next transaction, which the keeper opens.
            m_archiveUnwritten.push_back(entry);
        } else if (!m_archiveUnwritten.empty()) {
            m_archiveUnwritten.push_back(entry);
            written = retry();
        } else {
            written = writeArchiveEntry(entry);
            if (!written)
                m_archiveUnwritten.push_back(entry);
        }
    }
    emit archived(trackId);
    return written;
}

QSet<QString> DownloadStore::archivedAmong(const QStringList &trackIds) const
{
    QSet<QString> found;
    for (const QString &id : trackIds)
        if (contains(id))
            found.insert(id);
    return found;
}

// The archive's file name and time of the track; nothing when the track is
// not archived or the store is not kept.
std::optional<std::pair<QString, QDateTime>> DownloadStore::archivedEntry(const QString &trackId)
{
    if (!isKept() || !contains(trackId))
        return std::nullopt;
    // The newest entry counts, also one not yet written.
    for (const std::vector<ArchiveEntry> *held : {&m_archiveInTransaction, &m_archiveUnwritten}) {
        const auto entry = std::find_if(held->rbegin(), held->rend(),
                                        [&trackId](const ArchiveEntry &e) { return e.trackId == trackId; });
        if (entry != held->rend())
            return std::pair{entry->fileName, QDateTime::fromMSecsSinceEpoch(entry->finished)};
    }
    QSqlQuery &query = m_private->statements[ArchivedRow];
    query.bindValue(0, trackId);
    if (!query.exec() || !query.next())
        return std::nullopt;
    std::pair entry{query.value(0).toString(), QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong())};
    query.finish();
    return entry;
}

QString DownloadStore::archivedFileName(const QString &trackId)
{
    const auto entry = archivedEntry(trackId);
    return entry ? entry->first : QString();
}

QDateTime DownloadStore::archivedTime(const QString &trackId)
{
    const auto entry = archivedEntry(trackId);
    return entry ? entry->second : QDateTime();
}

std::vector<FollowedAddress> DownloadStore::loadFollowed()
{
    std::vector<FollowedAddress> followed;
    if (!isKept())
        return followed;
    QSqlQuery &query = m_private->statements[LoadFollowed];
    if (!query.exec())
        return followed;
    while (query.next()) {
        const std::optional<FollowedAddress::Kind> kind = FollowedKindFromName(query.value(1).toString());
        if (!kind)
            continue;
        const qint64 checked = query.value(4).toLongLong();
        followed.push_back({
            .address = query.value(0).toString(),
            .kind = *kind,
            .title = query.value(2).toString(),
            .added = QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong()),
            .checked = checked > 0 ? QDateTime::fromMSecsSinceEpoch(checked) : QDateTime(),
            .brought = query.value(5).toInt(),
            .problem = query.value(6).toString(),
        });
    }
    query.finish();
    return followed;
}

bool DownloadStore::saveFollowed(const FollowedAddress &followed)
{
    if (!isKept() || followed.address.isEmpty())
        return false;
    QSqlQuery &query = m_private->statements[SaveFollowed];
    query.bindValue(0, followed.address);
    query.bindValue(1, FollowedKindName(followed.kind));
    query.bindValue(2, bindable(QVariant(followed.title)));
    query.bindValue(3, followed.added.isValid() ? followed.added.toMSecsSinceEpoch() : qint64(0));
    query.bindValue(4, followed.checked.isValid() ? followed.checked.toMSecsSinceEpoch() : qint64(0));
    query.bindValue(5, followed.brought);
    query.bindValue(6, bindable(QVariant(followed.problem)));
    if (!query.exec())
        return failed(describe(u"keep a followed address"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}

bool DownloadStore::removeFollowed(const QString &address)
{
    if (!isKept())
        return false;
    QSqlQuery &query = m_private->statements[RemoveFollowed];
    query.bindValue(0, address);
    if (!query.exec())
        return failed(describe(u"forget a followed address"_s, query.lastError()), resultCode(query.lastError()));
    wrote();
    return true;
}
