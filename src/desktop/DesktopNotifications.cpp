/*
 * Sends each notice as an asynchronous Notify call on the session bus and turns its outcome into
 * one signal: shown after a good reply, notShown with the same texts after an error. With no
 * connected bus, or in a build without D-Bus, notShown is all that comes. Nothing is stored
 * between calls, so several may be pending at once, each answer carrying its own texts.
 */
#include "desktop/DesktopNotifications.h"

#include "desktop/DesktopNames.h"

#include <QMetaObject>

#ifdef WAVECRATE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>
#endif

using namespace Qt::StringLiterals;

DesktopNotifications::DesktopNotifications(QObject *parent)
    : QObject(parent)
{
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::show(const QString &summary, const QString &body)
{
    // Queued, so that notShown comes after show() has returned, as a bus answer would, and never
    // inside the caller's own call.
    const auto notShownHere = [this, summary, body] {
        QMetaObject::invokeMethod(
            this, [this, summary, body] { emit notShown(summary, body); }, Qt::QueuedConnection);
    };
#ifdef WAVECRATE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        notShownHere();
        return;
    }
    QDBusMessage notify =
        QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
                                       u"org.freedesktop.Notifications"_s, u"Notify"_s);
    // No notification to replace, no actions, the server's own time-out.
    notify << DesktopAppName() << quint32(0) << DesktopEntryName() << summary << body << QStringList()
           << QVariantMap{{u"desktop-entry"_s, DesktopEntryName()}} << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, summary, body](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // A bus on which nobody offers the service ends here too, as an error reply.
        if (call->isError())
            emit notShown(summary, body);
        else
            emit shown();
    });
#else
    notShownHere();
#endif
}
