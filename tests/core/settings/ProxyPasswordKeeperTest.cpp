/*
 * Runs ProxyPasswordKeeper against a session bus started for the test, first without a keyring and
 * then with a gnome-keyring daemon on it. DBUS_SESSION_BUS_ADDRESS is pointed at that bus before a
 * keeper is made and removed at the test's end. The keeper answers through its loaded and kept
 * signals, so waitFor runs an event loop until they have arrived. The first test follows the
 * password into the preferences and looks for it in a saved settings file; the second passes it
 * between keepers that have just the keyring in common.
 */
#include "settings/ProxyPasswordKeeper.h"

#include "SessionBus.h"
#include "settings/Preferences.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Asks every 5 ms while a local event loop delivers signals and bus replies; after 60 seconds it
// gives up and returns false. The condition runs many times, so it must have no side effects.
bool waitFor(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(60s);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(5);
    if (!condition())
        loop.exec();
    return condition();
}

// On a session bus of the test's own, where no keyring answers: the
// password is kept for this run, the keeper says so and why, and the
// settings file never holds it.
TEST(ProxyPasswordKeeperTest, WithoutAKeyringThePasswordIsKeptForThisRunOnly)
{
    SessionBus bus;
    ASSERT_TRUE(bus.problem().isEmpty()) << bus.problem().toStdString();
    // Bus clients read this when they connect, so it has to be in place before the keeper looks
    // for a keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    Preferences preferences;
    ProxyPasswordKeeper keeper(preferences);
    keeper.setEntry(u"com.nordvane.Wavecrate.test"_s, u"proxy-password"_s);
    // Nothing has been asked of a keyring yet, so the keeper cannot tell.
    EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::Unknown);
    int loads = 0;
    int keeps = 0;
    QObject::connect(&keeper, &ProxyPasswordKeeper::loaded, [&] { ++loads; });
    QObject::connect(&keeper, &ProxyPasswordKeeper::kept, [&] { ++keeps; });

    // The loaded signal comes even though there is no keyring to read: it says that the attempt is
    // over, not that a password was found. The result is in keeping() and problem().
    keeper.load();
    ASSERT_TRUE(waitFor([&] { return loads == 1; }));
    EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::ThisRunOnly);
    EXPECT_FALSE(keeper.problem().isEmpty());
    EXPECT_TRUE(preferences.proxyPassword().isEmpty());

    // Letters, digits and hyphens are written to an INI file unescaped, so the search further down
    // would find this text if it were there.
    const QString password = u"s3cret-of-the-proxy"_s;
    preferences.setProxyMode(ProxyMode::Manual);
    preferences.setProxyHost(u"proxy.example"_s);
    preferences.setProxyUser(u"someone"_s);
    keeper.keep(password);
    // In force at once, not once the keyring has answered.
    EXPECT_EQ(preferences.proxyPassword(), password);
    ASSERT_TRUE(waitFor([&] { return keeps == 1; }));
    EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::ThisRunOnly);
    // The problem is text to be shown, so it must not repeat the password.
    EXPECT_FALSE(keeper.problem().contains(password));
    EXPECT_EQ(preferences.proxyPassword(), password);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"Wavecrate.conf"_s);
    {
        // The inner block destroys the QSettings before the file is read, which makes sure that
        // its changes have been written out.
        QSettings settings(path, QSettings::IniFormat);
        Settings stored = preferences.stored();
        stored.PosLeft = stored.PosTop = stored.Width = stored.Height = stored.DownloadsPanel = stored.Window = 0;
        ASSERT_TRUE(SettingsStore(settings).save(stored));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Shows that the settings did reach the file; with an empty one the two checks below would
    // pass and prove nothing.
    EXPECT_TRUE(written.contains("ProxyUser=someone"));
    EXPECT_FALSE(written.contains(password.toUtf8()));
    EXPECT_FALSE(written.contains(password.toUtf8().toBase64()));
    // Removed, not put back to an earlier value: a later test that needs a bus sets its own.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A keyring of the test's own: gnome-keyring's Secret Service on the bus,
// its login collection unlocked, in a home folder of its own. Ready once the
// service answers on the bus.
class Keyring final
{
public:
    // Blocks until the service answers or the attempt has failed. A failure does not throw: it is
    // left in problem(), which the caller must read before relying on the keyring.
    explicit Keyring(const QString &busAddress)
    {
        const QString daemon = QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s);
        if (daemon.isEmpty()) {
            m_problem = u"gnome-keyring is not installed (scripts/install-deps.sh --test)"_s;
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
        // All four point into the temporary folder, which keeps the daemon away from the user's
        // own keyrings.
        for (const QString &folder : {u"HOME"_s, u"XDG_RUNTIME_DIR"_s, u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s})
            environment.insert(folder, m_home.path());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.setStandardOutputFile(QProcess::nullDevice());
        // In the foreground the daemon stays this object's child process, so that state() and
        // terminate() act on it.
        m_daemon.start(daemon, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        if (!m_daemon.waitForStarted()) {
            m_problem = u"gnome-keyring-daemon did not start"_s;
            return;
        }
        // The login collection's password, read from standard input.
        m_daemon.write("keyring-test");
        // No event loop runs here to send the data, hence the explicit wait. The password has no
        // newline, so closing the channel marks its end.
        m_daemon.waitForBytesWritten();
        m_daemon.closeWriteChannel();
        // A process that has started is not yet a service on the bus, so it is probed until it
        // replies. The deadline is checked between probes, and as one may take 30 seconds, the
        // wait can run somewhat beyond two minutes.
        const QDeadlineTimer deadline(2min);
        while (!answers(busAddress)) {
            if (deadline.hasExpired() || m_daemon.state() != QProcess::Running) {
                m_problem = u"gnome-keyring-daemon did not answer on the bus"_s;
                return;
            }
            QThread::msleep(20);
        }
    }

    // Nothing to stop if the daemon was not found or did not start. Otherwise it gets 5 seconds to
    // end by itself before it is killed.
    ~Keyring()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    Keyring(const Keyring &) = delete;
    Keyring &operator=(const Keyring &) = delete;

    QString problem() const { return m_problem; }

private:
    // Asking for the reply makes dbus-send wait for it and exit with an error when none comes;
    // without that, sending alone would count as success.
    static bool answers(const QString &busAddress)
    {
        QProcess probe;
        probe.setStandardOutputFile(QProcess::nullDevice());
        probe.setStandardErrorFile(QProcess::nullDevice());
        probe.start(u"dbus-send"_s,
                    {u"--bus=%1"_s.arg(busAddress), u"--print-reply"_s, u"--dest=org.freedesktop.secrets"_s,
                     u"/org/freedesktop/secrets"_s, u"org.freedesktop.DBus.Peer.Ping"_s});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // Declared before the daemon and so destroyed after it: the folder outlasts the process that
    // uses it.
    QTemporaryDir m_home;
    QProcess m_daemon;
    QString m_problem;
};

// With a keyring the password outlives the run: a keeper of the next start
// reads it back, and an empty one removes it.
TEST(ProxyPasswordKeeperTest, AKeyringKeepsThePasswordForTheNextStart)
{
    SessionBus bus;
    ASSERT_TRUE(bus.problem().isEmpty()) << bus.problem().toStdString();
    // Made after the bus and so destroyed first, while the bus is still up. A keyring that cannot
    // be had skips the test instead of failing it.
    const Keyring keyring(bus.address());
    if (!keyring.problem().isEmpty())
        GTEST_SKIP() << keyring.problem().toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const QString password = u"kept in the keyring"_s;

    // Each keeper as a start of the program would make it.
    const auto started = [](Preferences &preferences, const std::function<void(ProxyPasswordKeeper &)> &act,
                            void (ProxyPasswordKeeper::*over)()) {
        // Destroyed when the call returns, so what it held in memory cannot reach the next keeper.
        ProxyPasswordKeeper keeper(preferences);
        // The same entry each time, which is how one keeper finds what another has left.
        keeper.setEntry(u"com.nordvane.Wavecrate.test"_s, u"proxy-password"_s);
        bool done = false;
        // Connected before acting, so that a signal sent during the call itself is not missed.
        QObject::connect(&keeper, over, [&] { done = true; });
        act(keeper);
        EXPECT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::Keyring) << keeper.problem().toStdString();
    };
    Preferences first;
    started(
        first, [&](ProxyPasswordKeeper &keeper) { keeper.keep(password); }, &ProxyPasswordKeeper::kept);
    // Fresh preferences that never saw the password, so it can come from nowhere but the keyring.
    Preferences second;
    started(
        second, [](ProxyPasswordKeeper &keeper) { keeper.load(); }, &ProxyPasswordKeeper::loaded);
    EXPECT_EQ(second.proxyPassword(), password);

    started(
        second, [](ProxyPasswordKeeper &keeper) { keeper.keep({}); }, &ProxyPasswordKeeper::kept);
    // Looking at the second preferences would prove nothing, as keep() puts the new password in
    // force at once. A third set shows what the keyring itself still has.
    Preferences third;
    started(
        third, [](ProxyPasswordKeeper &keeper) { keeper.load(); }, &ProxyPasswordKeeper::loaded);
    EXPECT_TRUE(third.proxyPassword().isEmpty());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
