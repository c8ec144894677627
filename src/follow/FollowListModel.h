#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QString>

#include <vector>

#include "store/FollowedAddress.h"

// What the user follows, one row each, in the order followed: its title,
// its kind, when it was last checked and what that check brought.
class FollowListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FollowListModel)

public:
    enum Column { TitleColumn, KindColumn, CheckedColumn, BroughtColumn, ColumnCount };
    // Every column's row gives its address under this role.
    static constexpr int AddressRole = Qt::UserRole;

    explicit FollowListModel(QObject *parent = nullptr);
    ~FollowListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<FollowedAddress> &entries() const { return m_entries; }
    // The entry of that address, or null.
    const FollowedAddress *find(const QString &address) const;
    int rowOf(const QString &address) const;
    // A new address comes last; one listed already takes the new values
    // in its place.
    void put(const FollowedAddress &followed);
    void remove(const QString &address);
    // The address is being checked, which its Checked cell says.
    void setChecking(const QString &address, bool checking);

private:
    std::vector<FollowedAddress> m_entries;
    QSet<QString> m_checking;
};

// What the user sees of an entry: its title ("Someone's likes" for likes),
// or its address before a check has found one.
QString FollowedTitle(const FollowedAddress &followed);
QString FollowedKindText(FollowedAddress::Kind kind);
