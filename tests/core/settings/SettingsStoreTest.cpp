/*
 * Drives the settings store through real INI files in a temporary folder, checking what it reads,
 * which defaults it falls back to and what it writes. A test puts raw text in the file with the
 * fixture's helper or lets a save create it, then loads it through a fresh QSettings and compares
 * the Settings it gets. Failing loads are called directly, because the values filled in before the
 * exception matter as much as its message. The order of the keys counts too: a bad value leaves
 * the earlier ones as read and sends the later ones to their defaults.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Gives each window value that is still unset a zero. The test is for presence, not for the
// number, so a value already read, even 0 or -10, is kept.
void fillWindowPlace(Settings &settings)
{
    for (std::optional<int> Settings::*place : {&Settings::PosLeft, &Settings::PosTop, &Settings::Width,
                                                &Settings::Height, &Settings::DownloadsPanel, &Settings::Window})
        if (!(settings.*place))
            settings.*place = 0;
}

// The test framework builds a new fixture for each test, so each starts with an empty folder and
// no store file.
class SettingsStoreTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(u"Nordvane/Wavecrate.conf"_s); }

    // Writes the store's file by hand, as another program or an older
    // version would have left it.
    void writeStore(const QByteArray &lines)
    {
        // Opening a file for writing does not create its folders, and the store's path lies one
        // folder below the temporary one.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        // WriteOnly truncates, so a second call in one test replaces the earlier content. A
        // failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QSettings looks up keys without a group in the INI section General, so the lines must
        // stand under this heading to be found.
        file.write("[General]\n" + lines);
    }

    // Reads the file through a QSettings of its own, which is destroyed on return and so flushes
    // whatever the load wrote. An exception from the load is not caught here and fails the calling
    // test.
    Settings load()
    {
        QSettings settings(path(), QSettings::IniFormat);
        Settings loaded;
        SettingsStore(settings).load(loaded);
        return loaded;
    }

    QTemporaryDir m_dir;
};

// The names a load fills while the window place is not remembered, in the order the store lists
// them. The comparisons are of ordered lists, so a key added to or moved in the store must be
// added or moved here too. Names are those of the keys, not of the members: AudioFormat is held in
// Format, ProxyMode in Proxy.
const QStringList withoutWindowPlace{
    u"ShowImage"_s,        u"MinimizeToTray"_s,    u"NotifyFinished"_s,   u"Useragent"_s,     u"DownloadFolder"_s,
    u"ClientID"_s,         u"RememberWindowPos"_s, u"ThrottleDownload"_s, u"ThrottleSpeed"_s, u"WriteTags"_s,
    u"FileNameTemplate"_s, u"Language"_s,          u"ResultsLimit"_s,     u"Volume"_s,        u"AudioFormat"_s,
    u"ProxyMode"_s,        u"ProxyHost"_s,         u"ProxyPort"_s,        u"ProxyUser"_s,     u"FollowInterval"_s,
    u"SearchHistory"_s,
};

TEST_F(SettingsStoreTest, FirstRunCreatesTheKeyAndAppliesEveryDefault)
{
    ASSERT_FALSE(QFile::exists(path()));
    const Settings loaded = load();

    // No save has been called: the load alone must leave a file behind.
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(SettingsStore::names(loaded), withoutWindowPlace);
    EXPECT_TRUE(loaded.ShowImage);
    EXPECT_TRUE(loaded.MinimizeToTray);
    EXPECT_TRUE(loaded.NotifyFinished);
    EXPECT_EQ(loaded.Useragent, u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s);
    // The folder depends on the machine, so it is compared with the function's answer and not with
    // a fixed path.
    EXPECT_EQ(loaded.DownloadFolder, KnownDownloadsFolder());
    EXPECT_EQ(loaded.ClientID, u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s);
    EXPECT_FALSE(loaded.RememberWindowPos);
    EXPECT_TRUE(loaded.ThrottleDownload);
    EXPECT_EQ(loaded.ThrottleSpeed, 2);
    EXPECT_TRUE(loaded.WriteTags);
    EXPECT_EQ(loaded.FileNameTemplate, u"%title%"_s);
    EXPECT_EQ(loaded.Language, QString());
    EXPECT_EQ(loaded.ResultsLimit, 0);
    EXPECT_EQ(loaded.Volume, 80);
    EXPECT_EQ(loaded.Format, AudioFormat::Mp3First);
    EXPECT_EQ(loaded.Proxy, ProxyMode::System);
    EXPECT_EQ(loaded.ProxyHost, QString());
    EXPECT_EQ(loaded.ProxyPort, 0);
    EXPECT_EQ(loaded.ProxyUser, QString());
    EXPECT_EQ(loaded.FollowInterval, 6);
}

// The audio format is kept by its value's name; one that names no value, a
// later version's perhaps, is the default rather than a failure.
TEST_F(SettingsStoreTest, TheAudioFormatIsKeptByName)
{
    // The last two pairs name no value: Opus is unknown, and bestquality differs only in case,
    // which shows that the match is case-sensitive. Both read as Mp3First.
    for (const auto &[stored, read] :
         {std::pair{"BestQuality", AudioFormat::BestQuality}, std::pair{"Mp3Only", AudioFormat::Mp3Only},
          std::pair{"Mp3First", AudioFormat::Mp3First}, std::pair{"Opus", AudioFormat::Mp3First},
          std::pair{"bestquality", AudioFormat::Mp3First}}) {
        writeStore("AudioFormat=" + QByteArray(stored) + "\n");
        EXPECT_EQ(load().Format, read) << stored;
    }
    Settings chosen = load();
    chosen.Format = AudioFormat::BestQuality;
    {
        // The block ends the life of this QSettings, which writes its changes to the file before
        // the next one opens it.
        QSettings settings(path(), QSettings::IniFormat);
        ASSERT_TRUE(SettingsStore(settings).save(chosen));
    }
    QSettings settings(path(), QSettings::IniFormat);
    // Reads the raw text instead of calling load, which could not tell a stored name from a stored
    // number that converts back.
    EXPECT_EQ(settings.value(u"AudioFormat"_s).toString(), u"BestQuality"_s);
}

// The search history is a list of texts; an INI file gives a list of one
// back as a plain text, and an empty one as no value.
TEST_F(SettingsStoreTest, TheSearchHistoryKeepsAnyNumberOfTexts)
{
    // An empty list and a list of one empty text are different values and must stay so. The last
    // list holds a comma, quotes, an equals sign and a non-ASCII letter, which an INI file has to
    // quote or escape.
    for (const QStringList &history : {QStringList(), QStringList{u"one"_s}, QStringList{QString()},
                                       QStringList{u"a, b"_s, u"c=\"d\""_s, u"\u00e9"_s}}) {
        Settings chosen = load();
        chosen.SearchHistory = history;
        {
            QSettings settings(path(), QSettings::IniFormat);
            ASSERT_TRUE(SettingsStore(settings).save(chosen));
        }
        EXPECT_EQ(load().SearchHistory, history) << history.join(u'|').toStdString();
    }
}

// The value of the wrong type is reported, and it and every value after it
// take their defaults, so that the program goes on with settings that work;
// the next save writes those defaults, and the next load goes through.
TEST_F(SettingsStoreTest, ValueOfTheWrongTypeAndTheRestTakeTheirDefaults)
{
    struct Case
    {
        QByteArray stored;
        QString message;
        std::size_t readBefore; // values read from the store before the failure
    };
    // ShowImage is read first and defaults to true. In the first case it is itself the bad value,
    // so it ends up true; in the others its stored 0 is read before the failure and must stay
    // false. The Width case also sets RememberWindowPos, without which Width would not be read at
    // all.
    const std::vector<Case> cases{
        {"ShowImage=yes\nClientID=mine\n", u"Invalid data type for 'ShowImage'"_s, 0},
        // An unquoted text with a comma is a list, not a plain string.
        {"ShowImage=0\nUseragent=a, b\nClientID=mine\n", u"Invalid data type for 'Useragent'"_s, 3},
        {"ShowImage=0\nClientID=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)\n", u"Invalid data type for 'ClientID'"_s, 5},
        {"ShowImage=0\nRememberWindowPos=1\nWidth=wide\n", u"Invalid data type for 'Width'"_s, 7},
        {"ShowImage=0\nThrottleSpeed=2.5\n", u"Invalid data type for 'ThrottleSpeed'"_s, 8},
        // Far too long for what they are: read whole, they would cost every
        // request and the window that shows them.
        {"ShowImage=0\nUseragent=" + QByteArray(1001, 'a') + "\nClientID=mine\n",
         u"The value of 'Useragent' is longer than 1000 characters"_s, 3},
        {"ShowImage=0\nClientID=" + QByteArray(10 * 1024 * 1024, 'c') + "\n",
         u"The value of 'ClientID' is longer than 1000 characters"_s, 5},
        {"ShowImage=0\nProxyMode=Sometimes\n", u"Invalid value for 'ProxyMode'"_s, 20},
        {"ShowImage=0\nProxyHost=" + QByteArray(1001, 'h') + "\n",
         u"The value of 'ProxyHost' is longer than 1000 characters"_s, 21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QFile::remove(path());
        writeStore(c.stored);
        QSettings settings(path(), QSettings::IniFormat);
        // Declared outside the try block, because load fills it by reference and its content is
        // examined after the exception.
        Settings loaded;
        try {
            SettingsStore(settings).load(loaded);
            ADD_FAILURE() << "the load went through";
        } catch (const ERegistryException &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
        }
        // Read values stay; from the failing one on, the defaults.
        EXPECT_EQ(loaded.ShowImage, c.readBefore == 0);
        // With a bad Useragent the stored ClientID=mine is never taken: ClientID comes later in
        // the order, so it gets its default although its own value is good.
        EXPECT_EQ(loaded.ClientID, u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s);
        EXPECT_EQ(loaded.Useragent, u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s);
        EXPECT_FALSE(loaded.DownloadFolder.isEmpty());

        // Saved and loaded again: the defaults, not blanks, and no failure.
        fillWindowPlace(loaded);
        ASSERT_TRUE(SettingsStore(settings).save(loaded));
        // The first QSettings is still alive, but Qt lets objects on the same file in one process
        // see each other's changes at once. Were the bad value still stored, this load would throw
        // and fail the test.
        const Settings again = load();
        EXPECT_EQ(again.ClientID, loaded.ClientID);
        EXPECT_EQ(again.Useragent, loaded.Useragent);
        EXPECT_FALSE(again.DownloadFolder.isEmpty());
    }
}

TEST_F(SettingsStoreTest, WindowPlaceIsReadOnlyWhenRememberedAndOnlyWhatIsPresent)
{
    writeStore("RememberWindowPos=1\nWidth=640\n");
    const Settings remembered = load();
    QStringList expected = withoutWindowPlace;
    // Width belongs right after RememberWindowPos, which has index 6, so it goes in at 7. The five
    // other window values are not in the file and must not be listed.
    expected.insert(7, u"Width"_s);
    EXPECT_EQ(SettingsStore::names(remembered), expected);
    // Width is an optional, and an empty one never equals 640, so this checks presence and value
    // together.
    EXPECT_EQ(remembered.Width, 640);

    writeStore("RememberWindowPos=0\nPosLeft=1\nPosTop=2\nWidth=3\nHeight=4\nDownloadsPanel=5\nWindow=6\n");
    // All six window values are in the file, yet none may be read while RememberWindowPos is 0.
    EXPECT_EQ(SettingsStore::names(load()), withoutWindowPlace);

    writeStore("RememberWindowPos=1\nPosLeft=-10\nPosTop=20\nWidth=800\nHeight=600\nDownloadsPanel=150\nWindow=2\n");
    const Settings all = load();
    EXPECT_EQ(SettingsStore::names(all).size(), withoutWindowPlace.size() + 6);
    EXPECT_EQ(all.PosLeft, -10);
    EXPECT_EQ(all.PosTop, 20);
    EXPECT_EQ(all.Window, 2);
}

TEST_F(SettingsStoreTest, FlagStoredAsSevenReadsTrueAndIsWrittenBackAsOne)
{
    // Any number but zero counts as true, negative ones included.
    writeStore("ShowImage=7\nMinimizeToTray=0\nNotifyFinished=-1\n");
    Settings loaded = load();
    EXPECT_TRUE(loaded.ShowImage);
    EXPECT_FALSE(loaded.MinimizeToTray);
    EXPECT_TRUE(loaded.NotifyFinished);

    fillWindowPlace(loaded);
    QSettings settings(path(), QSettings::IniFormat);
    ASSERT_TRUE(SettingsStore(settings).save(loaded));
    // Compared as text, since a boolean would give the text true and an untouched value 7; only a
    // stored 1 passes.
    EXPECT_EQ(settings.value(u"ShowImage"_s).toString(), u"1"_s);
    EXPECT_EQ(settings.value(u"MinimizeToTray"_s).toString(), u"0"_s);
}

TEST_F(SettingsStoreTest, EveryValueSurvivesARoundTrip)
{
    // RememberWindowPos has to be true here, or the load would skip the six window values and the
    // comparison of the whole structs would fail. The texts with commas must come back as single
    // texts, not as lists.
    const Settings saved{
        .ShowImage = false,
        .MinimizeToTray = true,
        .NotifyFinished = false,
        .Useragent = u"Agent, with a comma; and \"quotes\" = ü"_s,
        .DownloadFolder = u"/tmp/Mus ic/"_s,
        .ClientID = QString(),
        .RememberWindowPos = true,
        .PosLeft = -20,
        .PosTop = 30,
        .Width = 1024,
        .Height = 700,
        .DownloadsPanel = 250,
        .Window = 1,
        .ThrottleDownload = false,
        .ThrottleSpeed = 6,
        .WriteTags = false,
        .FileNameTemplate = u"%artist%/%n% %title%"_s,
        .Language = u"fr"_s,
        .ResultsLimit = 200,
        .Volume = 35,
        .Format = AudioFormat::Mp3Only,
        .Proxy = ProxyMode::Manual,
        .ProxyHost = u"proxy.example"_s,
        .ProxyPort = 3128,
        .ProxyUser = u"me, myself"_s,
        .FollowInterval = 0,
        .SearchHistory = {u"deep, house"_s, u"https://soundcloud.com/a/b"_s},
    };
    {
        QSettings settings(path(), QSettings::IniFormat);
        ASSERT_TRUE(SettingsStore(settings).save(saved));
    }
    const Settings loaded = load();
    // Checked before the comparison, so that a value left unread shows up as a wrong count: 21
    // names and the six of the window place make 27.
    ASSERT_EQ(SettingsStore::names(loaded).size(), withoutWindowPlace.size() + 6);
    EXPECT_EQ(loaded, saved);
    QSettings settings(path(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(u"ProxyMode"_s).toString(), u"Manual"_s);
}

// A value as long as its setting takes is read as it is.
TEST_F(SettingsStoreTest, TextsUpToTheirLimitAreRead)
{
    const QByteArray longest(MaxTextLength, 'x');
    // ProxyMode is read after both long texts and its default is System, so reading None shows
    // that the load went on past them.
    writeStore("ClientID=" + longest + "\nUseragent=" + longest + "\nProxyMode=None\n");
    const Settings loaded = load();
    EXPECT_EQ(loaded.ClientID.size(), MaxTextLength);
    EXPECT_EQ(loaded.Useragent.size(), MaxTextLength);
    EXPECT_EQ(loaded.Proxy, ProxyMode::None);
}

TEST_F(SettingsStoreTest, StoreThatCannotBeOpenedGivesTheDefaultsAndWritesNothing)
{
    // A folder where the store's file should be cannot be opened as one.
    ASSERT_TRUE(QDir().mkpath(path()));
    QSettings settings(path(), QSettings::IniFormat);
    Settings loaded;
    try {
        SettingsStore(settings).load(loaded);
        ADD_FAILURE() << "the load went through";
    } catch (const ERegistryException &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(u"The settings could not be read from "_s));
    }
    // The exception comes only after the defaults are in place, so a caller that catches it has
    // complete settings to go on with.
    EXPECT_EQ(SettingsStore::names(loaded), withoutWindowPlace);
    EXPECT_EQ(loaded.ClientID, u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s);
    // A save that cannot write reports this by returning false, where a load throws.
    EXPECT_FALSE(SettingsStore(settings).save(loaded));
}

TEST(ThrottleStepBits, RatesOfTheSevenStepsAndClampedOutsiders)
{
    // Steps 0 to 6 give 1, 2, 5, 10, 15, 30 and 60 times 1048576. A step outside that range takes
    // the nearest end: -1 gives the result of step 0, and 7 and 1000 give that of step 6. The
    // default ThrottleSpeed of 2 thus means 5242880.
    const std::vector<std::pair<int, quint64>> cases{
        {0, 1048576},  {1, 2097152},  {2, 5242880},  {3, 10485760}, {4, 15728640},
        {5, 31457280}, {6, 62914560}, {-1, 1048576}, {7, 62914560}, {1000, 62914560},
    };
    for (const auto &[step, bits] : cases)
        EXPECT_EQ(ThrottleStepBits(step), bits) << "step " << step;
}

} // namespace
