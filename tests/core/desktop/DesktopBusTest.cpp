/*
 * Drives the notification, file manager and sleep inhibitor classes over a private message bus on
 * which a FakeDesktop plays the services. A test stands up the services it wants answered, makes a
 * call, and runs the event loop until a signal, a state or the fake's record shows the outcome.
 * Fallbacks are tested by leaving a service out.
 */
#include "desktop/DesktopNotifications.h"
#include "desktop/FileManager.h"
#include "desktop/SleepInhibitor.h"

#include "EventLoop.h"
#include "FakeDesktop.h"
#include "SessionBus.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One bus for the whole program, the session's and the system's alike: Qt
// connects to each once, at its first use, never to the desktop's.
SessionBus &testBus()
{
    static SessionBus bus;
    // A static's initialiser runs once, and after the bus above it has been made, whose address it
    // reads.
    static const bool pointed = [] {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
        return true;
    }();
    Q_UNUSED(pointed);
    return bus;
}

class DesktopBusTest : public ::testing::Test
{
protected:
    // Calls testBus() before the test body runs, so the addresses are set in time. Where the bus
    // has a problem the test is skipped, not failed.
    void SetUp() override
    {
        if (!testBus().problem().isEmpty())
            GTEST_SKIP() << testBus().problem().toStdString();
    }

    // The services are flags, joined with |, and last as long as the returned object does. A
    // problem is noted with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<FakeDesktop> standUp(int services)
    {
        auto desktop = std::make_unique<FakeDesktop>(testBus().address(), services);
        EXPECT_TRUE(desktop->problem().isEmpty()) << desktop->problem().toStdString();
        return desktop;
    }
};

TEST_F(DesktopBusTest, ANotificationNamesTheProgramsEntryAndIcon)
{
    const auto desktop = standUp(FakeDesktop::Notifications);
    DesktopNotifications notifications;
    int shown = 0;
    int notShown = 0;
    QObject::connect(&notifications, &DesktopNotifications::shown, [&] { ++shown; });
    QObject::connect(&notifications, &DesktopNotifications::notShown, [&] { ++notShown; });
    notifications.show(u"Tessaly Wavecrate"_s, u"12 tracks downloaded, 2 failed"_s);
    ASSERT_TRUE(WaitUntil([&] { return shown == 1; }, 10s));
    EXPECT_EQ(notShown, 0);
    ASSERT_EQ(desktop->notices().size(), 1);
    const FakeDesktop::Notice notice = desktop->notices().front();
    EXPECT_EQ(notice.appName, u"Wavecrate"_s);
    EXPECT_EQ(notice.appIcon, u"com.nordvane.Wavecrate"_s);
    EXPECT_EQ(notice.hints.value(u"desktop-entry"_s).toString(), u"com.nordvane.Wavecrate"_s);
    EXPECT_EQ(notice.summary, u"Tessaly Wavecrate"_s);
    EXPECT_EQ(notice.body, u"12 tracks downloaded, 2 failed"_s);
    // In the notification protocol 0 asks for a new notification that replaces none.
    EXPECT_EQ(notice.replacesId, 0u);
}

TEST_F(DesktopBusTest, WithoutANotificationServiceTheNoticeComesBack)
{
    DesktopNotifications notifications;
    QStringList notShown;
    QObject::connect(&notifications, &DesktopNotifications::notShown,
                     [&](const QString &summary, const QString &body) { notShown << summary << body; });
    notifications.show(u"Title"_s, u"Text"_s);
    ASSERT_TRUE(WaitUntil([&] { return !notShown.isEmpty(); }, 30s));
    EXPECT_EQ(notShown, QStringList({u"Title"_s, u"Text"_s}));
}

TEST_F(DesktopBusTest, TheFileManagerSelectsTheFile)
{
    FileManager fileManager;
    QStringList notShown;
    QObject::connect(&fileManager, &FileManager::notShown, [&](const QString &path) { notShown << path; });
    {
        const auto desktop = standUp(FakeDesktop::FileManager);
        fileManager.showFile(u"/music/Mix: 1 & 2.mp3"_s);
        ASSERT_TRUE(WaitUntil([&] { return !desktop->shownItems().isEmpty(); }, 10s));
        // One call with one address: the spaces become %20, while the colon and the ampersand stay
        // as they are.
        EXPECT_EQ(desktop->shownItems(), QList<QStringList>({{u"file:///music/Mix:%201%20&%202.mp3"_s}}));
    }
    // Without one, the caller opens the folder.
    fileManager.showFile(u"/music/a.mp3"_s);
    ASSERT_TRUE(WaitUntil([&] { return !notShown.isEmpty(); }, 30s));
    EXPECT_EQ(notShown, QStringList({u"/music/a.mp3"_s}));
}

// logind hands out a descriptor that blocks sleep for as long as it is
// open: held while active, closed once not.
TEST_F(DesktopBusTest, LogindsInhibitorIsHeldWhileActive)
{
    // Both services answer, so the empty cookie list below shows that the screen saver is left
    // alone when logind grants the request.
    const auto desktop = standUp(FakeDesktop::Login | FakeDesktop::ScreenSaver);
    SleepInhibitor inhibitor;
    inhibitor.setActive(true);
    ASSERT_TRUE(WaitUntil([&] { return inhibitor.isHeld(); }, 10s));
    EXPECT_TRUE(desktop->inhibitorHeld());
    EXPECT_EQ(desktop->inhibits(), QList<QStringList>({{u"sleep"_s, u"Wavecrate"_s, u"Downloading"_s, u"block"_s}}));
    EXPECT_TRUE(desktop->screenSaverCookies().isEmpty());

    inhibitor.setActive(false);
    EXPECT_FALSE(inhibitor.isHeld());
    // The inhibitor says at once that it holds nothing, but the fake may see the descriptor close
    // later.
    EXPECT_TRUE(WaitUntil([&] { return !desktop->inhibitorHeld(); }, 10s));

    // Let go of as soon as it comes when no longer wanted.
    inhibitor.setActive(true);
    inhibitor.setActive(false);
    // The count of two is needed: nothing is held before the second request arrives either, so the
    // other condition alone could be met too early.
    EXPECT_TRUE(WaitUntil([&] { return desktop->inhibits().size() == 2 && !desktop->inhibitorHeld(); }, 10s));
    EXPECT_FALSE(inhibitor.isHeld());
}

// A desktop without logind: the session's screen saver keeps it awake.
TEST_F(DesktopBusTest, WithoutLogindTheScreenSaverIsAsked)
{
    const auto desktop = standUp(FakeDesktop::ScreenSaver);
    SleepInhibitor inhibitor;
    inhibitor.setActive(true);
    ASSERT_TRUE(WaitUntil([&] { return inhibitor.isHeld(); }, 30s));
    // Without this check two empty lists would pass as equal below.
    ASSERT_EQ(desktop->screenSaverCookies().size(), 1);
    inhibitor.setActive(false);
    EXPECT_TRUE(WaitUntil([&] { return desktop->screenSaverReleases() == desktop->screenSaverCookies(); }, 10s));
}

} // namespace
