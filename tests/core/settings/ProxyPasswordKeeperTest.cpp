#include "settings/ProxyPasswordKeeper.h"

#include "SessionBus.h"
#include "settings/Preferences.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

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
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    Preferences preferences;
    ProxyPasswordKeeper keeper(preferences);
    keeper.setEntry(u"com.nordvane.Wavecrate.test"_s, u"proxy-password"_s);
    EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::Unknown);
    int loads = 0;
    int keeps = 0;
    QObject::connect(&keeper, &ProxyPasswordKeeper::loaded, [&] { ++loads; });
    QObject::connect(&keeper, &ProxyPasswordKeeper::kept, [&] { ++keeps; });

    keeper.load();
    ASSERT_TRUE(waitFor([&] { return loads == 1; }));
    EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::ThisRunOnly);
    EXPECT_FALSE(keeper.problem().isEmpty());
    EXPECT_TRUE(preferences.proxyPassword().isEmpty());

    const QString password = u"s3cret-of-the-proxy"_s;
    preferences.setProxyMode(ProxyMode::Manual);
    preferences.setProxyHost(u"proxy.example"_s);
    preferences.setProxyUser(u"someone"_s);
    keeper.keep(password);
    // In force at once, not once the keyring has answered.
    EXPECT_EQ(preferences.proxyPassword(), password);
    ASSERT_TRUE(waitFor([&] { return keeps == 1; }));
    EXPECT_EQ(keeper.keeping(), ProxyPasswordKeeper::Keeping::ThisRunOnly);
    EXPECT_FALSE(keeper.problem().contains(password));
    EXPECT_EQ(preferences.proxyPassword(), password);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"Wavecrate.conf"_s);
    {
        QSettings settings(path, QSettings::IniFormat);
        Settings stored = preferences.stored();
        stored.PosLeft = stored.PosTop = stored.Width = stored.Height = stored.DownloadsPanel = stored.Window = 0;
        ASSERT_TRUE(SettingsStore(settings).save(stored));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("ProxyUser=someone"));
    EXPECT_FALSE(written.contains(password.toUtf8()));
    EXPECT_FALSE(written.contains(password.toUtf8().toBase64()));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
