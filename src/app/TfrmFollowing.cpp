/*
 * Shows the followed addresses in a modeless dialog and passes the user's requests to check or
 * unfollow them on to the Following object. The list view sits directly on that object's own
 * model, so the dialog keeps no copy of the entries. Both buttons and the Delete key turn the
 * selected rows into addresses first. Changes to the selection or to the number of rows lead back
 * to one method that enables or disables the buttons.
 */
#include "app/TfrmFollowing.h"

#include "follow/Following.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TfrmFollowing::TfrmFollowing(Following &following, QWidget *parent)
    : QDialog(parent)
    , m_following(following)
{
    setObjectName(QStringLiteral("frmFollowing"));
    setWindowTitle(tr("Following"));
    setModal(false);

    auto *about = new QLabel(tr("The new tracks of what you follow are added to the downloads by themselves. "
                                "Unfollowing keeps the files."),
                             this);
    about->setWordWrap(true);

    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("lvFollowed"));
    m_list->setAccessibleName(tr("Followed addresses"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setModel(&m_following.list());
    // With the last section stretching as well, the title column would not get all the width left
    // over by the columns sized to their contents.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(FollowListModel::TitleColumn, QHeaderView::Stretch);
    for (const int column :
         {FollowListModel::KindColumn, FollowListModel::CheckedColumn, FollowListModel::BroughtColumn})
        m_list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_checkNow = buttons->addButton(tr("Check &Now"), QDialogButtonBox::ActionRole);
    m_unfollow = buttons->addButton(tr("&Unfollow"), QDialogButtonBox::ActionRole);
    // Enter in the list is no reason to close the window.
    for (QAbstractButton *button : buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    // The Close button has the reject role, so a click on it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_checkNow, &QPushButton::clicked, this, &TfrmFollowing::CheckNowExecute);
    connect(m_unfollow, &QPushButton::clicked, this, &TfrmFollowing::UnfollowExecute);

    auto *unfollowKey = new QAction(this);
    unfollowKey->setShortcut(QKeySequence::Delete);
    // Delete unfollows only while the focus is in the list or a child of it.
    unfollowKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(unfollowKey, &QAction::triggered, this, &TfrmFollowing::UnfollowExecute);
    m_list->addAction(unfollowKey);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(640, 360);

    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmFollowing::updateButtons);
    // A row added to an empty list changes no selection, yet it must enable Check Now.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_following.list(), signal, this, &TfrmFollowing::updateButtons);
    updateButtons();
}

TfrmFollowing::~TfrmFollowing() = default;

QStringList TfrmFollowing::selectedAddresses() const
{
    QStringList addresses;
    // selectedRows gives one index per fully selected row, in column 0, so an address appears once
    // however many columns there are.
    for (const QModelIndex &row : m_list->selectionModel()->selectedRows())
        addresses << row.data(FollowListModel::AddressRole).toString();
    return addresses;
}

void TfrmFollowing::CheckNowExecute()
{
    // With two rows selected only those two are checked; with none, the whole list is.
    const QStringList selected = selectedAddresses();
    if (selected.isEmpty())
        m_following.checkAll();
    else
        m_following.check(selected);
}

void TfrmFollowing::UnfollowExecute()
{
    // The Delete action stays enabled without a selection, so the list passed here can be empty.
    m_following.unfollow(selectedAddresses());
}

void TfrmFollowing::updateButtons()
{
    m_checkNow->setEnabled(m_following.list().rowCount() > 0);
    m_unfollow->setEnabled(m_list->selectionModel()->hasSelection());
}
