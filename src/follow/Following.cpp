#include "follow/Following.h"

#include "service/ServiceContext.h"
#include "session/Session.h"
#include "settings/Preferences.h"

#include <QDateTime>

#include <numeric>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

int FollowReport::total() const
{
    return std::accumulate(brought.begin(), brought.end(), 0,
                           [](int sum, const std::pair<QString, int> &part) { return sum + part.second; });
}

QString FollowReportText(const FollowReport &report)
{
    QStringList parts;
    for (const auto &[title, count] : report.brought)
        if (count > 0)
            parts << Following::tr("%n from %1", nullptr, count).arg(title);
    if (parts.isEmpty())
        return {};
    return Following::tr("%n new track(s): %1", nullptr, report.total()).arg(parts.join(u", "_s));
}

Following::Following(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_list(std::make_unique<FollowListModel>())
{
    m_spacing.setSingleShot(true);
    m_spacing.setInterval(3s);
    connect(&m_spacing, &QTimer::timeout, this, &Following::next);
    connect(&m_turns, &QTimer::timeout, this, &Following::checkAll);
    connect(&m_session.preferences(), &Preferences::changed, this, [this](Preferences::Key key) {
        // From 0 too: the settings dialog turns the checks on while the
        // program runs.
        if (key == Preferences::Key::FollowInterval && m_turning)
            setInterval();
    });
}

Following::~Following() = default;

void Following::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const std::vector<FollowedAddress> earlier = m_list->entries();
    if (DownloadStore *store = m_session.store()) {
        for (const FollowedAddress &followed : store->loadFollowed())
            m_list->put(followed);
        for (const FollowedAddress &followed : earlier)
            if (!store->saveFollowed(followed))
                break;
    }
    if (!m_pending.isEmpty() && !m_check && !m_spacing.isActive())
        next();
}

bool Following::follow(const QString &address, QString *refusal)
{
    FollowedAddress followed;
    QString why;
    followed.address = FollowableAddress(m_session.service().addresses(), address, &followed.kind, &why);
    if (followed.address.isEmpty()) {
        if (refusal)
            *refusal = why;
        emit followRefused(address, why);
        return false;
    }
    if (!m_list->find(followed.address)) {
        followed.added = QDateTime::currentDateTimeUtc();
        keep(followed);
    }
    check({followed.address});
    return true;
}

void Following::unfollow(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        m_pending.removeAll(address);
        const bool underWay = m_check && m_check->followed().address == address;
        if (underWay)
            m_check.reset();
        m_list->remove(address);
        if (DownloadStore *store = m_session.store())
            store->removeFollowed(address);
        if (underWay)
            goOn();
    }
}

void Following::check(const QStringList &addresses)
{
    const bool idle = !isChecking();
    for (const QString &address : addresses) {
        const bool underWay = m_check && m_check->followed().address == address;
        if (m_list->find(address) && !m_pending.contains(address) && !underWay)
            m_pending << address;
    }
    if (idle && !m_spacing.isActive())
        next();
}

void Following::checkAll()
{
    QStringList addresses;
    for (const FollowedAddress &followed : m_list->entries())
        addresses << followed.address;
    check(addresses);
}

void Following::startTurns()
{
    m_turning = true;
    setInterval();
    if (m_turns.isActive())
        checkAll();
}

void Following::setInterval()
{
    const int hours = m_session.preferences().followInterval();
    if (hours <= 0) {
        m_turns.stop();
        return;
    }
    m_turns.start(std::chrono::hours(hours));
}

void Following::keep(const FollowedAddress &followed)
{
    m_list->put(followed);
    if (DownloadStore *store = m_session.store(); store && m_loaded)
        store->saveFollowed(followed);
}

void Following::next()
{
    if (!m_loaded || m_check)
        return;
    if (m_pending.isEmpty()) {
        emit checksEnded(std::exchange(m_report, {}));
        return;
    }
    const FollowedAddress *followed = m_list->find(m_pending.takeFirst());
    if (!followed) {
        next();
        return;
    }
    m_check = std::make_unique<FollowCheck>(m_session.service(), *followed, m_session.preferences().resultsLimit());
    connect(m_check.get(), &FollowCheck::finished, this, &Following::checkEnded);
    m_list->setChecking(followed->address, true);
    emit checkStarted(followed->address);
    m_check->start();
}

void Following::goOn()
{
    if (m_pending.isEmpty())
        emit checksEnded(std::exchange(m_report, {}));
    else
        m_spacing.start();
}

void Following::checkEnded(const FollowCheck::Outcome &outcome)
{
    // The check is inside its own signal: it goes once that has returned.
    FollowCheck *check = m_check.release();
    check->deleteLater();
    const QString address = check->followed().address;
    m_list->setChecking(address, false);
    const FollowedAddress *entry = m_list->find(address);
    if (outcome.unfollowable && entry) {
        m_list->remove(address);
        if (DownloadStore *store = m_session.store())
            store->removeFollowed(address);
        emit followRefused(address, outcome.problem);
    }
    if (!entry || outcome.unfollowable) {
        goOn();
        return;
    }
    FollowedAddress followed = *entry;
    followed.kind = outcome.kind;
    followed.title = outcome.title;
    followed.checked = QDateTime::currentDateTimeUtc();
    followed.problem = outcome.problem;
    // What a failed check listed before it failed is as new as any: it is
    // fetched, and the rest waits for the next turn.
    const QList<quint64> rows = m_session.enqueue(outcome.tracks, Session::EnqueueMode::New).rows;
    const int brought = static_cast<int>(rows.size());
    if (outcome.problem.isEmpty() || brought > 0)
        followed.brought = brought;
    if (!outcome.problem.isEmpty())
        ++m_report.failed;
    m_report.brought.append({FollowedTitle(followed), brought});
    keep(followed);
    emit checked(followed, rows);
    goOn();
}
