#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Following;
class ImageButton;
class QWidget;
class Session;
class TfrmFollowing;
struct Commands;
struct FollowReport;
struct FollowedAddress;

// The window's side of following: the Follow command, in the results'
// pop-up and beside the search box while a playlist, a profile or its likes
// is listed, which follows (or, checked, unfollows) what is listed; the
// Following window; and what the checks have to say, in the status bar and
// in one notice for the new tracks of a turn.
class FollowController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FollowController)

public:
    struct Widgets
    {
        QWidget *window = nullptr;
        ImageButton *btnFollow = nullptr;
    };

    FollowController(Session &session, Following &following, const Commands &commands, const Widgets &widgets,
                     QObject *parent = nullptr);
    ~FollowController() override;

    // The Following window, made when first asked for.
    TfrmFollowing *followingWindow() const;

    void FollowExecute();
    void FollowingExecute();

signals:
    // For the status bar.
    void said(const QString &text);
    // For the desktop's notice: the new tracks of a turn.
    void notice(const QString &text);

private:
    void listingStarted();
    // The command shows whether what is listed is followed.
    void updateCommand();
    void checked(const FollowedAddress &followed);
    void checksEnded(const FollowReport &report);

    Session &m_session;
    Following &m_following;
    const Commands &m_commands;
    Widgets ui;
    // What is listed, when it can be followed, in the form that is kept.
    QString m_listed;
    QPointer<TfrmFollowing> m_window;
};
