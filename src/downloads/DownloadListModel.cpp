/*
 * Keeps the download rows in a vector and shows them to Qt views as a flat table of four columns.
 * Callers hold a row's id across changes and turn it into a position just before use, because a
 * removal shifts the positions behind it. Each setter goes through cellsAt, which turns a bad
 * position into a no-op, and those that emit dataChanged first compare, so that an unchanged value
 * causes no repaint. The work file, resume check and finished file are stored silently, and a
 * listener learns of them only by reading the row.
 */
#include "downloads/DownloadListModel.h"

#include "format/ByteStringFormat.h"

#include <QCoreApplication>

#include <algorithm>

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
    const DownloadRow &cells = m_rows[static_cast<std::size_t>(index.row())].cells;
    const auto column = static_cast<Column>(index.column());
    // Raw values are answered before any text is made, so a reader of this role gets numbers that
    // do not depend on the language.
    if (role == RawValueRole) {
        switch (column) {
        case FileName: return cells.fileName;
        case Status: return static_cast<int>(cells.state);
        case Size: return cells.size;
        case Progress: return cells.progress;
        case ColumnCount: break;
        }
        return {};
    }
    // A screen reader reads the drawn bar's words, not the bare number.
    if (role == Qt::AccessibleTextRole && column == Progress)
        return DownloadProgressText(DownloadStatusText(cells.state), cells.progress);
    // The failure replaces the tooltip in all columns. Without one, the tooltip falls through to
    // the text the cell displays.
    if (role == Qt::ToolTipRole && !cells.failure.isEmpty())
        return cells.failure;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (column) {
    case FileName: return cells.fileName;
    case Status: return DownloadStatusText(cells.state);
    // The sign is tested before the cast: -1 made unsigned would be formatted as an enormous size.
    case Size: return cells.size < 0 ? tr("N/A") : FormatByteString(static_cast<quint64>(cells.size), bsfDefault);
    case Progress: return QString::number(cells.progress);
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

// A linear search. Ids start at 1, so 0 can stand for no row and gives -1 here.
int DownloadListModel::positionOf(quint64 id) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const Entry &e) { return e.id == id; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// The pointer leads into the vector, so it must not be kept across an insertion, a removal or a
// pass through the event loop that may cause one.
const DownloadRow *DownloadListModel::find(quint64 id) const
{
    const int position = positionOf(id);
    return position < 0 ? nullptr : &row(position);
}

quint64 DownloadListModel::append(DownloadRow row)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back({m_nextId, std::move(row)});
    endInsertRows();
    return m_nextId++;
}

void DownloadListModel::appendAll(std::vector<DownloadRow> rows)
{
    // An empty insertion has to stop here, as its last position would lie before its first.
    if (rows.empty())
        return;
    const int at = rowCount();
    // The last position is inclusive: three rows added to five take positions 5 to 7.
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (DownloadRow &row : rows)
        m_rows.push_back({m_nextId++, std::move(row)});
    endInsertRows();
}

// The id counter is not reset, so an id kept from before the clearing cannot match a row added
// later.
void DownloadListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void DownloadListModel::remove(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    // The vector may change only between the begin and end calls, which let views and persistent
    // indexes follow the shift.
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

// The bounds check that the setters rely on. The pointer is valid only until the vector next
// changes.
DownloadRow *DownloadListModel::cellsAt(int index)
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)].cells;
}

// Directly connected slots run inside this emit and may change the list, so setters write the cell
// first and do not touch their pointer afterwards.
void DownloadListModel::changed(int index, Column first, Column last)
{
    emit dataChanged(this->index(index, first), this->index(index, last));
}

void DownloadListModel::setFileName(int index, const QString &fileName)
{
    DownloadRow *cells = cellsAt(index);
    if (!cells || cells->fileName == fileName)
        return;
    cells->fileName = fileName;
    changed(index, FileName, FileName);
}

void DownloadListModel::setState(int index, DownloadState state)
{
    DownloadRow *cells = cellsAt(index);
    if (!cells || cells->state == state)
        return;
    cells->state = state;
    // The progress column paints the status too.
    changed(index, Status, Progress);
}

void DownloadListModel::setSize(int index, qint64 size)
{
    DownloadRow *cells = cellsAt(index);
    if (!cells || cells->size == size)
        return;
    cells->size = size;
    changed(index, Size, Size);
}

void DownloadListModel::setProgress(int index, int percent)
{
    DownloadRow *cells = cellsAt(index);
    if (!cells || cells->progress == percent)
        return;
    cells->progress = percent;
    changed(index, Progress, Progress);
}

void DownloadListModel::setFailure(int index, const QString &failure)
{
    DownloadRow *cells = cellsAt(index);
    if (!cells || cells->failure == failure)
        return;
    cells->failure = failure;
    // Every column shows the reason as its tooltip.
    changed(index, FileName, Progress);
}

// With an empty path the counts passed in are ignored and everything a resume would use is reset.
// A non-empty path leaves the validator, announced size and whole-body mark as they were, so
// progress can be recorded segment by segment without losing them.
void DownloadListModel::setWorkFile(int index, const QString &path, int segmentsDone, qint64 segmentBytes)
{
    if (DownloadRow *cells = cellsAt(index)) {
        cells->workFile = path;
        cells->segmentsDone = path.isEmpty() ? 0 : segmentsDone;
        cells->segmentBytes = path.isEmpty() ? 0 : segmentBytes;
        if (path.isEmpty()) {
            cells->validator.clear();
            cells->announcedSize = -1;
            cells->bodyWhole = false;
        }
    }
}

// Call this after the work file is set: clearing the work file later wipes both values again.
void DownloadListModel::setResumeCheck(int index, const QByteArray &validator, qint64 announcedSize)
{
    if (DownloadRow *cells = cellsAt(index)) {
        cells->validator = validator;
        cells->announcedSize = announcedSize;
    }
}

void DownloadListModel::setBodyWhole(int index, bool whole)
{
    DownloadRow *cells = cellsAt(index);
    if (!cells || cells->bodyWhole == whole)
        return;
    cells->bodyWhole = whole;
    // No column displays this flag; the Status cell merely carries the signal to listeners.
    changed(index, Status, Status);
}

void DownloadListModel::setFinishedFile(int index, const QString &path)
{
    if (DownloadRow *cells = cellsAt(index))
        cells->finishedFile = path;
}
