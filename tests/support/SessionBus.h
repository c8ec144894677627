#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own (dbus-daemon with the session
// bus's policy): the MPRIS tests register on it and call through it instead
// of on a desktop's bus. It starts no service by activation: only what a
// test starts itself is there. The constructor returns once the bus answers.
class SessionBus final
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    // Empty when the bus runs; otherwise why it does not.
    QString problem() const { return m_problem; }
    // For DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_problem;
};
