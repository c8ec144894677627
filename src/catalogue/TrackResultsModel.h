#pragma once

#include <QAbstractTableModel>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

#include "catalogue/Track.h"

class QLocale;

// The characters that the user's locale puts between the parts of a date and
// of a time of day.
struct DateTimeSeparators
{
    QChar date = u'/';
    QChar time = u':';
};
DateTimeSeparators UserDateTimeSeparators(const QLocale &locale);

// "hh:nn:ss" of a duration in milliseconds, milliseconds dropped; the hours
// run on past 23, so that a long set shows whole ("25:00:00").
QString TrackDurationText(qint64 milliseconds, QChar timeSeparator);
// "dd/mm/yyyy hh:mm" of a moment in local time; empty text for an invalid one.
QString TrackDateText(const QDateTime &date, DateTimeSeparators separators);

// The list's order of two cell texts: code unit by code unit with only a to z
// folded to A to Z, so that the order never depends on the user's locale.
// Below 0, 0 or above 0.
int CompareResultTexts(QStringView a, QStringView b);
// The order of two track ids: by their value when both are numbers (of any
// length), numbers before other text, other text as CompareResultTexts.
int CompareTrackIds(QStringView a, QStringView b);

// The results list. Rows are tracks; the texts the list shows are made here
// from their values, and the list sorts by the values themselves.
class TrackResultsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackResultsModel)

public:
    enum Column { Id, Title, Description, Duration, Genre, Likes, Date, ColumnCount };

    // Dates and durations are shown with the separators of the user's locale.
    explicit TrackResultsModel(QObject *parent = nullptr);

    void setSeparators(DateTimeSeparators separators);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How two rows order: below 0, 0 or above 0.
    using Compare = std::function<int(const Track &, const Track &)>;

    const Track &row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    void append(Track track);
    void append(const QList<Track> &tracks);
    // Places the row after every row that does not order behind it, so that
    // rows arriving into a sorted list keep that order and equal rows keep
    // their arrival order.
    void insertInOrder(Track track, const Compare &compare);
    void clear();

    // Reorders the rows in place; selections and other persistent indexes
    // follow their rows. Equal rows keep their order.
    void sortBy(const Compare &compare);

    // Which tracks were downloaded before: their rows carry a mark, and
    // their tooltips the file name. Without it no row is marked.
    struct Downloaded
    {
        std::function<bool(const QString &trackId)> contains;
        std::function<QString(const QString &trackId)> fileName;
    };
    void setDownloaded(Downloaded downloaded);
    bool isDownloaded(int index) const;
    // The track has just been downloaded: its rows take the mark.
    void markDownloaded(const QString &trackId);

    // The text the list shows in that cell, line breaks and all.
    QString cell(const Track &track, Column column) const;
    // The list's comparison of two rows by one column, reversed when
    // descending: the id, duration, likes and date by value, the other
    // columns by their text.
    static int compare(const Track &a, const Track &b, Column column, bool descending);

private:
    std::vector<Track> m_rows;
    DateTimeSeparators m_separators;
    Downloaded m_downloaded;
};
