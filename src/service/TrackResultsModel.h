#pragma once

#include <QAbstractTableModel>
#include <QChar>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

#include "service/TrackTags.h"

class QLocale;
class TJSON;

// One track found by a search or an import, as the list shows it.
struct TrackResultRow
{
    QString id;
    QString title;
    QString description;
    QString duration; // "hh:nn:ss"
    QString genre;
    QString likes;
    QString date; // "dd/mm/yyyy hh:mm", local time
    QString artworkAddress;
    QString transcodingAddress;
    // What a download of the track writes into its file's tags.
    TrackTags tags;
};

// The characters that the user's locale puts between the parts of a date and
// of a time of day.
struct DateTimeSeparators
{
    QChar date = u'/';
    QChar time = u':';
};
DateTimeSeparators UserDateTimeSeparators(const QLocale &locale);

// "hh:nn:ss" of a duration in milliseconds: whole days and milliseconds are
// dropped, hours run 00 to 23.
QString TrackDurationText(int milliseconds, QChar timeSeparator);
// "dd/mm/yyyy hh:mm" in local time of an XML Schema date-time; empty text for
// empty text. Fails with EConvertError when the text is no such date-time.
QString TrackDateText(const QString &displayDate, DateTimeSeparators separators);
// The artwork address of the 500 x 500 picture: the first "-large.jpg", in any
// letter case, becomes "-t500x500.jpg".
QString TrackArtworkAddress(const QString &artworkUrl);

// The row of a track object of the service. Fails like the JSON reads when a
// member is missing or does not convert; no row is made then.
TrackResultRow MakeTrackResultRow(const TJSON &Track, const QString &TranscodingAddress, DateTimeSeparators separators);

// The list's order of two cell texts: code unit by code unit with only a to z
// folded to A to Z, so that the order never depends on the user's locale.
// Below 0, 0 or above 0.
int CompareResultTexts(QStringView a, QStringView b);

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

    // How two rows order: below 0, 0 or above 0.
    using Compare = std::function<int(const TrackResultRow &, const TrackResultRow &)>;

    const TrackResultRow &row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    void append(TrackResultRow row);
    // Places the row after every row that does not order behind it, so that
    // rows arriving into a sorted list keep that order and equal rows keep
    // their arrival order.
    void insertInOrder(TrackResultRow row, const Compare &compare);
    void clear();

    // Reorders the rows in place; selections and other persistent indexes
    // follow their rows. Equal rows keep their order.
    void sortBy(const Compare &compare);

    static QString cell(const TrackResultRow &row, Column column);
    // The list's comparison of two rows by one column, reversed when
    // descending.
    static int compare(const TrackResultRow &a, const TrackResultRow &b, Column column, bool descending);

private:
    std::vector<TrackResultRow> m_rows;
};
