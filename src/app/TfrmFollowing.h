#pragma once

#include <QDialog>

class Following;
class QPushButton;
class QTreeView;

// The list of what the user follows, from the Downloader menu: each address
// with its title, kind, last check and what that brought. Check Now checks
// the selected ones (all of them when none is selected); Unfollow, or
// Delete, stops following the selected ones and keeps their files. It is a
// window of its own beside the main one, never modal.
class TfrmFollowing final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmFollowing)

public:
    explicit TfrmFollowing(Following &following, QWidget *parent = nullptr);
    ~TfrmFollowing() override;

    QTreeView *list() const { return m_list; }
    QPushButton *checkNowButton() const { return m_checkNow; }
    QPushButton *unfollowButton() const { return m_unfollow; }

    void CheckNowExecute();
    void UnfollowExecute();

private:
    QStringList selectedAddresses() const;
    void updateButtons();

    Following &m_following;
    QTreeView *m_list = nullptr;
    QPushButton *m_checkNow = nullptr;
    QPushButton *m_unfollow = nullptr;
};
