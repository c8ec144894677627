/*
 * Plays one track in a process whose environment leads to no sound server, and expects a single
 * reported failure and not one request to the local catalogue server. The main here is its own
 * because the environment has to be in place before the application object exists and before the
 * player looks for an output.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "catalogue/Track.h"
#include "playback/TrackPlayer.h"
#include "service/ServiceContext.h"

using namespace Qt::StringLiterals;

TEST(NoSoundOutputTest, ListeningSaysThereIsNoSoundOutputAndAsksNothing)
{
    CatalogueServer server{CatalogueServer::Transport::Tls};
    CatalogueTrack listed;
    listed.id = 1;
    server.addTrack(listed);
    ServiceContext service(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
    TrackPlayer player(service);
    EXPECT_FALSE(player.hasSoundOutput());

    QList<TrackPlayer::Failure> failures;
    QStringList reasons;
    QObject::connect(&player, &TrackPlayer::failed, [&](TrackPlayer::Failure failure, const QString &reason) {
        failures.append(failure);
        reasons.append(reason);
    });
    Track track;
    track.id = u"1"_s;
    track.title = u"One"_s;
    track.stream.offers = {{server.transcodingAddress(1), StreamKind::ProgressiveMp3}};
    player.play(track);
    // Gives the event loop time, so that a failure reported late, a second one, or a stray request
    // would also be seen by the checks below.
    runEventLoop(std::chrono::milliseconds(200));

    EXPECT_EQ(failures, QList{TrackPlayer::Failure::NoSoundOutput});
    EXPECT_TRUE(reasons.value(0).contains(u"No sound output"_s));
    EXPECT_FALSE(player.isActive());
    EXPECT_TRUE(server.requests().isEmpty());
}

// No server at all: an address where none listens, and no fallback to one
// that a desktop session might start.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Empty and kept until main returns, so the socket path built from it names nothing for the
    // whole run.
    const QTemporaryDir runtime;
    qputenv("PULSE_SERVER", (u"unix:"_s + runtime.filePath(u"nothing-here"_s)).toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("PULSE_CLIENTCONFIG", "/dev/null");
    // Nor a session bus, nor an X display to start one for.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
