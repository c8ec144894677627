#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// The desktop's services as a test stands them up on a bus of its own
// (SessionBus), on a connection of their own, so that every call reaches
// them through the bus daemon: notifications, the file manager, logind's
// inhibitor and the session's screen saver. Each records what it is asked.
class FakeDesktop final
{
public:
    enum Service { Notifications = 1, FileManager = 2, Login = 4, ScreenSaver = 8 };

    struct Notice
    {
        QString appName;
        quint32 replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        qint32 timeout = 0;
    };

    // services: the Service values to offer, or'ed.
    FakeDesktop(const QString &busAddress, int services);
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    // Empty when every service is on the bus.
    QString problem() const;

    QList<Notice> notices() const;
    QList<QStringList> shownItems() const;
    // logind: the arguments of each Inhibit, and whether the descriptor it
    // handed out last is still open at the caller's end.
    QList<QStringList> inhibits() const;
    bool inhibitorHeld() const;
    // The screen saver: cookies handed out and given back.
    QList<quint32> screenSaverCookies() const;
    QList<quint32> screenSaverReleases() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
