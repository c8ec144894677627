/*
 * Puts up to four objects on a D-Bus connection of their own and records the calls made to them.
 * The constructor connects and offers the chosen services; a failure leaves its text in problem().
 * Qt delivers the calls through the event loop of the thread that made the objects, so a test must
 * let that loop run before it reads the records. The getters return lists that later calls do not
 * change.
 */
#include "FakeDesktop.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusUnixFileDescriptor>

#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class NotificationService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<FakeDesktop::Notice> notices;

public slots:
    // The id is the count so far: the first notice gets 1, the second 2, and 0 is not handed out.
    // A call with replacesId is appended like any other and gets a new id.
    quint32 Notify(const QString &appName, quint32 replacesId, const QString &appIcon, const QString &summary,
                   const QString &body, const QStringList &actions, const QVariantMap &hints, qint32 timeout)
    {
        notices.append({appName, replacesId, appIcon, summary, body, actions, hints, timeout});
        return static_cast<quint32>(notices.size());
    }
};

class FileManagerService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry per call, so files shown together stay together in one list.
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown.append(uris);
    }
};

class LoginService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~LoginService() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }

    QList<QStringList> inhibits;
    // Read end of the latest pipe, owned here; -1 until an Inhibit has succeeded in making one.
    int readEnd = -1;

public slots:
    // The caller holds the write end of a pipe; the read end sees its end
    // of file once the caller lets go.
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        // Recorded before the pipe is made, so the request shows up even when an invalid
        // descriptor is returned.
        inhibits.append({what, who, why, mode});
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0)
            return {};
        // Only the latest inhibitor is watched; the read end of an earlier one is given up here.
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = ends[0];
        // QDBusUnixFileDescriptor duplicates the descriptor, so this process must close its own
        // copy. Left open, it would hold the pipe's write side and the end of file would not come
        // when the caller lets go.
        QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return handed;
    }
};

class ScreenSaverService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QList<quint32> cookies;
    QList<quint32> releases;

public slots:
    quint32 Inhibit(const QString &application, const QString &reason)
    {
        Q_UNUSED(application);
        Q_UNUSED(reason);
        // Cookies run 40, 41, 42 and so on, so each differs from the ones before and from a plain
        // 0.
        cookies.append(static_cast<quint32>(cookies.size() + 40));
        return cookies.last();
    }
    // Takes any cookie unchecked, leaving the test to compare releases with cookies.
    void UnInhibit(quint32 cookie) { releases.append(cookie); }
};

} // namespace

struct FakeDesktop::Private
{
    QString name;
    // A placeholder, since QDBusConnection has no default constructor; the real connection
    // replaces it once its name is made.
    QDBusConnection connection{QString()};
    QStringList services;
    QString problem;
    NotificationService notifications;
    FileManagerService fileManager;
    LoginService login;
    ScreenSaverService screenSaver;

    void offer(const QString &service, const QString &path, QObject *object)
    {
        // The object goes first: as soon as the service name is on the bus a caller may use it,
        // and the object must then be there.
        if (!connection.registerObject(path, object, QDBusConnection::ExportAllSlots)
            || !connection.registerService(service)) {
            problem = u"%1 could not go on the bus: %2"_s.arg(service, connection.lastError().message());
            return;
        }
        // Reached only when both registrations worked, so the destructor gives back just the names
        // that were obtained.
        services << service;
    }
};

FakeDesktop::FakeDesktop(const QString &busAddress, int services)
    : d(std::make_unique<Private>())
{
    static int made = 0;
    // connectToBus returns the existing connection when a name is already in use, so each instance
    // counts up to a name of its own: fake-desktop-1, fake-desktop-2.
    d->name = u"fake-desktop-%1"_s.arg(++made);
    d->connection = QDBusConnection::connectToBus(busAddress, d->name);
    if (!d->connection.isConnected()) {
        d->problem = u"no bus: "_s + d->connection.lastError().message();
        return;
    }
    // Each service is one bit: 5 offers Notifications (1) and Login (4).
    if (services & Notifications)
        d->offer(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s, &d->notifications);
    if (services & FileManager)
        d->offer(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s, &d->fileManager);
    if (services & Login)
        d->offer(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s, &d->login);
    if (services & ScreenSaver)
        d->offer(u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s, &d->screenSaver);
}

FakeDesktop::~FakeDesktop()
{
    for (const QString &service : std::as_const(d->services))
        d->connection.unregisterService(service);
    QDBusConnection::disconnectFromBus(d->name);
}

QString FakeDesktop::problem() const
{
    return d->problem;
}

QList<FakeDesktop::Notice> FakeDesktop::notices() const
{
    return d->notifications.notices;
}

QList<QStringList> FakeDesktop::shownItems() const
{
    return d->fileManager.shown;
}

QList<QStringList> FakeDesktop::inhibits() const
{
    return d->login.inhibits;
}

bool FakeDesktop::inhibitorHeld() const
{
    if (d->login.readEnd < 0)
        return false;
    // Nobody writes to the pipe: readable means its last write end closed.
    pollfd watched{d->login.readEnd, POLLIN, 0};
    // With a time-out of 0 poll returns at once: 0 means nothing has happened and the caller still
    // holds its end, while a closed write end makes it return 1.
    return ::poll(&watched, 1, 0) == 0;
}

QList<quint32> FakeDesktop::screenSaverCookies() const
{
    return d->screenSaver.cookies;
}

QList<quint32> FakeDesktop::screenSaverReleases() const
{
    return d->screenSaver.releases;
}

#include "FakeDesktop.moc"
