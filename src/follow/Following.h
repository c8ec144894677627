#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <utility>

#include "follow/FollowCheck.h"
#include "follow/FollowListModel.h"

class Session;

// What the checks of one go brought, by the title of the address that
// brought it, in the order checked.
struct FollowReport
{
    QList<std::pair<QString, int>> brought;
    // Checks that failed.
    int failed = 0;

    int total() const;
};

// "5 new tracks: 3 from Someone, 2 from Roadtrip", translated; empty when
// nothing came.
QString FollowReportText(const FollowReport &report);

// The playlists, profiles and likes that the user follows, and their checks:
// each followed address is listed again now and then, and its tracks that
// neither the list nor the archive holds are added to the queue, as "Add to
// Downloads" adds them. A track downloaded once is thus never fetched again
// by a check, even when its file is gone; "Download Again" still can.
//
// Checks go one at a time, each a pause after the one before, so that a
// turn spreads its requests instead of asking for every address at once.
// A check that fails keeps its address, says why, and is tried again at
// the next turn. What is followed lives in the session's store beside the
// list; no check runs before the store is read, so that its archive
// decides what is new.
class Following final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Following)

public:
    explicit Following(Session &session, QObject *parent = nullptr);
    ~Following() override;

    FollowListModel &list() const { return *m_list; }

    // Reads what the session's store keeps followed, once the session keeps
    // its list (or has found that it keeps nothing). Addresses followed
    // before this are written to it, and checks asked for before it begin.
    void load();
    bool isLoaded() const { return m_loaded; }

    // Follows the address and checks it at once; one followed already is
    // checked again. False, with why (and followRefused), for an address
    // that names nothing that can be followed.
    bool follow(const QString &address, QString *refusal = nullptr);
    // The files and the archive stay; a check under way for one ends
    // without a word.
    void unfollow(const QStringList &addresses);

    // Checks these addresses, or every one, after those asked for already.
    void check(const QStringList &addresses);
    void checkAll();
    bool isChecking() const { return m_check || !m_pending.isEmpty(); }

    // A check at once and another every FollowInterval hours, following
    // that setting; none while it is 0.
    void startTurns();
    // The pause between two checks; tests shorten it.
    void setSpacing(std::chrono::milliseconds spacing) { m_spacing.setInterval(spacing); }

signals:
    void checkStarted(const QString &address);
    // One address's check ended, with the rows it added to the list; its
    // problem says why when it failed.
    void checked(const FollowedAddress &followed, const QList<quint64> &rows);
    // An address cannot be followed, or was dropped when it turned out to
    // name something that cannot (a track), and why.
    void followRefused(const QString &address, const QString &reason);
    // Every check asked for has ended.
    void checksEnded(const FollowReport &report);

private:
    void keep(const FollowedAddress &followed);
    void next();
    // The next check after a pause, or the end of the checks.
    void goOn();
    void checkEnded(const FollowCheck::Outcome &outcome);
    void setInterval();

    Session &m_session;
    std::unique_ptr<FollowListModel> m_list;
    bool m_loaded = false;
    QStringList m_pending;
    std::unique_ptr<FollowCheck> m_check;
    FollowReport m_report;
    QTimer m_spacing;
    QTimer m_turns;
    // startTurns was called: the interval follows the setting.
    bool m_turning = false;
};
