/*
 * Checks that Preferences reports a value when it changes and stays silent when it does not, and
 * what it makes of values out of range. A ChangeLog on the changed signal collects the reported
 * keys, and the tests compare that list after a series of calls. One parameterised test runs the
 * same pattern over a table of setters; the others cover limits, loading a whole set of values,
 * and a reader that writes back during a report. Slots here run directly within the setter, so the
 * log is complete when it returns and no event loop is needed.
 */
#include "settings/Preferences.h"

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Key = Preferences::Key;

// The keys that changed reported, in order.
struct ChangeLog
{
    // What was set before the log was made is not recorded, so tests put a starting value in place
    // first. The connection holds a bare pointer to this log and ends with the preferences, not
    // with the log: do not copy or move the log, and change nothing after it is gone.
    explicit ChangeLog(Preferences &preferences)
    {
        QObject::connect(&preferences, &Preferences::changed, [this](Key key) { keys.push_back(key); });
    }
    // Repeated keys are kept, so that a second report of the same change shows.
    std::vector<Key> keys;
};

// One row of the table. The value set must differ from that of a fresh Preferences, or nothing is
// reported and the row fails; the boolean rows thus rely on a default of false.
struct SetterCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    Key key;
    std::function<void(Preferences &)> set;
    // Compares with the value expected to be kept, which need not be the one passed in.
    std::function<bool(const Preferences &)> holds;
};

// Carries the parameter and nothing else. The Preferences are made inside the test, so no row sees
// what another has set.
class PreferencesSetterTest : public ::testing::TestWithParam<SetterCase>
{};

// A setter reports its key once, and again only when the value changes.
TEST_P(PreferencesSetterTest, ReportsAChangeOnceAndNoChangeNever)
{
    const SetterCase &c = GetParam();
    Preferences preferences;
    ChangeLog log(preferences);
    c.set(preferences);
    EXPECT_TRUE(c.holds(preferences));
    // The whole list is compared, so a setter that also reported another key would fail.
    EXPECT_EQ(log.keys, std::vector<Key>{c.key});
    // The raw value is passed again. For ProxyPort that is 70000 against a kept 65535, so the
    // setter has to compare after limiting the value, not before; the same goes for the spaces
    // around ProxyHost.
    c.set(preferences);
    EXPECT_EQ(log.keys, std::vector<Key>{c.key});
}

// Two rows expect something other than what they set: ProxyHost loses the spaces around it, and
// ProxyPort is cut to 65535, the highest port there is. DownloadFolder keeps its trailing slash.
// The last lambda names each instance after its row, as in ".../Volume" instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Values, PreferencesSetterTest,
    testing::Values(
        SetterCase{"ShowImage", Key::ShowImage, [](Preferences &p) { p.setShowImage(true); },
                   [](const Preferences &p) { return p.showImage(); }},
        SetterCase{"MinimizeToTray", Key::MinimizeToTray, [](Preferences &p) { p.setMinimizeToTray(true); },
                   [](const Preferences &p) { return p.minimizeToTray(); }},
        SetterCase{"NotifyFinished", Key::NotifyFinished, [](Preferences &p) { p.setNotifyFinished(true); },
                   [](const Preferences &p) { return p.notifyFinished(); }},
        SetterCase{"Useragent", Key::Useragent, [](Preferences &p) { p.setUserAgent(u"Agent/9"_s); },
                   [](const Preferences &p) { return p.userAgent() == u"Agent/9"_s; }},
        SetterCase{"DownloadFolder", Key::DownloadFolder, [](Preferences &p) { p.setDownloadFolder(u"/music/"_s); },
                   [](const Preferences &p) { return p.downloadFolder() == u"/music/"_s; }},
        SetterCase{"ClientID", Key::ClientID, [](Preferences &p) { p.setClientId(u"abc"_s); },
                   [](const Preferences &p) { return p.clientId() == u"abc"_s; }},
        SetterCase{"RememberWindowPos", Key::RememberWindowPos, [](Preferences &p) { p.setRememberWindowPos(true); },
                   [](const Preferences &p) { return p.rememberWindowPos(); }},
        SetterCase{"ThrottleDownload", Key::ThrottleDownload, [](Preferences &p) { p.setThrottleDownload(true); },
                   [](const Preferences &p) { return p.throttleDownload(); }},
        SetterCase{"ThrottleSpeed", Key::ThrottleSpeed, [](Preferences &p) { p.setThrottleSpeed(5); },
                   [](const Preferences &p) { return p.throttleSpeed() == 5; }},
        SetterCase{"WriteTags", Key::WriteTags, [](Preferences &p) { p.setWriteTags(true); },
                   [](const Preferences &p) { return p.writeTags(); }},
        SetterCase{"Volume", Key::Volume, [](Preferences &p) { p.setVolume(35); },
                   [](const Preferences &p) { return p.volume() == 35; }},
        SetterCase{"ResultsLimit", Key::ResultsLimit, [](Preferences &p) { p.setResultsLimit(200); },
                   [](const Preferences &p) { return p.resultsLimit() == 200; }},
        SetterCase{"FileNameTemplate", Key::FileNameTemplate,
                   [](Preferences &p) { p.setFileNameTemplate(u"%artist% - %title%"_s); },
                   [](const Preferences &p) { return p.fileNameTemplate() == u"%artist% - %title%"_s; }},
        SetterCase{"Language", Key::Language, [](Preferences &p) { p.setLanguage(u"de"_s); },
                   [](const Preferences &p) { return p.language() == u"de"_s; }},
        SetterCase{"ProxyMode", Key::ProxyMode, [](Preferences &p) { p.setProxyMode(ProxyMode::Manual); },
                   [](const Preferences &p) { return p.proxyMode() == ProxyMode::Manual; }},
        SetterCase{"ProxyHost", Key::ProxyHost, [](Preferences &p) { p.setProxyHost(u" proxy.example "_s); },
                   [](const Preferences &p) { return p.proxyHost() == u"proxy.example"_s; }},
        SetterCase{"ProxyPort", Key::ProxyPort, [](Preferences &p) { p.setProxyPort(70000); },
                   [](const Preferences &p) { return p.proxyPort() == 65535; }},
        SetterCase{"ProxyUser", Key::ProxyUser, [](Preferences &p) { p.setProxyUser(u"me"_s); },
                   [](const Preferences &p) { return p.proxyUser() == u"me"_s; }},
        SetterCase{"ProxyPassword", Key::ProxyPassword, [](Preferences &p) { p.setProxyPassword(u"pw"_s); },
                   [](const Preferences &p) { return p.proxyPassword() == u"pw"_s; }}),
    [](const testing::TestParamInfo<SetterCase> &info) { return std::string(info.param.name); });

// Steps beyond the table are its ends: asking for 9 after 6 is no change.
TEST(PreferencesTest, ThrottleStepsBeyondTheTableAreNoChangeFromItsEnd)
{
    Preferences preferences;
    preferences.setThrottleSpeed(6);
    ChangeLog log(preferences);
    // 9 becomes 6, which is already in force, so this call reports nothing. The -4 below becomes 0
    // and makes the single entry in the log.
    preferences.setThrottleSpeed(9);
    EXPECT_EQ(preferences.throttleSpeed(), 6);
    preferences.setThrottleSpeed(-4);
    EXPECT_EQ(preferences.throttleSpeed(), 0);
    EXPECT_EQ(log.keys, std::vector<Key>{Key::ThrottleSpeed});
}

// A volume beyond 0 to 100, from a store edited by hand, is its nearest end.
TEST(PreferencesTest, VolumeBeyondItsRangeIsItsNearestEnd)
{
    Preferences preferences;
    // Set before the log exists, so it does not matter whether 100 is the default already.
    preferences.setVolume(100);
    ChangeLog log(preferences);
    preferences.setVolume(250);
    EXPECT_EQ(preferences.volume(), 100);
    preferences.setVolume(-5);
    EXPECT_EQ(preferences.volume(), 0);
    // One entry for two calls: 250 ends at the 100 already there, -5 moves the volume to 0.
    EXPECT_EQ(log.keys, std::vector<Key>{Key::Volume});
}

// Loaded settings report only the values that differ, in the store's
// order; the window's place is not a preference.
TEST(PreferencesTest, StoredValuesReportOnlyWhatDiffers)
{
    Preferences preferences;
    // Starting from the current values means that just the fields assigned below can differ.
    Settings loaded = preferences.stored();
    loaded.ClientID = u"loaded-id"_s;
    loaded.MinimizeToTray = true;
    loaded.WriteTags = true;
    loaded.ResultsLimit = 100;
    loaded.PosLeft = 40;
    loaded.Window = 2;
    ChangeLog log(preferences);
    preferences.setStored(loaded);
    // ClientID was assigned before MinimizeToTray but is reported after it: the order does not
    // follow the assignments. PosLeft and Window have no entry.
    EXPECT_EQ(log.keys, (std::vector<Key>{Key::MinimizeToTray, Key::ClientID, Key::WriteTags, Key::ResultsLimit}));
    Settings expected = loaded;
    // What stored() returns leaves the window's fields unset, even though they were loaded with
    // values.
    expected.PosLeft.reset();
    expected.Window.reset();
    EXPECT_EQ(preferences.stored(), expected);

    // Loading the same again adds nothing to the four reports, although PosLeft and Window still
    // differ from what stored() gives.
    preferences.setStored(loaded);
    EXPECT_EQ(log.keys.size(), 4U);
}

// A reader that writes back what it was told changes nothing more: menus
// and the preferences can mirror each other without a loop.
TEST(PreferencesTest, AReaderWritingBackWhatItReadEndsTheRound)
{
    Preferences preferences;
    int reports = 0;
    // Runs inside setShowImage, before that call has returned, so the write-back enters the setter
    // a second time. It ends there because the value passed is the one just read; a setter that
    // reported equal values too would call itself without end.
    QObject::connect(&preferences, &Preferences::changed, [&](Key key) {
        ++reports;
        if (key == Key::ShowImage)
            preferences.setShowImage(preferences.showImage());
    });
    preferences.setShowImage(true);
    EXPECT_EQ(reports, 1);
}

} // namespace
