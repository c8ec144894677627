/*
 * Turns a track's JSON object into a row of display texts and holds such rows as a table model.
 * MakeTrackResultRow() does the formatting once, so data() and the comparisons only read finished
 * texts. Rows come in at the end through append() or in sorted position through insertInOrder(),
 * and sortBy() rearranges what is there. Each change of m_rows is wrapped in the model's begin and
 * end calls or its layout signals, which attached views need to stay in step.
 */
#include "service/TrackResultsModel.h"

#include "json/JSONFormatSettings.h"
#include "json/TJSON.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MSecsPerDay = 86400000;

QString twoDigits(qint64 value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

// The first character between two fields of a date or time format, skipping
// quoted text; fallback when the format has no such character.
QChar formatSeparator(const QString &format, QChar fallback)
{
    // Only a character after the first field letter counts, and spaces are passed over:
    // "dd/MM/yyyy" gives "/", "d. M. yyyy" gives ".".
    bool quoted = false;
    bool afterField = false;
    for (const QChar c : format) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c.isLetter())
            afterField = true;
        else if (afterField && !c.isSpace())
            return c;
    }
    return fallback;
}

ushort asciiUpper(QChar c)
{
    // Folds only a to z, so the order of the results is the same under every locale.
    const ushort code = c.unicode();
    return code >= u'a' && code <= u'z' ? static_cast<ushort>(code - (u'a' - u'A')) : code;
}

} // namespace

DateTimeSeparators UserDateTimeSeparators(const QLocale &locale)
{
    return {formatSeparator(locale.dateFormat(QLocale::ShortFormat), u'/'),
            formatSeparator(locale.timeFormat(QLocale::ShortFormat), u':')};
}

QString TrackDurationText(int milliseconds, QChar timeSeparator)
{
    // A negative count reads like its size: what is past the whole days.
    const qint64 seconds = (std::abs(static_cast<qint64>(milliseconds)) % MSecsPerDay) / 1000;
    // For 3725000 ms there are 3725 seconds: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5, so
    // with ":" the text is "01:02:05".
    return twoDigits(seconds / 3600) + timeSeparator + twoDigits(seconds / 60 % 60) + timeSeparator
        + twoDigits(seconds % 60);
}

QString TrackDateText(const QString &displayDate, DateTimeSeparators separators)
{
    if (displayDate.isEmpty())
        return {};
    // Days since 30 December 1899; before that day the fraction still counts
    // forward from midnight, so it is taken apart from the whole days.
    const double days = XMLTimeToDateTime(displayDate);
    qint64 wholeDays = 0;
    qint64 msecsOfDay = 0;
    if (days >= 0) {
        // Rounded to milliseconds before the split, so that a fraction a hair short of midnight
        // carries into the next day. 45000.75 gives day 45000, which is 15 March 2023, and
        // 64800000 ms, which is 18:00.
        const auto total = static_cast<qint64>(std::llround(days * double(MSecsPerDay)));
        wholeDays = total / MSecsPerDay;
        msecsOfDay = total % MSecsPerDay;
    } else {
        // -1.25 has the whole part -1, which is 29 December 1899, and the fraction 0.25, which is
        // 06:00. std::floor would land one day too early.
        const double whole = std::ceil(days);
        wholeDays = static_cast<qint64>(whole);
        // Capped at the day's last millisecond, since a fraction rounded up to a full day would
        // print as 24:00.
        msecsOfDay = std::min<qint64>(std::llround((whole - days) * double(MSecsPerDay)), MSecsPerDay - 1);
    }
    const QDate date = QDate(1899, 12, 30).addDays(wholeDays);
    const qint64 minutes = msecsOfDay / 60000;
    return twoDigits(date.day()) + separators.date + twoDigits(date.month()) + separators.date
        + u"%1"_s.arg(date.year(), 4, 10, QLatin1Char('0')) + u' ' + twoDigits(minutes / 60) + separators.time
        + twoDigits(minutes % 60);
}

QString TrackArtworkAddress(const QString &artworkUrl)
{
    QString address = artworkUrl;
    const QString large = u"-large.jpg"_s;
    // Only the first match is replaced, in whatever case it is written; an address without one is
    // returned unchanged.
    if (const qsizetype at = address.indexOf(large, 0, Qt::CaseInsensitive); at >= 0)
        address.replace(at, large.size(), u"-t500x500.jpg"_s);
    return address;
}

TrackResultRow MakeTrackResultRow(const TJSON &Track, const QString &TranscodingAddress, DateTimeSeparators separators)
{
    const TJSONItems &items = Track.Items();
    TrackResultRow row;
    row.id = items[u"id"].AsString();
    row.title = items[u"title"].AsString();
    row.description = items[u"description"].AsString();
    row.duration = TrackDurationText(items[u"duration"].AsInteger(), separators.time);
    row.genre = items[u"genre"].AsString();
    row.likes = items[u"likes_count"].AsString();
    row.date = TrackDateText(items[u"display_date"].AsString(), separators);
    row.artworkAddress = TrackArtworkAddress(items[u"artwork_url"].AsString());
    row.transcodingAddress = TranscodingAddress;
    row.tags = MakeTrackTags(Track);
    return row;
}

int CompareResultTexts(QStringView a, QStringView b)
{
    // ASCII letters are compared without case and digits as characters, so "10" comes before "9".
    // When one text begins with the other, the shorter comes first.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = int(asciiUpper(a[i])) - int(asciiUpper(b[i]));
        if (difference != 0)
            return difference;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

TrackResultsModel::TrackResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TrackResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TrackResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TrackResultsModel::cell(const TrackResultRow &row, Column column)
{
    switch (column) {
    case Id: return row.id;
    case Title: return row.title;
    case Description: return row.description;
    case Duration: return row.duration;
    case Genre: return row.genre;
    case Likes: return row.likes;
    case Date: return row.date;
    case ColumnCount: break;
    }
    return {};
}

int TrackResultsModel::compare(const TrackResultRow &a, const TrackResultRow &b, Column column, bool descending)
{
    const int order = CompareResultTexts(cell(a, column), cell(b, column));
    // Negating is enough: the result is a character difference or -1, 0 or 1, far from overflow,
    // and equal cells stay 0 in both directions.
    return descending ? -order : order;
}

QVariant TrackResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QString text = cell(m_rows[static_cast<std::size_t>(index.row())], static_cast<Column>(index.column()));
    if (role == Qt::ToolTipRole)
        return text;
    // Each result stays on one line of the list; the tooltip keeps the text
    // as it came, line breaks and all.
    QString line = text;
    for (QChar &c : line) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

QVariant TrackResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Id: return tr("ID:");
    case Title: return tr("Title:");
    case Description: return tr("Description:");
    case Duration: return tr("Duration:");
    case Genre: return tr("Genre:");
    case Likes: return tr("Likes:");
    case Date: return tr("Date:");
    default: return {};
    }
}

void TrackResultsModel::append(TrackResultRow row)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void TrackResultsModel::insertInOrder(TrackResultRow row, const Compare &compare)
{
    // m_rows must already be sorted by the same compare. upper_bound puts the row behind its
    // equals, as append() and a stable sort would: 2 goes into 1, 2, 2, 3 at index 3.
    const auto place =
        std::upper_bound(m_rows.begin(), m_rows.end(), row,
                         [&compare](const TrackResultRow &a, const TrackResultRow &b) { return compare(a, b) < 0; });
    const int at = static_cast<int>(place - m_rows.begin());
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    endInsertRows();
}

void TrackResultsModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TrackResultsModel::sortBy(const Compare &compare)
{
    // Has to come before the rows move, because views save their places as persistent indexes on
    // this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers instead of rows, so that it is known where each row went. Rows C, A, B
    // give the order 1, 2, 0 and, turned round in the loop below, newPlace 2, 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(m_rows[std::size_t(a)], m_rows[std::size_t(b)]) < 0; });

    std::vector<int> newPlace(order.size());
    std::vector<TrackResultRow> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        newPlace[std::size_t(order[place])] = static_cast<int>(place);
        sorted.push_back(std::move(m_rows[std::size_t(order[place])]));
    }
    m_rows = std::move(sorted);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // The persistent indexes still hold old row numbers, which newPlace translates; otherwise a
    // selection would keep its number and show another track. The "this->" is needed because the
    // loop variable hides index().
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? this->index(newPlace[std::size_t(index.row())], index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
