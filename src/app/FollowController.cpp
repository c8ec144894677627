/*
 * Keeps the Follow command in step with the address whose tracks are listed, and reports what the
 * checks of followed addresses bring. listingStarted works out m_listed, which is empty when the
 * listing cannot be followed; updateCommand derives the command and its button from it and the
 * followed list, and FollowExecute acts on it. Texts go out through said, and a report of a round
 * of checks through notice as well.
 */
#include "app/FollowController.h"

#include "app/Commands.h"
#include "app/ImageButton.h"
#include "app/TfrmFollowing.h"
#include "catalogue/TrackListing.h"
#include "follow/Following.h"
#include "service/ServiceContext.h"
#include "session/Session.h"

#include <QAction>

FollowController::FollowController(Session &session, Following &following, const Commands &commands,
                                   const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_following(following)
    , m_commands(commands)
    , ui(widgets)
{
    m_commands.Follow->setCheckable(true);
    Commands::bind(m_commands.Follow, [this] { FollowExecute(); });
    Commands::bind(m_commands.Following, [this] { FollowingExecute(); });
    m_commands.Following->setEnabled(true);

    connect(&m_session.listing(), &TrackListing::listingStarted, this, &FollowController::listingStarted);
    // Addresses can come and go without the Follow command, so the mark follows the list itself.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_following.list(), signal, this, &FollowController::updateCommand);
    connect(&m_following, &Following::checkStarted, this, [this](const QString &address) {
        if (const FollowedAddress *followed = m_following.list().find(address))
            emit said(tr("Checking %1 for new tracks…").arg(FollowedTitle(*followed)));
    });
    connect(&m_following, &Following::checked, this, &FollowController::checked);
    connect(&m_following, &Following::checksEnded, this, &FollowController::checksEnded);
    connect(&m_following, &Following::followRefused, this, [this](const QString &address, const QString &reason) {
        emit said(tr("%1 cannot be followed: %2").arg(address, reason));
    });
    // Must come after bind, which enables Follow although no listing has started yet.
    updateCommand();
}

FollowController::~FollowController() = default;

TfrmFollowing *FollowController::followingWindow() const
{
    return m_window;
}

void FollowController::listingStarted()
{
    // Only an address's listing can be followed, and only one of a kind
    // that is: a search, or a track, cannot.
    m_listed.clear();
    if (m_session.listing().kind() != TrackListing::Kind::Search) {
        FollowedAddress::Kind kind{};
        m_listed = FollowableAddress(m_session.service().addresses(), m_session.openedAddress(), &kind, nullptr);
    }
    updateCommand();
}

void FollowController::updateCommand()
{
    QAction *follow = m_commands.Follow;
    follow->setEnabled(!m_listed.isEmpty());
    follow->setChecked(!m_listed.isEmpty() && m_following.list().find(m_listed));
    if (ui.btnFollow)
        ui.btnFollow->setVisible(!m_listed.isEmpty());
}

void FollowController::FollowExecute()
{
    if (m_listed.isEmpty())
        return;
    // The list decides, not the command's mark, which has already flipped when a checkable action
    // is chosen.
    if (m_following.list().find(m_listed)) {
        m_following.unfollow({m_listed});
        emit said(tr("No longer followed. Its files stay where they are."));
        return;
    }
    // The check that follows says what it brought; a refusal is said
    // through followRefused.
    m_following.follow(m_listed);
    // A refused address adds no row and so sends no signal; without this call the flipped mark
    // would stay set.
    updateCommand();
}

void FollowController::FollowingExecute()
{
    if (!m_window)
        m_window = new TfrmFollowing(m_following, ui.window);
    // An open window may lie behind others, so showing it is not enough.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Tells failures only; what a successful check brought is summed up in checksEnded.
void FollowController::checked(const FollowedAddress &followed)
{
    if (!followed.problem.isEmpty())
        emit said(tr("The check of %1 failed: %2 It is tried again at the next check.")
                      .arg(FollowedTitle(followed), followed.problem));
}

// A report with text goes out both ways. Without text, "No new tracks" is said only if something
// was checked and nothing failed, since checked has already told the failures.
void FollowController::checksEnded(const FollowReport &report)
{
    const QString text = FollowReportText(report);
    if (!text.isEmpty()) {
        emit said(text);
        emit notice(text);
    } else if (report.failed == 0 && !report.brought.isEmpty()) {
        emit said(tr("No new tracks in what you follow."));
    }
}
