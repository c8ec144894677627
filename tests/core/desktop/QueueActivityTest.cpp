/*
 * Checks what QueueActivity tells of a download queue: a run's start, its end with a summary, and
 * rows held back by a failure. Each test lists a playlist of three tracks from a local TLS server
 * through a Session, attaches a QueueActivity to the session's list and queue, then enqueues the
 * tracks and waits for signals. Connecting comes before the enqueue, so that no signal of the run
 * is missed.
 */
#include "desktop/QueueActivity.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "catalogue/TrackListing.h"
#include "downloads/DownloadListModel.h"
#include "session/Session.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto ClientId = "activity-client";

// The queue's runs as the desktop hears of them, from a session's real
// queue against the local catalogue.
class QueueActivityTest : public ::testing::Test
{
protected:
    QueueActivityTest()
    {
        server.setClientId(QString::fromLatin1(ClientId));
        server.setWebHost(server.hostAndPort());
        CataloguePlaylist playlist{.id = 600, .title = u"Three"_s, .permalink = u"band/sets/three"_s};
        // Tracks 6001 to 6003 are titled "Song 1" to "Song 3", which the file names expected below
        // are built from.
        for (int i = 1; i <= 3; ++i) {
            CatalogueTrack track;
            track.id = 6000 + i;
            track.title = u"Song %1"_s.arg(i);
            track.permalink = u"band/song-%1"_s.arg(i);
            server.addTrack(track);
            playlist.trackIds << track.id;
        }
        server.addPlaylist(playlist);
        session = std::make_unique<Session>(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
        session->preferences().setClientId(QString::fromLatin1(ClientId));
        session->preferences().setDownloadFolder(folder.path() + u"/"_s);
    }

    // Opens the playlist and gathers its tracks, in however many batches they come, until the
    // listing has finished. On a timeout the check fails but the tracks so far are still returned,
    // so a caller that needs all three checks their number.
    QList<Track> listed()
    {
        QList<Track> tracks;
        bool ended = false;
        QObject::connect(&session->listing(), &TrackListing::tracksArrived,
                         [&](const QList<Track> &arrived) { tracks << arrived; });
        QObject::connect(&session->listing(), &TrackListing::finished, [&] { ended = true; });
        session->open(u"https://"_s + server.hostAndPort() + u"/band/sets/three"_s);
        EXPECT_TRUE(WaitUntil([&] { return ended; }, 30s));
        return tracks;
    }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir folder;
    // Declared last and so destroyed first, while the server and the folder still exist.
    std::unique_ptr<Session> session;
};

TEST_F(QueueActivityTest, ARunCountsWhatFinishedAndFailed)
{
    // The second track is refused, so the three rows must end as two finished and one failed.
    server.setStatus(u"/audio/6002.mp3"_s, 403);
    const QList<Track> tracks = listed();
    ASSERT_EQ(tracks.size(), 3);
    QueueActivity activity(session->downloads(), session->queue());
    int started = 0;
    QObject::connect(&activity, &QueueActivity::started, [&] { ++started; });
    QList<QueueActivity::Summary> ended;
    QObject::connect(&activity, &QueueActivity::ended,
                     [&](const QueueActivity::Summary &summary) { ended << summary; });

    session->enqueue(tracks, Session::EnqueueMode::New);
    ASSERT_TRUE(WaitUntil([&] { return !ended.isEmpty(); }, 60s));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(activity.isRunning());
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.front().finished, 2);
    EXPECT_EQ(ended.front().failed, 1);
    EXPECT_EQ(ended.front().lastFile, folder.filePath(u"Song 3.mp3"_s));
    EXPECT_EQ(ended.front().lastFailedName, u"Song 2.mp3"_s);
    EXPECT_TRUE(ended.front().lastFailure.contains(u"403"_s)) << ended.front().lastFailure.toStdString();

    // A row started again is a run of its own.
    server.clearMisbehaviour();
    session->retryFailed();
    ASSERT_TRUE(WaitUntil([&] { return ended.size() == 2; }, 60s));
    EXPECT_EQ(started, 2);
    // The summary covers this run alone: one finished, not the three finished over both runs.
    EXPECT_EQ(ended.last().finished, 1);
    EXPECT_EQ(ended.last().failed, 0);
}

// A folder gone before the queue takes the rows holds all of them back:
// one word, with the reason.
TEST_F(QueueActivityTest, RowsHeldBackByAFailureAreToldOnce)
{
    const QList<Track> tracks = listed();
    QueueActivity activity(session->downloads(), session->queue());
    QStringList heldBack;
    QObject::connect(&activity, &QueueActivity::heldBack, [&](const QString &reason) { heldBack << reason; });
    session->enqueue(tracks, Session::EnqueueMode::New);
    // The test runs no event loop between the enqueue and this removal, which lets the folder go
    // before the queue gets to the rows.
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    ASSERT_TRUE(WaitUntil([&] { return !heldBack.isEmpty(); }, 30s));
    // Leaves time for a second signal; without it the check below would only show that a first one
    // came.
    runEventLoop(50ms);
    ASSERT_EQ(heldBack.size(), 1);
    EXPECT_TRUE(heldBack.front().contains(u"does not exist"_s)) << heldBack.front().toStdString();
    for (int i = 0; i < session->downloads().rowCount(); ++i)
        EXPECT_EQ(session->downloads().state(i), DownloadState::Paused);
}

} // namespace
