#pragma once

#include <QAbstractTableModel>
#include <QChar>
#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

#include "catalogue/Track.h"
#include "settings/AudioFormat.h"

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
// A moment in local time, in the locale's short date and time formats;
// empty text for an invalid one.
QString TrackDateText(const QDateTime &date, const QLocale &locale);
// What a download of the track fetches under the format setting, as the
// list shows it: "MP3 128", "AAC 160", or the file a conversion makes,
// "MP3 (from AAC 160)"; empty when the track offers nothing to save.
QString TrackFormatText(const Track &track, AudioFormat format);

// The list's order of two cell texts: code unit by code unit with only a to z
// folded to A to Z, so that the order never depends on the user's locale.
// Below 0, 0 or above 0.
int CompareResultTexts(QStringView a, QStringView b);
// The order of two track ids: by their value when both are numbers (of any
// length), numbers before other text, other text as CompareResultTexts.
int CompareTrackIds(QStringView a, QStringView b);

// The results list. Rows are tracks; the texts the list shows are made here
// from their values, and the list sorts by the values themselves: numbers
// and dates by value, words by the user's collation.
class TrackResultsModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackResultsModel)

public:
    // Position is the track's place in the playlist or album it was listed
    // from; Format what a download of it saves under the format setting.
    enum Column { Id, Position, Artist, Title, Description, Duration, Genre, Likes, Date, Format, ColumnCount };

    // Dates, durations and the order of words follow the user's locale.
    explicit TrackResultsModel(QObject *parent = nullptr);

    void setLocale(const QLocale &locale);
    // The format setting that the Format column shows the choice of.
    void setAudioFormat(AudioFormat format);
    AudioFormat audioFormat() const { return m_format; }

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
    // descending: the id, place, duration, likes, date and format by value,
    // the words by the locale's collation.
    int compare(const Track &a, const Track &b, Column column, bool descending) const;

private:
    void refreshColumns(Column first, Column last);

    std::vector<Track> m_rows;
    QLocale m_locale;
    DateTimeSeparators m_separators;
    QCollator m_collator;
    AudioFormat m_format = AudioFormat::Mp3First;
    Downloaded m_downloaded;
};
