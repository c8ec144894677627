/*
 * Asks the session bus to show one file and reports only failure: an error reply brings the path
 * back through notShown, while a good reply is silent. With no connected bus, or no D-Bus in the
 * build, the same signal is queued instead, so a caller handles one signal for every case.
 */
#include "desktop/FileManager.h"

#include <QMetaObject>

#ifdef WAVECRATE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QUrl>
#endif

using namespace Qt::StringLiterals;

FileManager::FileManager(QObject *parent)
    : QObject(parent)
{
}

FileManager::~FileManager() = default;

void FileManager::showFile(const QString &path)
{
#ifdef WAVECRATE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage show =
            QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                           u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
        // No startup notification to hand on: the window asking is ours.
        show << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(show), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            if (call->isError())
                emit notShown(path);
        });
        // The watcher now owns the outcome; falling through would emit notShown for a call still
        // pending.
        return;
    }
#endif
    QMetaObject::invokeMethod(
        this, [this, path] { emit notShown(path); }, Qt::QueuedConnection);
}
