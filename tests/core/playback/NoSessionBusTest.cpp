#include <gtest/gtest.h>

#include <QCoreApplication>

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "catalogue/Track.h"
#include "playback/MprisPlayer.h"
#include "playback/TrackPlayer.h"
#include "service/ServiceContext.h"

using namespace Qt::StringLiterals;

namespace {

QStringList Messages;

// Qt Multimedia's own words about the missing sound server are not the
// bus's.
void KeepMessage(QtMsgType /*type*/, const QMessageLogContext &context, const QString &message)
{
    const QString category = QString::fromLatin1(context.category);
    if (!category.startsWith(u"qt.multimedia"_s))
        Messages.append(category + u": "_s + message);
}

} // namespace

// A session without a bus (a bare window manager, a container): the player
// stays off it without a word, and listening and the window's calls go on.
TEST(NoSessionBusTest, ThePlayerStaysOffTheBusAndQuiet)
{
    CatalogueServer server{CatalogueServer::Transport::Tls};
    ServiceContext service(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
    TrackPlayer player(service);
    Messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    {
        MprisPlayer mpris(player);
        EXPECT_FALSE(mpris.isOnBus());
        Track track;
        track.id = u"1"_s;
        track.title = u"One"_s;
        mpris.setTrack(track);
        mpris.playPause();
        mpris.stop();
        runEventLoop(std::chrono::milliseconds(200));
        EXPECT_EQ(mpris.playbackStatus(), u"Stopped"_s);
        EXPECT_EQ(mpris.metadata().value(u"xesam:title"_s), u"One"_s);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}
