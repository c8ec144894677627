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

// The per-user database that keeps the download list across restarts, and
// the archive of every track ever finished, which outlives the list: one
// SQLite file in WAL mode, written in transactions.
//
// A file that cannot be read as this program's store (not a database,
// damaged, or made by a newer version) is moved aside under a dated
// ".broken" name and a new store begins; it is never written over. When the
// folder cannot be written, the store keeps nothing and says so: the list
// then lives only as long as the program.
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

    // The version that this program writes; a file of a lower one is
    // brought up to it when opened.
    static constexpr int SchemaVersion = 6;

    // Where the store lives: the user's application data folder.
    static QString defaultPath();

    explicit DownloadStore(QString path, QObject *parent = nullptr);
    ~DownloadStore() override;

    // Opens the file, making it or bringing its schema up to date; once.
    Outcome open();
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

    // The writes below are one transaction each unless a Transaction is
    // open, which then holds them all. They return false, and report
    // writeFailed once, when the database refuses them.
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
    bool updateProgress(qint64 key, qint64 size, int progress);
    bool movePlace(qint64 key, qint64 place);
    bool removeRow(qint64 key);
    bool removeAllRows();

    // The archive of finished tracks, by track id. A track finished again
    // takes its newest file name and time.
    bool archive(const QString &trackId, const QString &fileName, const QDateTime &finished);
    bool contains(const QString &trackId) const { return m_archived.contains(trackId); }
    // Of the ids given, those already in the archive.
    QSet<QString> archivedAmong(const QStringList &trackIds) const;
    // The file name under which the track was last finished, or empty text.
    QString archivedFileName(const QString &trackId);
    QDateTime archivedTime(const QString &trackId);
    qsizetype archiveSize() const { return m_archived.size(); }

signals:
    // A track entered the archive (in memory at least).
    void archived(const QString &trackId);
    // A write failed after the store had opened (a full disk, a file taken
    // away): the list goes on in memory. Emitted once.
    void writeFailed(const QString &text);

private:
    struct Private;

    bool openDatabase(QString *problem, bool *notOurs);
    void closeDatabase();
    bool moveAside();
    bool begin();
    bool end(bool commit);
    bool failed(const QString &what);
    std::optional<std::pair<QString, QDateTime>> archivedEntry(const QString &trackId);

    QString m_path;
    QString m_connection;
    QString m_brokenPath;
    QString m_problem;
    Outcome m_outcome = Outcome::NotKept;
    bool m_opened = false;
    bool m_newer = false;
    bool m_reportedFailure = false;
    int m_transactionDepth = 0;
    std::unique_ptr<Private> m_private;
    // Marking a page of results asks for hundreds of ids at once: they are
    // answered from memory, and only a file name goes to the database.
    QSet<QString> m_archived;
};
