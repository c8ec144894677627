#include "downloads/DownloadListModel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString DownloadStatusText(DownloadState state)
{
    switch (state) {
    case DownloadState::Waiting: return u"Waiting"_s;
    case DownloadState::Paused: return u"Paused"_s;
    case DownloadState::Downloading: return u"Downloading"_s;
    case DownloadState::Finished: return u"Finished!"_s;
    case DownloadState::Error: return u"Error!"_s;
    case DownloadState::Canceled: return u"Canceled"_s;
    }
    return {};
}

DownloadListModel::DownloadListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int DownloadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DownloadListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DownloadListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const DownloadRow &cells = m_rows[static_cast<std::size_t>(index.row())].cells;
    switch (static_cast<Column>(index.column())) {
    case FileName: return cells.fileName;
    case Status: return cells.status;
    case Size: return cells.size;
    case Progress: return cells.progress;
    case ColumnCount: break;
    }
    return {};
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileName: return u"Filename:"_s;
    case Status: return u"Status:"_s;
    case Size: return u"Size:"_s;
    case Progress: return u"Progress:"_s;
    default: return {};
    }
}

int DownloadListModel::positionOf(quint64 id) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [id](const Entry &e) { return e.id == id; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

quint64 DownloadListModel::append(DownloadRow row)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back({m_nextId, std::move(row)});
    endInsertRows();
    return m_nextId++;
}

void DownloadListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int DownloadListModel::stateCode(int index) const
{
    bool ok = false;
    const int code = row(index).stateCode.toInt(&ok);
    return ok && code >= 0 && code <= static_cast<int>(DownloadState::Canceled) ? code : -1;
}

void DownloadListModel::remove(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

void DownloadListModel::setCell(int index, Column column, QString DownloadRow::*cell, const QString &text)
{
    if (index < 0 || index >= rowCount())
        return;
    QString &present = m_rows[static_cast<std::size_t>(index)].cells.*cell;
    if (present == text)
        return;
    present = text;
    const QModelIndex changed = this->index(index, column);
    emit dataChanged(changed, changed);
}

void DownloadListModel::setFileName(int index, const QString &fileName)
{
    setCell(index, FileName, &DownloadRow::fileName, fileName);
}

void DownloadListModel::setState(int index, DownloadState state)
{
    if (index < 0 || index >= rowCount())
        return;
    DownloadRow &cells = m_rows[static_cast<std::size_t>(index)].cells;
    const QString status = DownloadStatusText(state);
    const QString code = QString::number(static_cast<int>(state));
    if (cells.status == status && cells.stateCode == code)
        return;
    cells.status = status;
    cells.stateCode = code;
    // The progress column paints the status too.
    emit dataChanged(this->index(index, Status), this->index(index, Progress));
}

void DownloadListModel::setSize(int index, const QString &size)
{
    setCell(index, Size, &DownloadRow::size, size);
}

void DownloadListModel::setProgress(int index, const QString &progress)
{
    setCell(index, Progress, &DownloadRow::progress, progress);
}
