#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// One track found by a search or an import, as the list shows it.
struct TrackResultRow
{
    QString id;
    QString title;
    QString description;
    QString duration;  // "hh:nn:ss"
    QString genre;
    QString likes;
    QString date;      // "dd/mm/yyyy hh:mm", local time
    QString artworkAddress;
    QString transcodingAddress;
};

// The results list: rows are only ever made whole, and the last two facts
// of a row have no column.
class TrackResultsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackResultsModel)

public:
    enum Column { Id, Title, Description, Duration, Genre, Likes, Date, ColumnCount };

    explicit TrackResultsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TrackResultRow &row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    void append(TrackResultRow row);
    void clear();

    static QString cell(const TrackResultRow &row, Column column);

private:
    std::vector<TrackResultRow> m_rows;
};
