#pragma once

#include <QObject>
#include <QString>

// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), each naming the
// program's desktop entry, so that the desktop groups them under it, and
// showing its icon. Where no service answers, or there is no such bus, the
// notice comes back through notShown for the caller to show another way.
class DesktopNotifications final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifications)

public:
    explicit DesktopNotifications(QObject *parent = nullptr);
    ~DesktopNotifications() override;

    // Returns at once; the service answers later.
    void show(const QString &summary, const QString &body);

signals:
    void shown();
    void notShown(const QString &summary, const QString &body);
};
