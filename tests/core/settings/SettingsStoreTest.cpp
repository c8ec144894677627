#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct RecordingTarget final : SettingsTarget
{
    std::vector<std::pair<SettingId, QVariant>> applied;
    std::map<SettingId, QVariant> current;
    bool loaded = false;

    void applySetting(SettingId id, const QVariant &value) override
    {
        applied.emplace_back(id, value);
        current[id] = value;
    }
    QVariant currentSetting(SettingId id) const override { return current.at(id); }
    void settingsLoaded() override { loaded = true; }

    std::vector<SettingId> appliedIds() const
    {
        std::vector<SettingId> ids;
        for (const auto &[id, value] : applied)
            ids.push_back(id);
        return ids;
    }
    QVariant valueOf(SettingId id) const
    {
        for (const auto &[appliedId, value] : applied)
            if (appliedId == id)
                return value;
        return {};
    }
};

class SettingsStoreTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(u"Nordvane/Wavecrate.conf"_s); }

    // Writes the store's file by hand, as another program or an older
    // version would have left it.
    void writeStore(const QByteArray &lines)
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + lines);
    }

    RecordingTarget load()
    {
        QSettings settings(path(), QSettings::IniFormat);
        RecordingTarget target;
        SettingsStore(settings).load(target);
        return target;
    }

    QTemporaryDir m_dir;
};

const std::vector<SettingId> withoutWindowPlace{
    SettingId::ShowImage,         SettingId::MinimizeToTray,   SettingId::NotifyFinished,
    SettingId::Useragent,         SettingId::DownloadFolder,   SettingId::ClientID,
    SettingId::RememberWindowPos, SettingId::ThrottleDownload, SettingId::ThrottleSpeed,
};

TEST_F(SettingsStoreTest, FirstRunCreatesTheKeyAndAppliesEveryDefault)
{
    ASSERT_FALSE(QFile::exists(path()));
    const RecordingTarget target = load();

    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(target.appliedIds(), withoutWindowPlace);
    EXPECT_EQ(target.valueOf(SettingId::ShowImage), QVariant(true));
    EXPECT_EQ(target.valueOf(SettingId::MinimizeToTray), QVariant(true));
    EXPECT_EQ(target.valueOf(SettingId::NotifyFinished), QVariant(true));
    EXPECT_EQ(target.valueOf(SettingId::Useragent), QVariant(u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s));
    EXPECT_EQ(target.valueOf(SettingId::DownloadFolder), QVariant(KnownDownloadsFolder()));
    EXPECT_EQ(target.valueOf(SettingId::ClientID), QVariant(u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s));
    EXPECT_EQ(target.valueOf(SettingId::RememberWindowPos), QVariant(false));
    EXPECT_EQ(target.valueOf(SettingId::ThrottleDownload), QVariant(true));
    EXPECT_EQ(target.valueOf(SettingId::ThrottleSpeed), QVariant(2));
    EXPECT_TRUE(target.loaded);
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
    const std::vector<Case> cases{
        {"ShowImage=yes\nClientID=mine\n", u"Invalid data type for 'ShowImage'"_s, 0},
        // An unquoted text with a comma is a list, not a plain string.
        {"ShowImage=0\nUseragent=a, b\nClientID=mine\n", u"Invalid data type for 'Useragent'"_s, 3},
        {"ShowImage=0\nClientID=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)\n", u"Invalid data type for 'ClientID'"_s, 5},
        {"ShowImage=0\nRememberWindowPos=1\nWidth=wide\n", u"Invalid data type for 'Width'"_s, 7},
        {"ShowImage=0\nThrottleSpeed=2.5\n", u"Invalid data type for 'ThrottleSpeed'"_s, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QFile::remove(path());
        writeStore(c.stored);
        QSettings settings(path(), QSettings::IniFormat);
        RecordingTarget target;
        try {
            SettingsStore(settings).load(target);
            ADD_FAILURE() << "the load went through";
        } catch (const ERegistryException &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
        }
        EXPECT_TRUE(target.loaded);
        // Read values stay; from the failing one on, the defaults.
        EXPECT_EQ(target.valueOf(SettingId::ShowImage), QVariant(c.readBefore == 0));
        EXPECT_EQ(target.valueOf(SettingId::ClientID), QVariant(u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s));
        EXPECT_EQ(target.valueOf(SettingId::Useragent),
                  QVariant(u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s));
        EXPECT_FALSE(target.valueOf(SettingId::DownloadFolder).toString().isEmpty());

        // Saved and loaded again: the defaults, not blanks, and no failure.
        for (const SettingId id : {SettingId::PosLeft, SettingId::PosTop, SettingId::Width, SettingId::Height,
                                   SettingId::DownloadsPanel, SettingId::Window})
            target.current.try_emplace(id, 0);
        ASSERT_TRUE(SettingsStore(settings).save(target));
        const RecordingTarget again = load();
        EXPECT_EQ(again.valueOf(SettingId::ClientID), target.valueOf(SettingId::ClientID));
        EXPECT_EQ(again.valueOf(SettingId::Useragent), target.valueOf(SettingId::Useragent));
        EXPECT_FALSE(again.valueOf(SettingId::DownloadFolder).toString().isEmpty());
    }
}

TEST_F(SettingsStoreTest, WindowPlaceIsReadOnlyWhenRememberedAndOnlyWhatIsPresent)
{
    writeStore("RememberWindowPos=1\nWidth=640\n");
    RecordingTarget remembered = load();
    std::vector<SettingId> expected = withoutWindowPlace;
    expected.insert(expected.begin() + 7, SettingId::Width);
    EXPECT_EQ(remembered.appliedIds(), expected);
    EXPECT_EQ(remembered.valueOf(SettingId::Width), QVariant(640));

    writeStore("RememberWindowPos=0\nPosLeft=1\nPosTop=2\nWidth=3\nHeight=4\nDownloadsPanel=5\nWindow=6\n");
    EXPECT_EQ(load().appliedIds(), withoutWindowPlace);

    writeStore("RememberWindowPos=1\nPosLeft=-10\nPosTop=20\nWidth=800\nHeight=600\nDownloadsPanel=150\nWindow=2\n");
    const RecordingTarget all = load();
    EXPECT_EQ(all.applied.size(), 15u);
    EXPECT_EQ(all.valueOf(SettingId::PosLeft), QVariant(-10));
    EXPECT_EQ(all.valueOf(SettingId::PosTop), QVariant(20));
    EXPECT_EQ(all.valueOf(SettingId::Window), QVariant(2));
}

TEST_F(SettingsStoreTest, FlagStoredAsSevenReadsTrueAndIsWrittenBackAsOne)
{
    writeStore("ShowImage=7\nMinimizeToTray=0\nNotifyFinished=-1\n");
    RecordingTarget target = load();
    EXPECT_EQ(target.valueOf(SettingId::ShowImage), QVariant(true));
    EXPECT_EQ(target.valueOf(SettingId::MinimizeToTray), QVariant(false));
    EXPECT_EQ(target.valueOf(SettingId::NotifyFinished), QVariant(true));

    for (SettingId id : {SettingId::PosLeft, SettingId::PosTop, SettingId::Width, SettingId::Height,
                         SettingId::DownloadsPanel, SettingId::Window})
        target.current[id] = 0;
    QSettings settings(path(), QSettings::IniFormat);
    ASSERT_TRUE(SettingsStore(settings).save(target));
    EXPECT_EQ(settings.value(u"ShowImage"_s).toString(), u"1"_s);
    EXPECT_EQ(settings.value(u"MinimizeToTray"_s).toString(), u"0"_s);
}

TEST_F(SettingsStoreTest, AllFifteenValuesSurviveARoundTrip)
{
    RecordingTarget saved;
    saved.current = {
        {SettingId::ShowImage, false},
        {SettingId::MinimizeToTray, true},
        {SettingId::NotifyFinished, false},
        {SettingId::Useragent, u"Agent, with a comma; and \"quotes\" = ü"_s},
        {SettingId::DownloadFolder, u"/tmp/Mus ic/"_s},
        {SettingId::ClientID, QString()},
        {SettingId::RememberWindowPos, true},
        {SettingId::PosLeft, -20},
        {SettingId::PosTop, 30},
        {SettingId::Width, 1024},
        {SettingId::Height, 700},
        {SettingId::DownloadsPanel, 250},
        {SettingId::Window, 1},
        {SettingId::ThrottleDownload, false},
        {SettingId::ThrottleSpeed, 6},
    };
    {
        QSettings settings(path(), QSettings::IniFormat);
        ASSERT_TRUE(SettingsStore(settings).save(saved));
    }
    const RecordingTarget loaded = load();
    ASSERT_EQ(loaded.applied.size(), 15u);
    for (const auto &[id, value] : loaded.applied) {
        SCOPED_TRACE(SettingsStore::name(id).toStdString());
        EXPECT_EQ(value, saved.current.at(id));
    }
}

TEST_F(SettingsStoreTest, StoreThatCannotBeOpenedGivesTheDefaultsAndWritesNothing)
{
    // A folder where the store's file should be cannot be opened as one.
    ASSERT_TRUE(QDir().mkpath(path()));
    QSettings settings(path(), QSettings::IniFormat);
    RecordingTarget target;
    try {
        SettingsStore(settings).load(target);
        ADD_FAILURE() << "the load went through";
    } catch (const ERegistryException &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(u"The settings could not be read from "_s));
    }
    EXPECT_EQ(target.appliedIds(), withoutWindowPlace);
    EXPECT_EQ(target.valueOf(SettingId::ClientID), QVariant(u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s));
    EXPECT_TRUE(target.loaded);
    EXPECT_FALSE(SettingsStore(settings).save(target));
}

TEST(ThrottleStepBits, RatesOfTheSevenStepsAndClampedOutsiders)
{
    const std::vector<std::pair<int, quint64>> cases{
        {0, 1048576},  {1, 2097152},  {2, 5242880},  {3, 10485760}, {4, 15728640},
        {5, 31457280}, {6, 62914560}, {-1, 1048576}, {7, 62914560}, {1000, 62914560},
    };
    for (const auto &[step, bits] : cases)
        EXPECT_EQ(ThrottleStepBits(step), bits) << "step " << step;
}

} // namespace
