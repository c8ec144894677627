#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "downloads/DownloadListModel.h"
#include "store/FollowedAddress.h"

// The per-user database that keeps the download list across restarts, and
// the archive of every track ever finished, which outlives the list: one
// SQLite file in WAL mode, written in transactions.
//
// A file that cannot be read as this program's store (not a database,
// damaged, or made by a newer version) is moved aside under a dated
// ".broken" name and a new store begins; it is never written over. When the
// folder cannot be written, the store keeps nothing and says so: the list
// then lives only as long as the program.
//
// A write that fails once the store is open (a full disk) fails its whole
// transaction; the store then says that writes are failing, and says so
// again once one works. Archive entries it could not write stay in memory
// and go into the next transaction that opens; the rows are the keeper's to
// write again.
class QSqlDatabase;

class DownloadStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadStore)

public:
    enum class Outcome {
        // The store was read, or made anew where there was none.
        Opened,
        // The file found could not be used and now lies under brokenPath().
        MovedAside,
        // Nothing will be kept: the folder or the file cannot be written.
        NotKept,
    };
    Q_ENUM(Outcome)

    // The version that this program writes; a file of a lower one is
    // brought up to it when opened.
    static constexpr int SchemaVersion = 7;

    // Where the store lives: the user's application data folder.
    static QString defaultPath();

    explicit DownloadStore(QString path, QObject *parent = nullptr);
    ~DownloadStore() override;

    // Opens the file, making it or bringing its schema up to date; once.
    Outcome open();
    // The same, with the work that grows with the file (checking every page
    // of it and reading the archive's ids) on a worker thread: opened()
    // tells the outcome. Until then the store keeps nothing and its archive
    // is empty.
    void openInBackground();
    bool isOpening() const { return m_opening; }
    Outcome outcome() const { return m_outcome; }
    bool isKept() const { return m_outcome != Outcome::NotKept && m_private; }
    QString path() const { return m_path; }
    QString brokenPath() const { return m_brokenPath; }
    // What went wrong, in the database's words, for the log; empty when
    // the store opened as it should.
    QString problem() const { return m_problem; }
    // What the user is told once after open(), or empty text when the store
    // opened as it should.
    QString notice() const;

    // A row of the list as stored: its key in the store, and its place in
    // the list (rows are read back in the order of their places).
    struct StoredRow
    {
        qint64 key = 0;
        qint64 place = 0;
        DownloadRow row;
    };
    std::vector<StoredRow> loadRows();
    enum class Members {
        Whole,
        // What the list shows of a row and what a restart looks at: its
        // name, state, size, progress, failure and files, and its track
        // id; the track's address and tags stay empty.
        Head,
    };
    // The rows that follow the place and key given in the list's order, at
    // most limit of them: a long list read back a part at a time.
    std::vector<StoredRow> loadRowsAfter(qint64 place, qint64 key, int limit, Members members = Members::Whole);
    // The row stored under the key, and the rows under these keys, one for
    // each in their order.
    std::optional<DownloadRow> loadRow(qint64 key);
    std::vector<std::optional<DownloadRow>> loadRows(const std::vector<qint64> &keys);
    // How many rows are stored, and the greatest place among them.
    qint64 storedRowCount();
    qint64 lastPlace();

    // The writes below are one transaction each unless a Transaction is
    // open, which then holds them all. They return false when the database
    // refuses them; a refused write makes the store's writes fail until one
    // commits again (writesFailing, writesWorkAgain).
    class Transaction
    {
    public:
        explicit Transaction(DownloadStore &store);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        bool commit();

    private:
        DownloadStore &m_store;
        bool m_open = false;
    };

    // The new row's key, or 0 when it could not be written.
    qint64 insertRow(const DownloadRow &row, qint64 place);
    bool updateRow(qint64 key, const DownloadRow &row);
    // Only the members that the list shows (file name, state, size,
    // progress, failure): for a row held by its summary.
    bool updateSummary(qint64 key, const DownloadRow &row);
    bool updateProgress(qint64 key, qint64 size, int progress);
    bool movePlace(qint64 key, qint64 place);
    bool removeRow(qint64 key);
    bool removeAllRows();

    // The archive of finished tracks, by track id. A track finished again
    // takes its newest file name and time.
    bool archive(const QString &trackId, const QString &fileName, const QDateTime &finished);
    bool contains(const QString &trackId) const;
    // Of the ids given, those already in the archive.
    QSet<QString> archivedAmong(const QStringList &trackIds) const;
    // The file name under which the track was last finished, or empty text.
    QString archivedFileName(const QString &trackId);
    QDateTime archivedTime(const QString &trackId);
    qsizetype archiveSize() const { return m_archivedNumbers.size() + m_archivedOthers.size(); }

    // The addresses followed, in the order they were first followed; none
    // when the store is not kept. An entry of a kind this version does not
    // know is left out.
    std::vector<FollowedAddress> loadFollowed();
    // Writes the address's entry: a new one comes last, one written before
    // keeps its place.
    bool saveFollowed(const FollowedAddress &followed);
    bool removeFollowed(const QString &address);

    // Whether the last write failed, and what the user is told of it.
    bool isWriteFailing() const { return m_writeFailing; }
    QString writeFailure() const;
    // Archive entries not yet in the file.
    bool hasUnwritten() const;
    // Writes what the store holds unwritten, in a transaction of its own;
    // true when nothing is left unwritten.
    bool retry();

signals:
    void opened(DownloadStore::Outcome outcome);
    // A track entered the archive (in memory at least).
    void archived(const QString &trackId);
    // Writes began to fail after the store had opened (a full disk, a file
    // taken away), and what the user is told of it; and they work again.
    // Both come from the event loop once the write that changed the state
    // has returned, each only when the state changed since the last one.
    void writesFailing(const QString &text);
    void writesWorkAgain();
    // The same moments as writesFailing.
    void writeFailed(const QString &text);

private:
    struct Private;

    struct Inspection;
    static Inspection inspectFile(const QString &path, const QString &connection);
    static void inspectOpen(QSqlDatabase &db, Inspection &found);
    struct ArchiveEntry
    {
        QString trackId;
        QString fileName;
        qint64 finished = 0;
    };

    bool prepareToOpen();
    Outcome finishOpen(Inspection found);
    bool openDatabase(Inspection *found, QString *problem, bool *notOurs);
    void closeDatabase();
    bool moveAside();
    bool begin();
    bool end(bool commit);
    // A write was refused: the transaction it was part of fails.
    bool failed(const QString &what, int code);
    void giveBackLogRoom();
    void wrote();
    void setWriteFailing(bool failing, int code);
    void reportWriteState();
    bool writeArchiveEntry(const ArchiveEntry &entry);
    void remember(const QString &trackId);
    std::optional<std::pair<QString, QDateTime>> archivedEntry(const QString &trackId);

    QString m_path;
    QString m_connection;
    QString m_brokenPath;
    QString m_problem;
    Outcome m_outcome = Outcome::NotKept;
    bool m_opened = false;
    bool m_opening = false;
    bool m_newer = false;
    bool m_writeFailing = false;
    bool m_reportedFailing = false;
    bool m_reportPending = false;
    bool m_diskFull = false;
    int m_transactionDepth = 0;
    std::unique_ptr<Private> m_private;
    // Marking a page of results asks for hundreds of ids at once: they are
    // answered from memory, and only a file name goes to the database. Ids
    // that are plain numbers, as the service's are, take a number's room.
    QSet<qint64> m_archivedNumbers;
    QSet<QString> m_archivedOthers;
    // Archive entries written in the open transaction, and those that a
    // failed one took with it, for the next transaction.
    std::vector<ArchiveEntry> m_archiveInTransaction;
    std::vector<ArchiveEntry> m_archiveUnwritten;
};
