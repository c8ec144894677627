#pragma once

#include <QAbstractTableModel>
#include <QString>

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
// they were added and each carries an id that outlives position changes.
// The model formats the texts of the list; RawValueRole gives the values
// themselves (the state, the size in bytes, the percentage).
class DownloadListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadListModel)

public:
    enum Column { FileName, Status, Size, Progress, ColumnCount };
    enum Role { RawValueRole = Qt::UserRole };

    explicit DownloadListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const DownloadRow &row(int index) const { return m_rows.at(static_cast<std::size_t>(index)).cells; }
    quint64 rowId(int index) const { return m_rows.at(static_cast<std::size_t>(index)).id; }
    int positionOf(quint64 id) const;
    // The row with that id, or null when it is no longer listed.
    const DownloadRow *find(quint64 id) const;
    DownloadState state(int index) const { return row(index).state; }

    quint64 append(DownloadRow row);
    // Appends them in one insertion: a list of thousands restored at start
    // tells the views and the controllers once, not once per row.
    void appendAll(std::vector<DownloadRow> rows);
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
    DownloadRow *cellsAt(int index);
    void changed(int index, Column first, Column last);

    struct Entry
    {
        quint64 id;
        DownloadRow cells;
    };
    std::vector<Entry> m_rows;
    quint64 m_nextId = 1;
};
