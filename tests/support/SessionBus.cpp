#include "SessionBus.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

SessionBus::SessionBus()
{
    // The session configuration without its service folders, whose
    // services (a keyring, say) the bus would otherwise start on a call.
    QFile config(m_folder.filePath(u"session.conf"_s));
    if (!config.open(QIODevice::WriteOnly)
        || config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)") < 0) {
        m_problem = u"the bus's configuration could not be written"_s;
        return;
    }
    config.close();
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(
        u"dbus-daemon"_s,
        {u"--config-file=%1"_s.arg(config.fileName()), u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s});
    if (!m_daemon.waitForStarted()) {
        m_problem = u"dbus-daemon did not start: "_s + m_daemon.errorString();
        return;
    }
    // The address is its first line, written once it listens; a busy
    // machine may take its time, a daemon that fails says so by ending.
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running && !deadline.hasExpired())
        m_daemon.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_problem = u"dbus-daemon gave no address"_s;
        return;
    }
    // And it is ready once it answers the bus's own call.
    QProcess probe;
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(u"dbus-send"_s,
                {u"--bus=%1"_s.arg(m_address), u"--print-reply"_s, u"--dest=org.freedesktop.DBus"_s,
                 u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus.GetId"_s});
    if (!probe.waitForFinished(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1000)))
        || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        m_problem = u"dbus-daemon did not answer on its address: "_s + probe.errorString();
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
