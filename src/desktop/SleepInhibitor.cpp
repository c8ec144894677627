/*
 * Holds at most one sleep inhibitor, following the wish last given to setActive. An ask tries the
 * routes in order, each failure leading to the next, until one answers or none is left. Only one
 * ask runs at a time; a change of wish meanwhile is just recorded, and the answer is checked
 * against it on arrival.
 */
#include "desktop/SleepInhibitor.h"

#include "desktop/DesktopNames.h"

#ifdef WAVECRATE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#endif

using namespace Qt::StringLiterals;

// What is held: logind's file descriptor, which lets go when closed, or a
// session service's cookie, given back with UnInhibit.
struct SleepInhibitor::Held
{
#ifdef WAVECRATE_DBUS
    QDBusUnixFileDescriptor descriptor;
#endif
    // The route of a cookie.
    int route = 0;
    // Means something only where route is above 0; logind's route 0 uses the descriptor.
    quint32 cookie = 0;
};

namespace {

#ifdef WAVECRATE_DBUS
// Where each way of SleepInhibitor::Way asks, in its order.
struct Route
{
    bool systemBus;
    const char16_t *service;
    const char16_t *path;
    const char16_t *interface;
};
// Indexed by the value of Way, so both must change together; None is 3, one past the last entry.
constexpr Route Routes[] = {
    {true, u"org.freedesktop.login1", u"/org/freedesktop/login1", u"org.freedesktop.login1.Manager"},
    {false, u"org.freedesktop.PowerManagement", u"/org/freedesktop/PowerManagement/Inhibit",
     u"org.freedesktop.PowerManagement.Inhibit"},
    {false, u"org.freedesktop.ScreenSaver", u"/org/freedesktop/ScreenSaver", u"org.freedesktop.ScreenSaver"},
};

QDBusMessage callOf(const Route &route, const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromUtf16(route.service), QString::fromUtf16(route.path),
                                          QString::fromUtf16(route.interface), method);
}
#endif

QString reasonText()
{
    return SleepInhibitor::tr("Downloading");
}

} // namespace

SleepInhibitor::SleepInhibitor(QObject *parent)
    : QObject(parent)
{
}

SleepInhibitor::~SleepInhibitor()
{
    // Not release(), so heldChanged is not emitted from the destructor.
    letGo();
}

bool SleepInhibitor::isHeld() const
{
    return m_held != nullptr;
}

void SleepInhibitor::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // An ask under way finishes first: its answer is let go of at once when
    // no longer wanted.
    if (m_asking)
        return;
    if (active)
        ask(Way::Login);
    else
        release();
}

void SleepInhibitor::ask(Way way)
{
#ifdef WAVECRATE_DBUS
    // Ends the chain: ScreenSaver is 2, its next is None, and going on would read past Routes.
    // Nothing is held then, and m_active stays true, so a new attempt takes setActive(false) and
    // then setActive(true).
    if (way == Way::None)
        return;
    const int index = static_cast<int>(way);
    const Route &route = Routes[index];
    const Way next = static_cast<Way>(index + 1);
    QDBusConnection bus = route.systemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        ask(next);
        return;
    }
    QDBusMessage call = callOf(route, u"Inhibit"_s);
    if (way == Way::Login)
        call << u"sleep"_s << DesktopAppName() << reasonText() << u"block"_s;
    else
        call << DesktopAppName() << reasonText();
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, way, next, index](QDBusPendingCallWatcher *answer) {
                answer->deleteLater();
                // Cleared before any further ask, which sets it again if it sends a call.
                m_asking = false;
                auto held = std::make_unique<Held>();
                held->route = index;
                if (way == Way::Login) {
                    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answer;
                    // A reply without a usable descriptor holds nothing, so it counts as a
                    // failure.
                    if (reply.isError() || !reply.value().isValid()) {
                        ask(next);
                        return;
                    }
                    held->descriptor = reply.value();
                } else {
                    const QDBusPendingReply<quint32> reply = *answer;
                    if (reply.isError()) {
                        ask(next);
                        return;
                    }
                    held->cookie = reply.value();
                }
                m_held = std::move(held);
                // The wish as it is now, not when the ask began: on, off, on during one ask keeps
                // this answer. If it is off, the inhibitor goes without a signal, since
                // heldChanged(true) was never emitted for it.
                if (m_active) {
                    emit heldChanged(true);
                } else {
                    letGo();
                }
            });
#else
    Q_UNUSED(way);
#endif
}

void SleepInhibitor::release()
{
    if (!m_held)
        return;
    letGo();
    emit heldChanged(false);
}

// logind's inhibitor ends as its descriptor closes with the held one; a
// session service's is given back.
void SleepInhibitor::letGo()
{
    // Moving it out makes isHeld() false at once; the local frees the descriptor when the function
    // returns.
    const std::unique_ptr<Held> held = std::move(m_held);
#ifdef WAVECRATE_DBUS
    if (held && held->route > 0) {
        QDBusMessage call = callOf(Routes[held->route], u"UnInhibit"_s);
        call << held->cookie;
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
#endif
}
