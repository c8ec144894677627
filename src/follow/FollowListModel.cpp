#include "follow/FollowListModel.h"

#include <QLocale>

FollowListModel::FollowListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

FollowListModel::~FollowListModel() = default;

QString FollowedTitle(const FollowedAddress &followed)
{
    if (followed.title.isEmpty())
        return followed.address;
    if (followed.kind == FollowedAddress::Kind::Likes)
        return FollowListModel::tr("%1's likes").arg(followed.title);
    return followed.title;
}

QString FollowedKindText(FollowedAddress::Kind kind)
{
    switch (kind) {
    case FollowedAddress::Kind::Playlist: return FollowListModel::tr("Playlist");
    case FollowedAddress::Kind::Profile: return FollowListModel::tr("Profile");
    case FollowedAddress::Kind::Likes: return FollowListModel::tr("Likes");
    }
    return {};
}

int FollowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int FollowListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FollowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FollowedAddress &entry = m_entries[static_cast<std::size_t>(index.row())];
    if (role == AddressRole)
        return entry.address;
    if (role == Qt::ToolTipRole)
        return entry.problem.isEmpty() ? entry.address : entry.problem;
    if (role == Qt::TextAlignmentRole && index.column() == BroughtColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TitleColumn: return FollowedTitle(entry);
    case KindColumn: return FollowedKindText(entry.kind);
    case CheckedColumn:
        if (m_checking.contains(entry.address))
            return tr("Checking…");
        if (!entry.checked.isValid())
            return tr("Never");
        return QLocale().toString(entry.checked.toLocalTime(), QLocale::ShortFormat);
    case BroughtColumn:
        if (!entry.checked.isValid())
            return {};
        return entry.problem.isEmpty() ? QLocale().toString(entry.brought) : tr("Failed");
    default: return {};
    }
}

QVariant FollowListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TitleColumn: return tr("Title");
    case KindColumn: return tr("Kind");
    case CheckedColumn: return tr("Checked");
    case BroughtColumn: return tr("New tracks");
    default: return {};
    }
}

const FollowedAddress *FollowListModel::find(const QString &address) const
{
    const int row = rowOf(address);
    return row < 0 ? nullptr : &m_entries[static_cast<std::size_t>(row)];
}

int FollowListModel::rowOf(const QString &address) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].address == address)
            return static_cast<int>(i);
    return -1;
}

void FollowListModel::put(const FollowedAddress &followed)
{
    if (const int row = rowOf(followed.address); row >= 0) {
        m_entries[static_cast<std::size_t>(row)] = followed;
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_entries.push_back(followed);
    endInsertRows();
}

void FollowListModel::remove(const QString &address)
{
    const int row = rowOf(address);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
    m_checking.remove(address);
}

void FollowListModel::setChecking(const QString &address, bool checking)
{
    if (checking ? !m_checking.contains(address) : m_checking.remove(address)) {
        if (checking)
            m_checking.insert(address);
        if (const int row = rowOf(address); row >= 0)
            emit dataChanged(index(row, CheckedColumn), index(row, CheckedColumn));
    }
}
