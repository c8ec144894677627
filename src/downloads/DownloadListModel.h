#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/TrackTags.h"
#include "service/StreamKind.h"

// The state of a download; its number is the state code of the row.
enum class DownloadState { Waiting = 0, Paused = 1, Downloading = 2, Finished = 3, Error = 4, Canceled = 5 };

QString DownloadStatusText(DownloadState state);

// The words on a row's progress bar, "Downloading 45%", which a screen
// reader reads for the drawn cell.
QString DownloadProgressText(const QString &status, double percent);

// One download. The first four members are shown in the list's columns;
// the rest is what the queue keeps about the row's track and files.
struct DownloadRow
{
    QString fileName;
    DownloadState state = DownloadState::Waiting;
    // The size the transfer announced, or the bytes received when it
    // announced none; -1 until the transfer has begun.
    qint64 size = -1;
    int progress = 0;
    QString trackId;
    QString transcodingAddress;
    // What the transcoding delivers, and the file the row makes of it.
    StreamKind streamKind = StreamKind::ProgressiveMp3;
    AudioFileFormat fileFormat = AudioFileFormat::Mp3;
    // The track's length as listed, 0 when unknown: what a body can be.
    qint64 durationMs = 0;
    // What the finished file's tags say, as the track was listed when the
    // row was added.
    TrackTags tags;
    // Why the row stopped, for its tooltip; empty when it did not fail. A
    // finished row keeps here what went wrong with its tags.
    QString failure;
    // The work file holding the bytes of an unfinished transfer, kept while
    // the row is paused so that starting it again resumes.
    QString workFile;
    // For an HLS stream: how many of its segments the work file holds whole,
    // and their bytes. A crash can leave part of the next segment after
    // them: a resume cuts the work file back to these bytes.
    int segmentsDone = 0;
    qint64 segmentBytes = 0;
    // The file that the row's last finished transfer produced.
    QString finishedFile;
    // What the first answer for the work file's bytes said of them: its ETag,
    // else its Last-Modified (empty when it gave neither), and the size it
    // announced (-1: none). A resume asks for that same body.
    QByteArray validator;
    qint64 announcedSize = -1;
    // The work file holds the whole body (a pause while it was tagged, a
    // final name that could not be given): the row's next start only tags
    // and names it.
    bool bodyWhole = false;

    bool operator==(const DownloadRow &) const = default;
};

// The download list, which is the queue itself: rows keep the order in which
// they were added and each carries an id that outlives position changes;
// ids grow with the position, as a rule, so that a row is found by its id
// at once.
// The model formats the texts of the list; RawValueRole gives the values
// themselves (the state, the size in bytes, the percentage).
//
// A long list restored from the store holds most of its rows by their
// summary alone: the members that the list shows and that its scans read
// (file name, track id, state, size, progress, failure, whether a work file
// is named). The rest stays in the store until row() or a setter of one of
// those other members asks for the row whole; the loader then reads it, and
// the row stays whole from then on. Scans over the whole list read the
// members through the accessors below, which never load a row.
class DownloadListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadListModel)

public:
    enum Column { FileName, Status, Size, Progress, ColumnCount };
    enum Role { RawValueRole = Qt::UserRole };

    // A row to insert. With a load key, only its summary is kept: the rest
    // is read back through the loader under that key when the row is asked
    // for whole, so it must be there as the row is now.
    struct KeptRow
    {
        DownloadRow row;
        qint64 loadKey = 0;
    };
    // The rows stored under the keys, one for each in their order; none for
    // a row that cannot be read, which then goes on with its summary alone.
    using RowLoader = std::function<std::vector<std::optional<DownloadRow>>(const std::vector<qint64> &loadKeys)>;
    // How many rows one read of the loader asks for: a scan over the whole
    // list through row() reads it this many rows at a time.
    static constexpr int LoadBatch = 256;

    explicit DownloadListModel(QObject *parent = nullptr);
    ~DownloadListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The whole row, loaded first when only its summary is held, with the
    // rows after it that are held so too, up to LoadBatch. The reference
    // stays good until the row is removed, whatever else changes.
    const DownloadRow &row(int index) const;
    quint64 rowId(int index) const { return m_rows.at(static_cast<std::size_t>(index)).id; }
    int positionOf(quint64 id) const;
    // The row with that id, or null when it is no longer listed.
    const DownloadRow *find(quint64 id) const;

    // The summary's members, without loading the row.
    const QString &fileName(int index) const;
    const QString &trackId(int index) const;
    DownloadState state(int index) const;
    qint64 size(int index) const;
    int progress(int index) const;
    const QString &failure(int index) const;
    bool hasWorkFile(int index) const;
    // Kept as the rows change, for figures over the whole list without a
    // scan of it: how many rows are in the state, and the bytes still to
    // fetch of the rows that are neither finished, failed nor canceled
    // (size less the progress's share of it).
    int count(DownloadState state) const;
    qint64 bytesLeft() const { return m_bytesLeft; }
    // How many rows have this file name once both are lower-cased by the
    // user's locale (the default QLocale), and whether a row came from the
    // track with this id (exact text). Both are kept in an index as rows are
    // added, removed and renamed: a question costs the same in a list of a
    // million rows as in one of ten.
    int countFileName(const QString &fileName) const;
    bool hasTrackId(const QString &trackId) const;
    // Whether the row is held whole, or by its summary (and its load key).
    bool isWhole(int index) const;
    qint64 loadKey(int index) const;
    // Counts every change of the row but those of its size and progress,
    // signalled or not: the keeper tells from it what it has not written.
    quint32 revision(int index) const;

    void setRowLoader(RowLoader loader);
    // This many rows will come through insertKept ahead of the rows
    // appended meanwhile: ids are set aside for them, so that ids keep
    // growing with the position, and room is made for them at once.
    void expectRows(qint64 count);

    quint64 append(DownloadRow row);
    // Appends them in one insertion: a list of thousands restored at start
    // tells the views and the controllers once, not once per row.
    void appendAll(std::vector<DownloadRow> rows);
    // Inserts them at the position in one insertion; they take reserved ids
    // while there are any.
    void insertKept(int position, std::vector<KeptRow> rows);
    void remove(int index);
    void clear();

    // Writing a value the row already has is no change. Positions that name
    // no row are ignored.
    void setFileName(int index, const QString &fileName);
    void setState(int index, DownloadState state);
    void setSize(int index, qint64 size);
    void setProgress(int index, int percent);
    void setFailure(int index, const QString &failure);
    // A work file of an HLS stream holds this many whole segments, of these
    // bytes. A row without a work file has nothing to resume: its validator,
    // announced size and whole body go with it.
    void setWorkFile(int index, const QString &path, int segmentsDone = 0, qint64 segmentBytes = 0);
    void setResumeCheck(int index, const QByteArray &validator, qint64 announcedSize);
    // Unlike the other file members, a change of this one is signalled: a
    // row whose body became whole is kept so at once, and the next start
    // does not fetch it again.
    void setBodyWhole(int index, bool whole);
    void setFinishedFile(int index, const QString &path);

private:
    struct Summary
    {
        QString fileName;
        QString trackId;
        QString failure;
        qint64 size = -1;
        qint64 loadKey = 0;
        int progress = 0;
        DownloadState state = DownloadState::Waiting;
        bool hasWorkFile = false;
    };
    struct Entry
    {
        quint64 id = 0;
        quint32 revision = 0;
        // Null while the row is held by its summary.
        mutable std::unique_ptr<DownloadRow> cells;
        Summary summary;
    };

    Entry *entryAt(int index);
    // The whole row to change, loaded first when only its summary is held.
    DownloadRow *wholeAt(int index);
    void load(int index) const;
    void changed(int index, Column first, Column last);
    void account(const Entry &entry, int sign);
    void countName(const QString &fileName, int sign) const;
    void countRow(const QString &fileName, const QString &trackId, int sign) const;
    // The name index follows the default locale: made anew when it changed.
    void followLocale() const;
    void grow(std::size_t more);

    // A file name as the index keeps it: the row's own text (shared, not
    // copied) with the hash of its lower-cased form, so that growing the
    // index never lower-cases a name again.
    struct FoldedName
    {
        QString name;
        size_t hash = 0;

        bool operator==(const FoldedName &other) const;
        friend size_t qHash(const FoldedName &key, size_t seed) { return key.hash ^ seed; }
    };
    FoldedName folded(const QString &fileName) const;

    std::vector<Entry> m_rows;
    quint64 m_nextId = 1;
    // The next of the ids that expectRows set aside, and how many are left.
    quint64 m_reservedId = 0;
    qint64 m_reserved = 0;
    // Rows restored ahead of rows that were there before the restore began
    // have the larger ids: the ids are then looked through one by one.
    bool m_idsInOrder = true;
    RowLoader m_loader;
    std::array<int, static_cast<std::size_t>(DownloadState::Canceled) + 1> m_stateCounts{};
    qint64 m_bytesLeft = 0;
    // The rows by file name and by track id (numeric ones as numbers), each
    // with its count of rows.
    mutable QHash<FoldedName, int> m_fileNames;
    mutable QHash<qint64, int> m_numericTrackIds;
    mutable QHash<QString, int> m_otherTrackIds;
    mutable QLocale m_nameLocale;
};
