/*
 * Keeps a table of tracks and turns each into cell text, tooltips and an order between rows.
 * data() takes a field's text from cell(), which relies on the locale, separators and audio format
 * held by the model, and then adapts it to the role. compare() orders tracks by their underlying
 * values, not by the text shown. Sorting and ordered insertion use a comparison the caller passes
 * in, and insertion expects rows already ordered by it. Changing the locale, the format or the
 * downloaded lookup moves no row, so a new order needs another sort.
 */
#include "catalogue/TrackResultsModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString twoDigits(qint64 value)
{
    // The width of 2 is a minimum: 7 gives "07", while 123 stays "123".
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

// The first character between two fields of a date or time format, skipping
// quoted text; fallback when the format has no such character.
QChar formatSeparator(const QString &format, QChar fallback)
{
    bool quoted = false;
    bool afterField = false;
    for (const QChar c : format) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        // In "dd.MM.yy" the first d sets afterField and the dot is returned; punctuation ahead of
        // the first field is passed over.
        if (c.isLetter())
            afterField = true;
        else if (afterField && !c.isSpace())
            return c;
    }
    return fallback;
}

ushort asciiUpper(QChar c)
{
    const ushort code = c.unicode();
    // Only a to z are folded, so the result does not depend on the locale and an accented letter
    // keeps its own code.
    return code >= u'a' && code <= u'z' ? static_cast<ushort>(code - (u'a' - u'A')) : code;
}

bool isNumber(QStringView text)
{
    // Empty text is no number, and digits of other scripts do not count.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

template<typename T>
int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// A track without a stream to save first, then by the kind of file, its
// rate, and a converted stream after one saved as it comes.
int compareFormats(const Track &a, const Track &b, AudioFormat format)
{
    const std::optional<ChosenStream> x = a.stream.chosen(format);
    const std::optional<ChosenStream> y = b.stream.chosen(format);
    // Neither stream gives 0; if only b has one, 0 - 1 puts a first.
    if (!x || !y)
        return int(x.has_value()) - int(y.has_value());
    const auto converted = [](const ChosenStream &chosen) { return FileFormatOf(chosen.kind) != chosen.fileFormat; };
    if (const int order = compareValues(x->fileFormat, y->fileFormat); order != 0)
        return order;
    if (const int order = compareValues(BitRateKbps(x->kind), BitRateKbps(y->kind)); order != 0)
        return order;
    return compareValues(converted(*x), converted(*y));
}

QString codecText(StreamKind kind)
{
    const QString codec = CodecOf(kind) == AudioCodec::Aac ? u"AAC"_s : u"MP3"_s;
    return codec + u' ' + QString::number(BitRateKbps(kind));
}

// An absent date orders before every date.
int compareDates(const QDateTime &a, const QDateTime &b)
{
    // Two absent dates are equal; valid ones compare as instants, whatever time zone each carries.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    return compareValues(a.toMSecsSinceEpoch(), b.toMSecsSinceEpoch());
}

} // namespace

DateTimeSeparators UserDateTimeSeparators(const QLocale &locale)
{
    return {formatSeparator(locale.dateFormat(QLocale::ShortFormat), u'/'),
            formatSeparator(locale.timeFormat(QLocale::ShortFormat), u':')};
}

// Parts of a second are dropped: 3725999 ms is 3725 s and reads 01, 02 and 05. Hours do not wrap
// into days. Dividing before negating keeps even the lowest qint64 from overflowing.
QString TrackDurationText(qint64 milliseconds, QChar timeSeparator)
{
    // A negative count reads like its size.
    const qint64 seconds = (milliseconds < 0 ? -(milliseconds / 1000) : milliseconds / 1000);
    return twoDigits(seconds / 3600) + timeSeparator + twoDigits(seconds / 60 % 60) + timeSeparator
        + twoDigits(seconds % 60);
}

QString TrackDateText(const QDateTime &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    // The day shown is the user's local one, which can differ from the day in the date's own time
    // zone.
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString TrackFormatText(const Track &track, AudioFormat format)
{
    const std::optional<ChosenStream> chosen = track.stream.chosen(format);
    if (!chosen)
        return {};
    if (FileFormatOf(chosen->kind) == chosen->fileFormat)
        return codecText(chosen->kind);
    // Only AAC is converted, and only into an MP3.
    return QCoreApplication::translate("TrackResultsModel", "MP3 (from %1)").arg(codecText(chosen->kind));
}

int CompareResultTexts(QStringView a, QStringView b)
{
    // Over the shared length the first differing character decides; after that the shorter text
    // comes first, so "ab" precedes "ABC". Callers may rely on the sign alone, not on the size of
    // the result.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = int(asciiUpper(a[i])) - int(asciiUpper(b[i]));
        if (difference != 0)
            return difference;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareTrackIds(QStringView a, QStringView b)
{
    const bool aNumber = isNumber(a);
    const bool bNumber = isNumber(b);
    // Numeric ids come before all others, which keeps the order consistent when both sorts are
    // mixed.
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    if (!aNumber)
        return CompareResultTexts(a, b);
    // Digits are compared as text, so an id of any length works without overflow. The last digit
    // is kept: "007" becomes "7" and "000" becomes "0", and thus "07" equals "7".
    const auto significant = [](QStringView digits) {
        while (digits.size() > 1 && digits.front() == u'0')
            digits = digits.sliced(1);
        return digits;
    };
    // "10" against "9" is decided by length, 2 over 1, where plain text order would put "10"
    // first.
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    // Of two numbers without leading zeros the longer is the larger; of two
    // as long, the first differing digit says.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return CompareResultTexts(x, y);
}

TrackResultsModel::TrackResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    setLocale(QLocale());
}

void TrackResultsModel::setLocale(const QLocale &locale)
{
    m_locale = locale;
    m_separators = UserDateTimeSeparators(locale);
    // The collator ranks the text columns in compare(), so it has to follow the locale too.
    m_collator = QCollator(locale);
    refreshColumns(Duration, Date);
}

void TrackResultsModel::setAudioFormat(AudioFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    refreshColumns(Format, Format);
}

void TrackResultsModel::refreshColumns(Column first, Column last)
{
    // Without rows the last index would be row -1, which is no valid cell to report.
    if (!m_rows.empty())
        emit dataChanged(index(0, first), index(rowCount() - 1, last), {Qt::DisplayRole, Qt::ToolTipRole});
}

int TrackResultsModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children, so a valid parent has to report none in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TrackResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TrackResultsModel::cell(const Track &track, Column column) const
{
    switch (column) {
    case Id: return track.id;
    case Position: return track.setPosition > 0 ? m_locale.toString(track.setPosition) : QString();
    case Artist: return track.user;
    case Title: return track.title;
    case Description: return track.description;
    case Duration: return TrackDurationText(track.durationMs, m_separators.time);
    case Genre: return track.genre;
    // A negative count shows as blank, while a real zero shows as 0; compare() ranks the blank
    // ones below zero.
    case Likes: return track.likes < 0 ? QString() : QString::number(track.likes);
    case Date: return TrackDateText(track.displayDate, m_locale);
    case Format: return TrackFormatText(track, m_format);
    case ColumnCount: break;
    }
    return {};
}

int TrackResultsModel::compare(const Track &a, const Track &b, Column column, bool descending) const
{
    int order = 0;
    switch (column) {
    case Id: order = CompareTrackIds(a.id, b.id); break;
    case Position: order = compareValues(a.setPosition, b.setPosition); break;
    case Artist: order = m_collator.compare(a.user, b.user); break;
    case Title: order = m_collator.compare(a.title, b.title); break;
    case Description: order = m_collator.compare(a.description, b.description); break;
    case Duration: order = compareValues(a.durationMs, b.durationMs); break;
    case Genre: order = m_collator.compare(a.genre, b.genre); break;
    case Likes: order = compareValues(a.likes, b.likes); break;
    case Date: order = compareDates(a.displayDate, b.displayDate); break;
    case Format: order = compareFormats(a, b, m_format); break;
    case ColumnCount: break;
    }
    // Equal tracks give 0 in either direction, so a stable sort leaves ties in their present
    // order.
    return descending ? -order : order;
}

QVariant TrackResultsModel::data(const QModelIndex &index, int role) const
{
    // The row is used unchecked below, so an index that is invalid, out of range or from another
    // model has to stop here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const Track &track = m_rows[static_cast<std::size_t>(index.row())];
    const QString text = cell(track, static_cast<Column>(index.column()));
    // The mark stands before the id; the id's order and the cell's text
    // stay the track's own.
    if (index.column() == Id && isDownloaded(index.row())) {
        if (role == Qt::DisplayRole)
            return u"\u2713 "_s + text;
        // The file name lookup is optional; without it, or when it returns nothing, the tooltip
        // falls back to the shorter text.
        const QString name = m_downloaded.fileName ? m_downloaded.fileName(track.id) : QString();
        return name.isEmpty() ? tr("Downloaded before") : tr("Downloaded before as %1").arg(name);
    }
    if (role == Qt::ToolTipRole)
        return text;
    // Each result stays on one line of the list; the tooltip keeps the text
    // as it came, line breaks and all.
    QString line = text;
    // Characters are replaced one for one, so a CR LF pair becomes two spaces.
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
    case Position: return tr("#");
    case Artist: return tr("Artist:");
    case Title: return tr("Title:");
    case Description: return tr("Description:");
    case Duration: return tr("Duration:");
    case Genre: return tr("Genre:");
    case Likes: return tr("Likes:");
    case Date: return tr("Date:");
    case Format: return tr("Format:");
    default: return {};
    }
}

void TrackResultsModel::append(Track track)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(track));
    endInsertRows();
}

void TrackResultsModel::append(const QList<Track> &tracks)
{
    // An empty list would give a last row before the first, which beginInsertRows does not accept.
    if (tracks.isEmpty())
        return;
    const int at = rowCount();
    // The last row is inclusive: 3 tracks added to 5 rows announce rows 5 to 7.
    beginInsertRows({}, at, at + static_cast<int>(tracks.size()) - 1);
    m_rows.insert(m_rows.end(), tracks.begin(), tracks.end());
    endInsertRows();
}

void TrackResultsModel::insertInOrder(Track track, const Compare &compare)
{
    // upper_bound places the track after its equals: with ranks 1, 2, 2, 3 a new 2 lands at row 3.
    // Rows ordered by another comparison would make the place meaningless.
    const auto place = std::upper_bound(m_rows.begin(), m_rows.end(), track,
                                        [&compare](const Track &a, const Track &b) { return compare(a, b) < 0; });
    const int at = static_cast<int>(place - m_rows.begin());
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, std::move(track));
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
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Row numbers are sorted instead of tracks, so each track's old row stays known for the
    // persistent indexes.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(m_rows[std::size_t(a)], m_rows[std::size_t(b)]) < 0; });

    // The inverse of order: if order is 2, 0, 1, newPlace is 1, 2, 0, so old row 0 is now row 1.
    // Each old row occurs once, so no track is moved from twice.
    std::vector<int> newPlace(order.size());
    std::vector<Track> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        newPlace[std::size_t(order[place])] = static_cast<int>(place);
        sorted.push_back(std::move(m_rows[std::size_t(order[place])]));
    }
    m_rows = std::move(sorted);

    // Persistent indexes, such as those behind a selection, must follow their tracks. They are
    // read after layoutAboutToBeChanged, when views may have added theirs, and replaced before
    // layoutChanged. Both lists have to match entry for entry, so an invalid index is passed
    // through.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? this->index(newPlace[std::size_t(index.row())], index.column()) : index);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TrackResultsModel::setDownloaded(Downloaded downloaded)
{
    m_downloaded = std::move(downloaded);
    if (rowCount() > 0)
        emit dataChanged(index(0, Id), index(rowCount() - 1, Id), {Qt::DisplayRole, Qt::ToolTipRole});
}

bool TrackResultsModel::isDownloaded(int index) const
{
    // The order of the tests matters: an unset lookup is not called, and the row is checked before
    // it is used.
    return m_downloaded.contains && index >= 0 && index < rowCount()
        && m_downloaded.contains(m_rows[static_cast<std::size_t>(index)].id);
}

// Nothing is stored here: the mark comes from the lookup when a view asks again, so the lookup
// must know the id by then. The loop runs on after a match because a track can have several rows.
void TrackResultsModel::markDownloaded(const QString &trackId)
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].id == trackId)
            emit dataChanged(index(i, Id), index(i, Id), {Qt::DisplayRole, Qt::ToolTipRole});
}
