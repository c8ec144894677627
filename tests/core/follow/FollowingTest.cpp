/*
 * Tests following addresses from end to end, against a local catalogue server, a real session and
 * real files on disk. The fixture fills the server, start() builds a session with a Following over
 * it, and checks() runs a request and waits for the report that ends it. Tests then compare the
 * report, the follow list, the download rows, the store and the folder. Because the server and
 * both temporary folders belong to the fixture, a test can stop one program and start another over
 * the same data. A last table test covers the parsing of addresses alone, with no server.
 */
#include "follow/Following.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadQueue.h"
#include "service/ServiceContext.h"
#include "session/Session.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto ClientId = "follow-client";
using Brought = QList<std::pair<QString, int>>;

// Someone's uploads and likes and a playlist of theirs, in the local
// catalogue over TLS; a session over a store in a temporary folder follows
// them, as the program does with or without a window.
class FollowingTest : public ::testing::Test
{
protected:
    FollowingTest()
    {
        server.setClientId(QString::fromLatin1(ClientId));
        server.setWebHost(server.hostAndPort());
        for (int i = 1; i <= 12; ++i) {
            CatalogueTrack track;
            track.id = 7000 + i;
            track.title = u"Song %1"_s.arg(i);
            track.permalink = u"someone/song-%1"_s.arg(i);
            track.userName = u"Someone"_s;
            // 7003, 7006, 7009 and 7012 are not progressive, so the playlist, the uploads and the
            // likes each hold one such track.
            track.progressive = i % 3 != 0;
            server.addTrack(track);
        }
        playlist.id = 700;
        playlist.title = u"Roadtrip"_s;
        playlist.permalink = u"someone/sets/roadtrip"_s;
        playlist.trackIds = {7001, 7002, 7003, 7004, 7005};
        server.addPlaylist(playlist);
        user.id = 70;
        user.username = u"Someone"_s;
        user.permalink = u"someone"_s;
        // Uploads, likes and playlist share no track, so the counts in the tests add up: 5 in the
        // playlist, 3 uploads, 2 liked tracks. 7011 and 7012 belong to none of them and are left
        // for tests that make the playlist grow.
        user.trackIds = {7006, 7007, 7008};
        user.likes = {{7009, false}, {7010, false}, {700, true}};
        server.addUser(user);
    }

    // Following is built over the session, so it is declared second and destroyed first.
    struct Program
    {
        std::unique_ptr<Session> session;
        std::unique_ptr<Following> following;
    };

    // May be called again in one test once the earlier program is gone: the second one opens the
    // same downloads.sqlite and the same folder, which is how a restart is played.
    Program start()
    {
        Program program;
        program.session =
            std::make_unique<Session>(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
        Preferences &preferences = program.session->preferences();
        preferences.setClientId(QString::fromLatin1(ClientId));
        preferences.setDownloadFolder(folder.path());
        preferences.setWriteTags(false);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function that returns one. The store has to be open before load() further down reads
        // what is followed.
        EXPECT_EQ(program.session->keepDownloads(data.filePath(u"downloads.sqlite"_s)), DownloadStore::Outcome::Opened);
        program.following = std::make_unique<Following>(*program.session);
        program.following->setSpacing(0ms);
        program.following->load();
        return program;
    }

    // What the checks asked for brought, once they have all ended.
    static FollowReport checks(Following &following, const std::function<void()> &ask)
    {
        std::optional<FollowReport> report;
        // Connected before the request is made, so a report sent while ask() is still running is
        // caught too.
        const auto connection =
            QObject::connect(&following, &Following::checksEnded, [&](const FollowReport &r) { report = r; });
        ask();
        EXPECT_TRUE(WaitUntil([&] { return report.has_value(); }, 30s));
        // The lambda holds a reference to the local report, so it must be gone before this
        // function returns, also after a timeout.
        QObject::disconnect(connection);
        // After a timeout the test has already failed; an empty report lets it run on without
        // reading an empty optional.
        return report.value_or(FollowReport());
    }

    // An empty list counts as finished, so this is asked only after checks() has returned and the
    // new rows are listed.
    static bool allFinished(const Session &session)
    {
        const DownloadListModel &rows = session.downloads();
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.state(i) != DownloadState::Finished)
                return false;
        // Finished rows are not enough: the queue's pass may still be running after the last of
        // them.
        return !session.queue().passRunning();
    }

    // The path is given without a leading slash.
    QString address(const QString &path) const { return u"https://"_s + server.hostAndPort() + u'/' + path; }

    // The fixture's members outlive the locals of a test body, so the server and the folders are
    // still there while a Program is being destroyed.
    CatalogueServer server{CatalogueServer::Transport::Tls};
    // Kept as members so that a test can change them and hand them to the server again under the
    // same id.
    CataloguePlaylist playlist;
    CatalogueUser user;
    QTemporaryDir folder;
    QTemporaryDir data;
};

TEST_F(FollowingTest, APlaylistThatGrowsBringsOnlyItsNewTracksAndStaysFollowedAcrossARestart)
{
    {
        // The inner block destroys the first program before the second opens the same store.
        Program program = start();
        Following &following = *program.following;
        const FollowReport first = checks(following, [&] {
            // Pasted from a share button, with its query.
            EXPECT_TRUE(following.follow(address(u"someone/sets/roadtrip?si=abc&utm_source=x"_s)));
        });
        EXPECT_EQ(first.brought, (Brought{{u"Roadtrip"_s, 5}}));
        ASSERT_TRUE(WaitUntil([&] { return allFinished(*program.session); }, 60s));
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(following.list().rowCount(), 1);
        const FollowedAddress followed = following.list().entries().front();
        EXPECT_EQ(followed.address, address(u"someone/sets/roadtrip"_s));
        EXPECT_EQ(followed.kind, FollowedAddress::Kind::Playlist);
        EXPECT_EQ(followed.title, u"Roadtrip"_s);
        EXPECT_EQ(followed.brought, 5);
        EXPECT_TRUE(followed.checked.isValid());
        EXPECT_TRUE(followed.problem.isEmpty());

        // The same playlist followed again is one entry, and nothing is new.
        EXPECT_EQ(checks(following, [&] { following.follow(address(u"someone/sets/roadtrip/"_s)); }).total(), 0);
        EXPECT_EQ(following.list().rowCount(), 1);
        // A file the user deleted stays deleted: it is in the archive. So
        // does a row they removed from the list once it had finished.
        ASSERT_TRUE(QFile::remove(folder.filePath(u"Song 1.mp3"_s)));
        program.session->remove({program.session->downloads().rowId(0)});
        program.session->shutDown();
    }

    playlist.trackIds << 7011 << 7012;
    server.addPlaylist(playlist);
    Program program = start();
    // No check has run yet in this program, so the entry and its title come from the store.
    ASSERT_EQ(program.following->list().rowCount(), 1);
    EXPECT_EQ(program.following->list().entries().front().title, u"Roadtrip"_s);
    const FollowReport grown = checks(*program.following, [&] { program.following->checkAll(); });
    EXPECT_EQ(grown.brought, (Brought{{u"Roadtrip"_s, 2}}));
    ASSERT_TRUE(WaitUntil([&] { return allFinished(*program.session); }, 60s));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"Song 1.mp3"_s)));
    for (const QString &name : {u"Song 11.mp3"_s, u"Song 12.mp3"_s})
        EXPECT_TRUE(QFile::exists(folder.filePath(name))) << name.toStdString();
    // Five rows, less the one removed, plus the two new tracks: 5 - 1 + 2 = 6.
    EXPECT_EQ(program.session->downloads().rowCount(), 6);
    // The entry holds what its last check brought, not a running total: 2, not 7.
    EXPECT_EQ(program.following->list().entries().front().brought, 2);
}

TEST_F(FollowingTest, AProfilesTracksAndItsLikesAreFollowedApartAndAnyTrackComesOnce)
{
    Program program = start();
    Following &following = *program.following;
    // The three requests are made in one go, so one report covers them, in the order they were
    // followed.
    const FollowReport report = checks(following, [&] {
        following.follow(address(u"someone"_s));
        following.follow(address(u"someone/likes"_s));
        following.follow(address(u"someone/sets/roadtrip"_s));
    });
    // The liked playlist is no track of the likes; the playlist's own
    // tracks come with the playlist.
    EXPECT_EQ(report.brought, (Brought{{u"Someone"_s, 3}, {u"Someone's likes"_s, 2}, {u"Roadtrip"_s, 5}}));
    EXPECT_EQ(report.failed, 0);
    const std::vector<FollowedAddress> &entries = following.list().entries();
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].kind, FollowedAddress::Kind::Profile);
    EXPECT_EQ(entries[1].kind, FollowedAddress::Kind::Likes);
    EXPECT_EQ(entries[1].address, address(u"someone/likes"_s));
    EXPECT_EQ(FollowedTitle(entries[1]), u"Someone's likes"_s);

    // The user likes one of the playlist's tracks: the likes bring nothing
    // new, as it is listed already.
    user.likes.prepend({7003, false});
    server.addUser(user);
    const FollowReport again = checks(following, [&] { following.checkAll(); });
    EXPECT_EQ(again.total(), 0);
    // Still the 3 + 2 + 5 rows of the first round.
    EXPECT_EQ(program.session->downloads().rowCount(), 10);
}

TEST_F(FollowingTest, AFailedCheckKeepsWhatIsFollowedSaysWhyAndIsTriedAgain)
{
    Program program = start();
    Following &following = *program.following;
    EXPECT_EQ(checks(following, [&] { following.follow(address(u"someone/sets/roadtrip"_s)); }).total(), 5);

    playlist.trackIds << 7011;
    server.addPlaylist(playlist);
    // The 404 is served once, so the second checkAll() below reaches the playlist again.
    server.setStatus(u"/resolve"_s, 404, 1);
    QList<FollowedAddress> checked;
    // Connected after the first follow has ended, so the list holds just the failed check when its
    // size is tested.
    QObject::connect(&following, &Following::checked, [&](const FollowedAddress &f) { checked << f; });
    const FollowReport failed = checks(following, [&] { following.checkAll(); });
    EXPECT_EQ(failed.failed, 1);
    EXPECT_EQ(failed.total(), 0);
    ASSERT_EQ(checked.size(), 1);
    // A copy, since the retry below adds to the list.
    const FollowedAddress told = checked.front();
    EXPECT_FALSE(told.problem.isEmpty());
    ASSERT_EQ(following.list().rowCount(), 1);
    // What the last check that worked brought stays told beside the failure.
    EXPECT_EQ(following.list().entries().front().brought, 5);
    EXPECT_EQ(following.list().data(following.list().index(0, FollowListModel::BroughtColumn)).toString(), u"Failed"_s);
    // The reason is stored as well, not only shown in the list.
    EXPECT_EQ(program.session->store()->loadFollowed().front().problem, told.problem);

    // 7011 was added before the failed check, and the retry still finds it as new: one track,
    // while the first five are known.
    const FollowReport retried = checks(following, [&] { following.checkAll(); });
    EXPECT_EQ(retried.total(), 1);
    EXPECT_TRUE(following.list().entries().front().problem.isEmpty());
}

TEST_F(FollowingTest, UnfollowingKeepsTheFilesAndTheArchive)
{
    Program program = start();
    Following &following = *program.following;
    checks(following, [&] { following.follow(address(u"someone/sets/roadtrip"_s)); });
    ASSERT_TRUE(WaitUntil([&] { return allFinished(*program.session); }, 60s));

    following.unfollow({address(u"someone/sets/roadtrip"_s)});
    EXPECT_EQ(following.list().rowCount(), 0);
    EXPECT_TRUE(program.session->store()->loadFollowed().empty());
    EXPECT_EQ(program.session->downloads().rowCount(), 5);
    EXPECT_TRUE(QFile::exists(folder.filePath(u"Song 5.mp3"_s)));
    // The archive is asked by track id, written as text, and still knows the track although its
    // playlist is no longer followed.
    EXPECT_TRUE(program.session->store()->contains(u"7005"_s));
}

TEST_F(FollowingTest, AnAddressThatTurnsOutToBeATrackIsDroppedWithWhy)
{
    Program program = start();
    Following &following = *program.following;
    QStringList refused;
    QObject::connect(&following, &Following::followRefused,
                     [&](const QString &, const QString &reason) { refused << reason; });
    const FollowReport report = checks(following, [&] { following.follow(address(u"someone/song-1/extra"_s)); });
    // The local catalogue knows no such page: its resolve fails, and the
    // address stays for the next turn.
    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(following.list().rowCount(), 1);
    // Cleared so that the empty list expected further down can only come from the refused track.
    following.unfollow({following.list().entries().front().address});

    checks(following, [&] { following.follow(address(u"someone/song-1"_s)); });
    // One refusal over both requests: the failed resolve before it was counted as a failure and
    // not refused.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_FALSE(refused.front().isEmpty());
    EXPECT_EQ(following.list().rowCount(), 0);
    // The refused track is not downloaded in place of being followed.
    EXPECT_EQ(program.session->downloads().rowCount(), 0);
}

TEST(FollowableAddressTest, TellsWhatCanBeFollowedAndKeepsOneFormOfEach)
{
    const ServiceAddresses hosts = ServiceAddresses::builtIn();
    const QString web = u"https://"_s + hosts.webHost + u'/';
    struct Case
    {
        QString pasted;
        QString kept; // empty: refused
        // The default lets the playlist row and the refused rows leave the kind out.
        FollowedAddress::Kind kind = FollowedAddress::Kind::Playlist;
    };
    const Case cases[] = {
        {web + u"someone/sets/roadtrip?si=1#t=3"_s, web + u"someone/sets/roadtrip"_s},
        {u"www."_s + hosts.webHost + u"/someone/tracks"_s, web + u"someone"_s, FollowedAddress::Kind::Profile},
        {web + u"someone/"_s, web + u"someone"_s, FollowedAddress::Kind::Profile},
        {web + u"someone/likes"_s, web + u"someone/likes"_s, FollowedAddress::Kind::Likes},
        {web + u"someone/reposts"_s, {}},
        {u"https://example.org/someone/sets/roadtrip"_s, {}},
        {u"lofi beats"_s, {}},
    };
    for (const Case &c : cases) {
        FollowedAddress::Kind kind = FollowedAddress::Kind::Playlist;
        // Fresh for each row, so a reason from an earlier row cannot pass for this one's.
        QString refusal;
        EXPECT_EQ(FollowableAddress(hosts, c.pasted, &kind, &refusal), c.kept) << c.pasted.toStdString();
        // A reason is given exactly when the address is refused.
        EXPECT_EQ(refusal.isEmpty(), !c.kept.isEmpty()) << c.pasted.toStdString();
        // The kind is compared for kept addresses only; a refused one has none to tell.
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(kind, c.kind) << c.pasted.toStdString();
        }
    }
}

} // namespace
