/*
 * Runs a dbus-daemon as a child process for the object's lifetime; the constructor reports a
 * failed start through m_problem rather than by throwing.
 */
#include "SessionBus.h"

using namespace Qt::StringLiterals;

SessionBus::SessionBus()
{
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --nofork keeps the daemon the very process that QProcess started, so that the destructor can
    // end it.
    m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s});
    if (!m_daemon.waitForStarted()) {
        m_problem = u"dbus-daemon did not start: "_s + m_daemon.errorString();
        return;
    }
    // The address is its first line, written once it listens.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {}
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_problem = u"dbus-daemon gave no address"_s;
}

SessionBus::~SessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}
