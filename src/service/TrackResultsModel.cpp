#include "service/TrackResultsModel.h"

using namespace Qt::StringLiterals;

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

QVariant TrackResultsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return cell(m_rows[static_cast<std::size_t>(index.row())], static_cast<Column>(index.column()));
}

QVariant TrackResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Id: return u"ID:"_s;
    case Title: return u"Title:"_s;
    case Description: return u"Description:"_s;
    case Duration: return u"Duration:"_s;
    case Genre: return u"Genre:"_s;
    case Likes: return u"Likes:"_s;
    case Date: return u"Date:"_s;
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

void TrackResultsModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
