/*
 * Drives a TrackPlayer through its MPRIS object over a real session bus, and checks the replies,
 * the signals and the sound that reaches a sound server. main starts the sound server and the bus,
 * puts their addresses in the environment, and only then creates the application and runs the
 * tests. In a test, calls go out on a second bus connection while the event loop runs, so that the
 * player can answer on the same thread. The sound server is shared by the tests, so sound is
 * judged from the latest samples or from a mark just taken.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "SessionBus.h"
#include "SoundServer.h"
#include "catalogue/Track.h"
#include "playback/MprisPlayer.h"
#include "playback/TrackPlayer.h"
#include "service/ServiceContext.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Owned and set by main before the tests run; hears and loudnessAfterAWhile use it without a null
// check.
SoundServer *TestSoundServer = nullptr;

const QString Service = QString::fromLatin1(MprisPlayer::ServiceName);
const QString Path = QString::fromLatin1(MprisPlayer::ObjectPath);
const QString Root = u"org.mpris.MediaPlayer2"_s;
const QString Player = u"org.mpris.MediaPlayer2.Player"_s;
const QString Properties = u"org.freedesktop.DBus.Properties"_s;

// In a track of two tones, the pitch that sounds tells which part is playing.
constexpr double Low = 660;
constexpr double High = 990;

// What the player's object says on the bus of its own accord.
class BusSignals final : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival, so a test can compare the whole sequence and notice a repeated or
    // extra signal.
    QStringList statuses;
    QList<double> volumes;
    QList<qlonglong> seeks;

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList & /*invalidated*/)
    {
        // The subscription names the object and not the interface whose properties changed, so
        // changes of the root interface would arrive here as well.
        if (interface != Player)
            return;
        // A signal carries just the properties that changed; without this check, a change of the
        // volume alone would add an empty status.
        if (changed.contains(u"PlaybackStatus"_s))
            statuses.append(changed.value(u"PlaybackStatus"_s).toString());
        if (changed.contains(u"Volume"_s))
            volumes.append(changed.value(u"Volume"_s).toDouble());
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

// The player's object on a bus of the test's own, and a second connection
// to that bus that calls it as the desktop's sound menu would: every call
// goes through the bus daemon. The calls are asynchronous, as the player
// answers them on this thread.
class MprisPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.isConnected()) << client.lastError().message().toStdString();
        ASSERT_TRUE(mpris.isOnBus());
        service.preferences().setClientId(u"client"_s);
        // Subscribed before a test touches the player, so that its first change is recorded. The
        // slot is found by its text signature, which must match the declaration in BusSignals.
        ASSERT_TRUE(client.connect(Service, Path, Properties, u"PropertiesChanged"_s, &busSignals,
                                   SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client.connect(Service, Path, Player, u"Seeked"_s, &busSignals, SLOT(seeked(qlonglong))));
        // Asks the bus daemon, not the player's object, whether the name is owned. Each poll is
        // itself a bus call with its own wait, so two waits are nested here.
        ASSERT_TRUE(WaitUntil([&] { return nameHasOwner(); }, 10s));
    }

    void TearDown() override
    {
        // Qt keeps the connection under its name, so the next test's client is the same one; these
        // subscriptions must not stay on it.
        client.disconnect(Service, Path, Properties, u"PropertiesChanged"_s, &busSignals,
                          SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        client.disconnect(Service, Path, Player, u"Seeked"_s, &busSignals, SLOT(seeked(qlonglong)));
    }

    QDBusMessage call(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        // A blocking call would hold up the very thread that has to answer it. Without an answer
        // in ten seconds the reply is an invalid message with no arguments, which a check for
        // ReplyMessage turns into a failure.
        const QDBusPendingCallWatcher watcher(client.asyncCall(message));
        WaitUntil([&] { return watcher.isFinished(); }, 10s);
        return watcher.reply();
    }

    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        return call(Service, Path, interface, method, arguments);
    }

    QVariant property(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(Properties, u"Get"_s, {interface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Get wraps the value in a D-Bus variant, which is taken off here. After an error reply
        // the cast gives an empty variant, so the test goes on with the failure noted.
        return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
    }

    // QtDBus hands over a map nested in a variant still marshalled, so it needs qdbus_cast and not
    // a plain toMap.
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(property(Player, u"Metadata"_s).value<QDBusArgument>()); }

    bool nameHasOwner()
    {
        const QDBusMessage reply = call(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                        u"org.freedesktop.DBus"_s, u"NameHasOwner"_s, {Service});
        return reply.arguments().value(0).toBool();
    }

    // Registers the audio with the server and builds the matching Track by hand; the id ties the
    // two together through the transcoding address. The duration is taken as given, not measured
    // from the audio.
    Track addTrack(qint64 id, const QByteArray &audio, qint64 durationMs)
    {
        CatalogueTrack listed;
        listed.id = id;
        listed.title = u"Tone %1"_s.arg(id);
        listed.durationMs = durationMs;
        listed.audio = audio;
        server.addTrack(listed);
        Track track;
        track.id = QString::number(id);
        track.title = listed.title;
        track.user = u"uploader"_s;
        track.durationMs = durationMs;
        track.artworkAddress = server.url(u"/artworks/%1-t500x500.jpg"_s.arg(id));
        track.stream.offers = {{server.transcodingAddress(id), StreamKind::ProgressiveMp3}};
        return track;
    }

    // Until the tone sounds clearly above the other; false past a deadline
    // that only a broken player reaches.
    static bool hears(double tone, double other)
    {
        // Three tenths of a second of samples. Only the newest stretch is judged, so a tone heard
        // before a seek soon drops out of it.
        constexpr qsizetype Stretch = SoundServer::Rate * 3 / 10;
        return WaitUntil(
            [&] {
                const qsizetype now = TestSoundServer->mark();
                if (now < Stretch)
                    return false;
                const QList<qint16> stretch = TestSoundServer->samplesSince(now - Stretch);
                const double heard = ToneAmplitude(stretch, tone);
                // With the tone at 5000, the other must stay below 500. The fixed floor is needed
                // too: in near silence, 5 against 0 would pass the ratio alone.
                return heard > 4000 && ToneAmplitude(stretch, other) < heard / 10;
            },
            20s);
    }

    static double loudnessAfterAWhile()
    {
        // Lets sound already on its way to the server run out before the mark, or the tail of what
        // was just stopped would count as loudness.
        runEventLoop(300ms);
        const qsizetype from = TestSoundServer->mark();
        runEventLoop(600ms);
        return Loudness(TestSoundServer->samplesSince(from));
    }

    // The order of these members matters: each is built from the one before it, from the server to
    // the MPRIS object, and they are destroyed in reverse.
    CatalogueServer server{CatalogueServer::Transport::Tls};
    ServiceContext service{ServiceAddresses::singleHost(server.hostAndPort(), server.caFile())};
    TrackPlayer player{service};
    MprisPlayer mpris{player};
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"sound-menu"_s);
    BusSignals busSignals;
};

} // namespace

TEST_F(MprisPlayerTest, TheDesktopFindsThePlayerAndCanRaiseTheWindow)
{
    struct Case
    {
        QString interface;
        QString name;
        QVariant value;
    };
    const QList<Case> cases{
        {Root, u"Identity"_s, u"Wavecrate"_s},
        {Root, u"CanQuit"_s, false},
        {Root, u"CanRaise"_s, true},
        {Root, u"HasTrackList"_s, false},
        {Player, u"PlaybackStatus"_s, u"Stopped"_s},
        {Player, u"CanControl"_s, true},
        {Player, u"CanGoNext"_s, false},
        {Player, u"CanGoPrevious"_s, false},
        // Nothing chosen yet: nothing to play.
        {Player, u"CanPlay"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(property(c.interface, c.name), c.value) << c.name.toStdString();
    // The desktop finds the icon and name by the installed entry's name.
    const QString entry = property(Root, u"DesktopEntry"_s).toString();
    // The property gives the entry's name without its suffix, which is added here.
    // DESKTOP_ENTRY_DIR must be a string literal to be joined to the slash.
    EXPECT_TRUE(QFile::exists(QStringLiteral(DESKTOP_ENTRY_DIR "/") + entry + u".desktop"_s)) << entry.toStdString();

    int raised = 0;
    QObject::connect(&mpris, &MprisPlayer::raiseRequested, [&] { ++raised; });
    EXPECT_EQ(call(Root, u"Raise"_s).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(raised, 1);
}

// The media keys on the chosen result: Play/Pause sounds it, again holds
// it, again goes on; Stop gives silence. Each change reaches the bus.
TEST_F(MprisPlayerTest, PlayPauseAndStopDriveThePlayer)
{
    QString problem;
    const QByteArray tone = MakeToneMp3({{Low, 8}}, &problem);
    ASSERT_FALSE(tone.isEmpty()) << problem.toStdString();
    mpris.setTrack(addTrack(1, tone, 8000));
    EXPECT_TRUE(WaitUntil([&] { return property(Player, u"CanPlay"_s).toBool(); }, 5s));

    EXPECT_EQ(call(Player, u"PlayPause"_s).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(hears(Low, High));
    EXPECT_EQ(player.playingKey(), u"1"_s);
    EXPECT_EQ(property(Player, u"PlaybackStatus"_s), u"Playing"_s);
    const QVariantMap data = metadata();
    EXPECT_EQ(data.value(u"xesam:title"_s), u"Tone 1"_s);
    EXPECT_EQ(data.value(u"xesam:artist"_s), QStringList{u"uploader"_s});
    // The bus counts in microseconds: the 8000 ms given to addTrack become 8'000'000.
    EXPECT_EQ(data.value(u"mpris:length"_s), qlonglong{8'000'000});
    EXPECT_TRUE(data.value(u"mpris:artUrl"_s).toString().endsWith(u"/artworks/1-t500x500.jpg"_s));
    EXPECT_EQ(data.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path(), u"/org/wavecrate/track/t1"_s);

    call(Player, u"PlayPause"_s);
    EXPECT_EQ(property(Player, u"PlaybackStatus"_s), u"Paused"_s);
    EXPECT_LT(loudnessAfterAWhile(), 50);
    call(Player, u"PlayPause"_s);
    EXPECT_TRUE(hears(Low, High));

    // Set expects its value as a D-Bus variant; a bare double would give the call another
    // signature.
    call(Properties, u"Set"_s, {Player, u"Volume"_s, QVariant::fromValue(QDBusVariant(0.5))});
    EXPECT_FLOAT_EQ(player.volume(), 0.5F);

    call(Player, u"Stop"_s);
    EXPECT_FALSE(player.isActive());
    EXPECT_EQ(property(Player, u"PlaybackStatus"_s), u"Stopped"_s);
    EXPECT_LT(loudnessAfterAWhile(), 50);
    // What stopped stays shown, for Play to start again.
    EXPECT_EQ(metadata().value(u"xesam:title"_s), u"Tone 1"_s);
    // Signals may come in after the reply to the call that caused them, so the list is compared
    // only once four statuses are there.
    EXPECT_TRUE(WaitUntil([&] { return busSignals.statuses.size() >= 4; }, 5s));
    EXPECT_EQ(busSignals.statuses, (QStringList{u"Playing"_s, u"Paused"_s, u"Playing"_s, u"Stopped"_s}));
    EXPECT_EQ(busSignals.volumes, QList<double>{0.5});
}

// A finished download plays from its file; its length comes from the file.
TEST_F(MprisPlayerTest, PlayStartsAFinishedDownloadsFile)
{
    QString problem;
    const QByteArray tone = MakeToneMp3({{Low, 6}}, &problem);
    ASSERT_FALSE(tone.isEmpty()) << problem.toStdString();
    const QTemporaryDir folder;
    QFile file(folder.filePath(u"Tone.mp3"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(tone) == tone.size());
    // Closing writes out what QFile still buffers, so the player finds the whole file.
    file.close();
    mpris.setFile(file.fileName(), u"Tone"_s);

    call(Player, u"Play"_s);
    EXPECT_TRUE(hears(Low, High));
    EXPECT_EQ(player.playingKey(), file.fileName());
    // setFile is given no length, so it has to be waited for. Six seconds of tone should give
    // about 6'000'000; the lower bound leaves room for an inexact figure.
    EXPECT_TRUE(WaitUntil([&] { return metadata().value(u"mpris:length"_s).toLongLong() > 5'000'000; }, 10s));
    const QVariantMap data = metadata();
    EXPECT_EQ(data.value(u"xesam:title"_s), u"Tone"_s);
    EXPECT_TRUE(data.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path().startsWith(u"/org/wavecrate/file/"_s));
    EXPECT_FALSE(data.contains(u"xesam:artist"_s));
}

// Seeking from the sound menu moves the sound in microseconds of the
// track; a request for a track that no longer plays does nothing. Every
// seek is told on the bus.
TEST_F(MprisPlayerTest, SetPositionMovesTheSound)
{
    QString problem;
    // The high tone starts at 20 s, so a seek to 21 s lands one second into it and leaves about
    // five seconds to hear it.
    const QByteArray twoTones = MakeToneMp3({{Low, 20}, {High, 6}}, &problem);
    ASSERT_FALSE(twoTones.isEmpty()) << problem.toStdString();
    mpris.setTrack(addTrack(1, twoTones, 26000));
    call(Player, u"Play"_s);
    ASSERT_TRUE(hears(Low, High));

    const auto setPosition = [&](const QString &trackId, qlonglong positionUs) {
        // The track id must go out as an object path; as a plain string it would not match the
        // method's signature.
        call(Player, u"SetPosition"_s, {QVariant::fromValue(QDBusObjectPath(trackId)), positionUs});
    };
    setPosition(u"/org/wavecrate/track/t2"_s, 21'000'000);
    // Playing has only just begun, so a position below ten seconds shows that the request for 21 s
    // was ignored.
    EXPECT_LT(player.position(), 10'000);
    setPosition(u"/org/wavecrate/track/t1"_s, 21'000'000);
    EXPECT_GE(player.position(), 21'000);
    EXPECT_TRUE(hears(High, Low));
    EXPECT_TRUE(WaitUntil([&] { return !busSignals.seeks.isEmpty(); }, 5s));
    // Exactly one entry: the request for the other track must not have been announced.
    EXPECT_EQ(busSignals.seeks, QList<qlonglong>{21'000'000});

    // The window's slider: the sound menu hears of that seek too.
    player.setPosition(2000);
    // 2000 ms lies in the first twenty seconds, so the low tone must return; the bus reports the
    // place as 2'000'000.
    EXPECT_TRUE(hears(Low, High));
    EXPECT_TRUE(WaitUntil([&] { return busSignals.seeks.size() == 2; }, 5s));
    EXPECT_EQ(busSignals.seeks.value(1), 2'000'000);
}

// The sound server and the bus come before the application, so that Qt
// finds them the first time it looks.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Declared before the application, the sound server and the bus are destroyed after it.
    const auto sound = std::make_unique<SoundServer>();
    if (!sound->problem().isEmpty()) {
        std::fprintf(stderr, "No sound server for the MPRIS tests: %s\n", qPrintable(sound->problem()));
        return 1;
    }
    const auto bus = std::make_unique<SessionBus>();
    if (!bus->problem().isEmpty()) {
        std::fprintf(stderr, "No session bus for the MPRIS tests: %s\n", qPrintable(bus->problem()));
        return 1;
    }
    // Set before the application exists and before a fixture opens its bus connection, so both
    // lead to the test's own servers and not the desktop's.
    qputenv("PULSE_SERVER", sound->address().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    TestSoundServer = sound.get();
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

#include "MprisPlayerTest.moc"
