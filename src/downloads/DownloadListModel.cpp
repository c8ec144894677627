#include "downloads/DownloadListModel.h"

#include "format/ByteStringFormat.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

// The switch has no default, so that a compiler can warn when a new state lacks a text; a number
// outside the enum falls through to an empty string. The context is spelled out because a free
// function has no tr() of the model.
QString DownloadStatusText(DownloadState state)
{
    switch (state) {
    case DownloadState::Waiting: return QCoreApplication::translate("DownloadListModel", "Waiting");
    case DownloadState::Paused: return QCoreApplication::translate("DownloadListModel", "Paused");
    case DownloadState::Downloading: return QCoreApplication::translate("DownloadListModel", "Downloading");
    case DownloadState::Finished: return QCoreApplication::translate("DownloadListModel", "Finished!");
    case DownloadState::Error: return QCoreApplication::translate("DownloadListModel", "Error!");
    case DownloadState::Canceled: return QCoreApplication::translate("DownloadListModel", "Canceled");
    }
    return {};
}

DownloadListModel::DownloadListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DownloadListModel::~DownloadListModel() = default;

// The table is flat: a valid parent is a cell, and cells have no children.
int DownloadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DownloadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The percentage is rounded to a whole number: 45.6 gives "46%".
QString DownloadProgressText(const QString &status, double percent)
{
    return status + u' ' + QString::number(percent, 'f', 0) + u'%';
}

QVariant DownloadListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = index.row();
    const auto column = static_cast<Column>(index.column());
    if (role == RawValueRole) {
        switch (column) {
        case FileName: return fileName(at);
        case Status: return static_cast<int>(state(at));
        case Size: return size(at);
        case Progress: return progress(at);
        case ColumnCount: break;
        }
        return {};
    }
    // A screen reader reads the drawn bar's words, not the bare number.
    if (role == Qt::AccessibleTextRole && column == Progress)
        return DownloadProgressText(DownloadStatusText(state(at)), progress(at));
    if (role == Qt::ToolTipRole && !failure(at).isEmpty())
        return failure(at);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (column) {
    case FileName: return fileName(at);
    case Status: return DownloadStatusText(state(at));
    case Size: return size(at) < 0 ? tr("N/A") : FormatByteString(static_cast<quint64>(size(at)), bsfDefault);
    case Progress: return QString::number(progress(at));
    case ColumnCount: break;
    }
    return {};
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileName: return tr("Filename:");
    case Status: return tr("Status:");
    case Size: return tr("Size:");
    case Progress: return tr("Progress:");
    default: return {};
    }
}

const DownloadRow &DownloadListModel::row(int index) const
{
    const Entry &entry = m_rows.at(static_cast<std::size_t>(index));
    if (!entry.cells)
        load(index);
    return *entry.cells;
}

void DownloadListModel::load(int index) const
{
    std::vector<std::size_t> positions;
    std::vector<qint64> keys;
    for (auto at = static_cast<std::size_t>(index); at < m_rows.size() && keys.size() < LoadBatch; ++at) {
        if (!m_rows[at].cells) {
            positions.push_back(at);
            keys.push_back(m_rows[at].summary.loadKey);
        }
    }
    std::vector<std::optional<DownloadRow>> read =
        m_loader ? m_loader(keys) : std::vector<std::optional<DownloadRow>>();
    read.resize(keys.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Entry &entry = const_cast<Entry &>(m_rows[positions[i]]);
        if (!read[i])
            qWarning("Download list: row %lld could not be read back; it goes on with what the list shows",
                     static_cast<long long>(entry.summary.loadKey));
        auto cells = std::make_unique<DownloadRow>(std::move(read[i]).value_or(DownloadRow()));
        // The summary is what the list shows, and what the keeper wrote last.
        Summary &summary = entry.summary;
        cells->fileName = std::move(summary.fileName);
        cells->trackId = std::move(summary.trackId);
        cells->failure = std::move(summary.failure);
        cells->size = summary.size;
        cells->progress = summary.progress;
        cells->state = summary.state;
        entry.cells = std::move(cells);
        summary = Summary{};
    }
}

int DownloadListModel::positionOf(quint64 id) const
{
    const auto found = m_idsInOrder
        ? std::lower_bound(m_rows.begin(), m_rows.end(), id,
                           [](const Entry &e, quint64 wanted) { return e.id < wanted; })
        : std::find_if(m_rows.begin(), m_rows.end(), [id](const Entry &e) { return e.id == id; });
    return found == m_rows.end() || found->id != id ? -1 : static_cast<int>(found - m_rows.begin());
}

// The pointer leads into the vector, so it must not be kept across an insertion, a removal or a
// pass through the event loop that may cause one.
const DownloadRow *DownloadListModel::find(quint64 id) const
{
    const int position = positionOf(id);
    return position < 0 ? nullptr : &row(position);
}

const QString &DownloadListModel::fileName(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? e.cells->fileName : e.summary.fileName;
}

const QString &DownloadListModel::trackId(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? e.cells->trackId : e.summary.trackId;
}

DownloadState DownloadListModel::state(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? e.cells->state : e.summary.state;
}

qint64 DownloadListModel::size(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? e.cells->size : e.summary.size;
}

int DownloadListModel::progress(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? e.cells->progress : e.summary.progress;
}

const QString &DownloadListModel::failure(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? e.cells->failure : e.summary.failure;
}

bool DownloadListModel::hasWorkFile(int index) const
{
    const Entry &e = m_rows.at(static_cast<std::size_t>(index));
    return e.cells ? !e.cells->workFile.isEmpty() : e.summary.hasWorkFile;
}

bool DownloadListModel::isWhole(int index) const
{
    return m_rows.at(static_cast<std::size_t>(index)).cells != nullptr;
}

qint64 DownloadListModel::loadKey(int index) const
{
    return m_rows.at(static_cast<std::size_t>(index)).summary.loadKey;
}

quint32 DownloadListModel::revision(int index) const
{
    return m_rows.at(static_cast<std::size_t>(index)).revision;
}

void DownloadListModel::setRowLoader(RowLoader loader)
{
    m_loader = std::move(loader);
}

void DownloadListModel::expectRows(qint64 count)
{
    m_reservedId = m_nextId;
    m_reserved = std::max<qint64>(count, 0);
    m_nextId += static_cast<quint64>(m_reserved);
    m_rows.reserve(m_rows.size() + static_cast<std::size_t>(m_reserved));
    // Grown now, while they are small, rather than by doubling part by part:
    // the last doubling of a million names would hold the loop for tens of
    // milliseconds.
    const auto indexed = static_cast<qsizetype>(m_rows.size()) + m_reserved;
    if (indexed > m_fileNames.capacity())
        m_fileNames.reserve(indexed);
    if (indexed > m_numericTrackIds.capacity())
        m_numericTrackIds.reserve(indexed);
}

namespace {

// What a row has still to fetch, by its size and progress: nothing once it
// finished, failed or was canceled.
qint64 bytesLeftOf(DownloadState state, qint64 size, int progress)
{
    const bool queued =
        state == DownloadState::Waiting || state == DownloadState::Paused || state == DownloadState::Downloading;
    return queued && size > 0 ? size - size * progress / 100 : 0;
}

} // namespace

int DownloadListModel::count(DownloadState state) const
{
    return m_stateCounts[static_cast<std::size_t>(state)];
}

void DownloadListModel::account(const Entry &entry, int sign)
{
    const DownloadState state = entry.cells ? entry.cells->state : entry.summary.state;
    const qint64 size = entry.cells ? entry.cells->size : entry.summary.size;
    const int progress = entry.cells ? entry.cells->progress : entry.summary.progress;
    m_stateCounts[static_cast<std::size_t>(state)] += sign;
    m_bytesLeft += sign * bytesLeftOf(state, size, progress);
}

bool DownloadListModel::FoldedName::operator==(const FoldedName &other) const
{
    if (hash != other.hash)
        return false;
    if (name == other.name)
        return true;
    // The index follows the default locale (followLocale).
    const QLocale locale;
    return locale.toLower(name) == locale.toLower(other.name);
}

DownloadListModel::FoldedName DownloadListModel::folded(const QString &fileName) const
{
    return {fileName, qHash(m_nameLocale.toLower(fileName), 0)};
}

void DownloadListModel::followLocale() const
{
    if (m_nameLocale == QLocale())
        return;
    m_nameLocale = QLocale();
    m_fileNames.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        countName(fileName(static_cast<int>(i)), 1);
}

namespace {

template<typename Key>
void countIn(QHash<Key, int> &counts, const Key &key, int sign)
{
    if (sign > 0) {
        ++counts[key];
        return;
    }
    const auto found = counts.find(key);
    if (found != counts.end() && --*found <= 0)
        counts.erase(found);
}

} // namespace

void DownloadListModel::countName(const QString &fileName, int sign) const
{
    countIn(m_fileNames, folded(fileName), sign);
}

namespace {

// The service's ids are decimal numbers: kept as numbers, they take half the
// room. Only the text that a number writes back the same counts as one, so
// that the comparison stays one of exact text ("012" is not "12").
std::optional<qint64> numericId(const QString &trackId)
{
    constexpr qsizetype MostDigits = 18;
    if (trackId.isEmpty() || trackId.size() > MostDigits || (trackId.size() > 1 && trackId.front() == u'0'))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : trackId) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

void DownloadListModel::countRow(const QString &fileName, const QString &trackId, int sign) const
{
    countName(fileName, sign);
    if (const std::optional<qint64> number = numericId(trackId))
        countIn(m_numericTrackIds, *number, sign);
    else
        countIn(m_otherTrackIds, trackId, sign);
}

int DownloadListModel::countFileName(const QString &fileName) const
{
    followLocale();
    return m_fileNames.value(folded(fileName));
}

bool DownloadListModel::hasTrackId(const QString &trackId) const
{
    const std::optional<qint64> number = numericId(trackId);
    return number ? m_numericTrackIds.contains(*number) : m_otherTrackIds.contains(trackId);
}

// An exact reserve would move the whole list at every insertion: a list of
// 100,000 rows cost as much to add one row to as to add thousands.
void DownloadListModel::grow(std::size_t more)
{
    if (m_rows.size() + more > m_rows.capacity())
        m_rows.reserve(std::max(m_rows.size() + more, m_rows.capacity() * 2));
}

quint64 DownloadListModel::append(DownloadRow row)
{
    const int at = rowCount();
    grow(1);
    followLocale();
    beginInsertRows({}, at, at);
    Entry &entry = m_rows.emplace_back();
    entry.id = m_nextId++;
    entry.cells = std::make_unique<DownloadRow>(std::move(row));
    account(entry, 1);
    countRow(entry.cells->fileName, entry.cells->trackId, 1);
    endInsertRows();
    return entry.id;
}

void DownloadListModel::appendAll(std::vector<DownloadRow> rows)
{
    if (rows.empty())
        return;
    const int at = rowCount();
    grow(rows.size());
    followLocale();
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    for (DownloadRow &row : rows) {
        Entry &entry = m_rows.emplace_back();
        entry.id = m_nextId++;
        entry.cells = std::make_unique<DownloadRow>(std::move(row));
        account(entry, 1);
        countRow(entry.cells->fileName, entry.cells->trackId, 1);
    }
    endInsertRows();
}

void DownloadListModel::insertKept(int position, std::vector<KeptRow> rows)
{
    if (rows.empty())
        return;
    position = std::clamp(position, 0, rowCount());
    std::vector<Entry> entries(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Entry &entry = entries[i];
        if (m_reserved > 0) {
            entry.id = m_reservedId++;
            --m_reserved;
        } else {
            entry.id = m_nextId++;
        }
        DownloadRow &row = rows[i].row;
        if (rows[i].loadKey == 0) {
            entry.cells = std::make_unique<DownloadRow>(std::move(row));
            continue;
        }
        Summary &summary = entry.summary;
        summary.fileName = std::move(row.fileName);
        summary.trackId = std::move(row.trackId);
        summary.failure = std::move(row.failure);
        summary.size = row.size;
        summary.loadKey = rows[i].loadKey;
        summary.progress = row.progress;
        summary.state = row.state;
        summary.hasWorkFile = !row.workFile.isEmpty();
    }
    const bool afterPrevious = position == 0 || m_rows[static_cast<std::size_t>(position) - 1].id < entries.front().id;
    const bool beforeNext = position == rowCount() || entries.back().id < m_rows[static_cast<std::size_t>(position)].id;
    m_idsInOrder = m_idsInOrder && afterPrevious && beforeNext;
    grow(entries.size());
    followLocale();
    for (const Entry &entry : entries) {
        account(entry, 1);
        countRow(entry.cells ? entry.cells->fileName : entry.summary.fileName,
                 entry.cells ? entry.cells->trackId : entry.summary.trackId, 1);
    }
    beginInsertRows({}, position, position + static_cast<int>(entries.size()) - 1);
    m_rows.insert(m_rows.begin() + position, std::make_move_iterator(entries.begin()),
                  std::make_move_iterator(entries.end()));
    endInsertRows();
}

void DownloadListModel::clear()
{
    m_reserved = 0;
    m_idsInOrder = true;
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_stateCounts.fill(0);
    m_bytesLeft = 0;
    m_fileNames.clear();
    m_numericTrackIds.clear();
    m_otherTrackIds.clear();
    endResetModel();
}

void DownloadListModel::remove(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    followLocale();
    beginRemoveRows({}, index, index);
    account(m_rows[static_cast<std::size_t>(index)], -1);
    countRow(fileName(index), trackId(index), -1);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

DownloadListModel::Entry *DownloadListModel::entryAt(int index)
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)];
}

DownloadRow *DownloadListModel::wholeAt(int index)
{
    Entry *entry = entryAt(index);
    if (!entry)
        return nullptr;
    if (!entry->cells)
        load(index);
    return entry->cells.get();
}

// Directly connected slots run inside this emit and may change the list, so setters write the cell
// first and do not touch their pointer afterwards.
void DownloadListModel::changed(int index, Column first, Column last)
{
    emit dataChanged(this->index(index, first), this->index(index, last));
}

namespace {

// A member of the summary, in the whole row when the row is held whole.
template<typename Entry, typename Summary, typename T>
T &summaryMember(Entry &entry, T DownloadRow::*whole, T Summary::*summary)
{
    return entry.cells ? (*entry.cells).*whole : entry.summary.*summary;
}

} // namespace

// The summary's members change in place, without loading the row.
void DownloadListModel::setFileName(int index, const QString &fileName)
{
    Entry *entry = entryAt(index);
    if (!entry)
        return;
    QString &current = summaryMember(*entry, &DownloadRow::fileName, &Summary::fileName);
    if (current == fileName)
        return;
    followLocale();
    countName(current, -1);
    countName(fileName, 1);
    current = fileName;
    ++entry->revision;
    changed(index, FileName, FileName);
}

void DownloadListModel::setState(int index, DownloadState state)
{
    Entry *entry = entryAt(index);
    if (!entry)
        return;
    DownloadState &current = summaryMember(*entry, &DownloadRow::state, &Summary::state);
    if (current == state)
        return;
    account(*entry, -1);
    current = state;
    account(*entry, 1);
    ++entry->revision;
    // The progress column paints the status too.
    changed(index, Status, Progress);
}

void DownloadListModel::setSize(int index, qint64 size)
{
    Entry *entry = entryAt(index);
    if (!entry)
        return;
    qint64 &current = summaryMember(*entry, &DownloadRow::size, &Summary::size);
    if (current == size)
        return;
    account(*entry, -1);
    current = size;
    account(*entry, 1);
    changed(index, Size, Size);
}

void DownloadListModel::setProgress(int index, int percent)
{
    Entry *entry = entryAt(index);
    if (!entry)
        return;
    int &current = summaryMember(*entry, &DownloadRow::progress, &Summary::progress);
    if (current == percent)
        return;
    account(*entry, -1);
    current = percent;
    account(*entry, 1);
    changed(index, Progress, Progress);
}

void DownloadListModel::setFailure(int index, const QString &failure)
{
    Entry *entry = entryAt(index);
    if (!entry)
        return;
    QString &current = summaryMember(*entry, &DownloadRow::failure, &Summary::failure);
    if (current == failure)
        return;
    current = failure;
    ++entry->revision;
    // Every column shows the reason as its tooltip.
    changed(index, FileName, Progress);
}

void DownloadListModel::setWorkFile(int index, const QString &path, int segmentsDone, qint64 segmentBytes)
{
    DownloadRow *cells = wholeAt(index);
    if (!cells)
        return;
    DownloadRow changed = *cells;
    changed.workFile = path;
    changed.segmentsDone = path.isEmpty() ? 0 : segmentsDone;
    changed.segmentBytes = path.isEmpty() ? 0 : segmentBytes;
    if (path.isEmpty()) {
        changed.validator.clear();
        changed.announcedSize = -1;
        changed.bodyWhole = false;
    }
    if (changed == *cells)
        return;
    *cells = std::move(changed);
    ++m_rows[static_cast<std::size_t>(index)].revision;
}

void DownloadListModel::setResumeCheck(int index, const QByteArray &validator, qint64 announcedSize)
{
    DownloadRow *cells = wholeAt(index);
    if (!cells || (cells->validator == validator && cells->announcedSize == announcedSize))
        return;
    cells->validator = validator;
    cells->announcedSize = announcedSize;
    ++m_rows[static_cast<std::size_t>(index)].revision;
}

void DownloadListModel::setBodyWhole(int index, bool whole)
{
    DownloadRow *cells = wholeAt(index);
    if (!cells || cells->bodyWhole == whole)
        return;
    cells->bodyWhole = whole;
    ++m_rows[static_cast<std::size_t>(index)].revision;
    changed(index, Status, Status);
}

void DownloadListModel::setFinishedFile(int index, const QString &path)
{
    DownloadRow *cells = wholeAt(index);
    if (!cells || cells->finishedFile == path)
        return;
    cells->finishedFile = path;
    ++m_rows[static_cast<std::size_t>(index)].revision;
}
