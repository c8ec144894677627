#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The state of a download; its number is what a row stores.
enum class DownloadState { Waiting = 0, Paused = 1, Downloading = 2, Finished = 3, Error = 4, Canceled = 5 };

QString DownloadStatusText(DownloadState state);

// One download: its file name and the cells the queue keeps about it, as
// texts. Only the first four have a column.
struct DownloadRow
{
    QString fileName;
    QString status;
    QString size;
    QString progress;
    QString trackId;
    QString transcodingAddress;
    QString stateCode;
};

// The download list, which is the queue itself: rows keep the order in which
// they were added and each carries an id that outlives position changes.
class DownloadListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadListModel)

public:
    enum Column { FileName, Status, Size, Progress, ColumnCount };

    explicit DownloadListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const DownloadRow &row(int index) const { return m_rows.at(static_cast<std::size_t>(index)).cells; }
    quint64 rowId(int index) const { return m_rows.at(static_cast<std::size_t>(index)).id; }
    int positionOf(quint64 id) const;

    // The state that the row's code names, or -1 when the code is not one.
    int stateCode(int index) const;

    quint64 append(DownloadRow row);
    void remove(int index);
    void clear();

    // Each writer changes one cell; the status text and the state code are
    // always written together. Writing a cell its present text is no change.
    void setFileName(int index, const QString &fileName);
    void setState(int index, DownloadState state);
    void setSize(int index, const QString &size);
    void setProgress(int index, const QString &progress);

private:
    void setCell(int index, Column column, QString DownloadRow::*cell, const QString &text);

    struct Entry
    {
        quint64 id;
        DownloadRow cells;
    };
    std::vector<Entry> m_rows;
    quint64 m_nextId = 1;
};
