/*
 * Hands addresses to a session's batch and checks the order in which they open, how each one ends
 * and which download rows result. The fixture fills a local TLS catalogue, builds a session
 * against it, and records the batch's signals in opened, outcomes and ended. A test calls add,
 * waits until one of these changes, then compares the records with the session's download rows.
 * Waiting on ended comes before counting outcomes, because it marks the end of a whole run and not
 * of one address.
 */
#include "session/AddressBatch.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "downloads/DownloadListModel.h"
#include "session/Session.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto ClientId = "batch-client";
using Ending = AddressBatch::Outcome::Ending;

// Addresses handed to a session at once, against the local catalogue: a
// playlist, a single track, and addresses that list nothing.
class AddressBatchTest : public ::testing::Test
{
protected:
    AddressBatchTest()
    {
        // The session's preferences below get the same client id, and the web host is the very
        // host and port that address() puts into its URLs.
        server.setClientId(QString::fromLatin1(ClientId));
        server.setWebHost(server.hostAndPort());
        CataloguePlaylist playlist{.id = 700, .title = u"Set"_s, .permalink = u"dj/sets/set"_s, .fullTracks = 2};
        // Tracks 7001 to 7004, "Set 1" to "Set 4", join the playlist in this order; the row checks
        // rely on it, with "Set 1.mp3" in row 0.
        for (int i = 1; i <= 4; ++i) {
            CatalogueTrack track;
            track.id = 7000 + i;
            track.title = u"Set %1"_s.arg(i);
            track.permalink = u"dj/set-%1"_s.arg(i);
            server.addTrack(track);
            playlist.trackIds << track.id;
        }
        server.addPlaylist(playlist);
        CatalogueTrack single;
        single.id = 7100;
        single.title = u"Single"_s;
        single.permalink = u"dj/single"_s;
        server.addTrack(single);

        // Built in the constructor body because it needs the host, port and CA file of the server,
        // which is already constructed by then.
        session = std::make_unique<Session>(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
        session->preferences().setClientId(QString::fromLatin1(ClientId));
        // QTemporaryDir::path() carries no trailing slash, so one is appended.
        session->preferences().setDownloadFolder(folder.path() + u'/');
        // Nothing is fetched: the tests look at what is listed and added.
        session->queue().limitTo([](quint64) { return false; });
        // Connected without a context object, the lambdas run directly inside the emit, so the
        // records are up to date whenever a wait condition reads them.
        QObject::connect(&session->addressBatch(), &AddressBatch::addressEnded,
                         [this](const AddressBatch::Outcome &outcome) { outcomes << outcome; });
        QObject::connect(&session->addressBatch(), &AddressBatch::ended, [this] { ++ended; });
        QObject::connect(&session->addressBatch(), &AddressBatch::opening,
                         [this](const QString &address) { opened << address; });
    }

    QString address(const QString &path) const { return u"https://"_s + server.hostAndPort() + u'/' + path; }

    // Members are destroyed in reverse order of declaration, so the session goes before the folder
    // and the server it was set up with.
    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir folder;
    std::unique_ptr<Session> session;
    QList<AddressBatch::Outcome> outcomes;
    QStringList opened;
    // Counts finished runs: the four addresses of the first test raise it by one.
    int ended = 0;
};

TEST_F(AddressBatchTest, EachAddressOpensOnceTheOneBeforeHasEnded)
{
    const QStringList addresses{address(u"dj/sets/set"_s), address(u"dj/reposts"_s), address(u"dj/missing"_s),
                                address(u"dj/single"_s)};
    session->addressBatch().add(addresses, AddressBatch::Mode::Download);
    // The run reaches its end although the second address is refused and the third fails, so
    // neither stops the single track behind them.
    ASSERT_TRUE(WaitUntil([&] { return ended == 1; }, 30s));

    EXPECT_EQ(opened, addresses);
    ASSERT_EQ(outcomes.size(), 4);
    EXPECT_EQ(outcomes[0].ending, Ending::Listed);
    EXPECT_EQ(outcomes[0].tracks.size(), 4);
    EXPECT_EQ(outcomes[0].enqueued.rows.size(), 4);
    EXPECT_EQ(outcomes[1].ending, Ending::Refused);
    const std::optional<AddressRefusal> refusal = outcomes[1].refusal;
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, AddressRefusal::Kind::ProfileList);
    EXPECT_EQ(outcomes[2].ending, Ending::Failed);
    const std::optional<ListingFailure> failure = outcomes[2].failure;
    // Both the failure and its request are checked first, since the next line dereferences them
    // and ASSERT leaves the test if either is absent.
    ASSERT_TRUE(failure && failure->request);
    EXPECT_EQ(failure->request->status(), 404);
    EXPECT_EQ(outcomes[3].ending, Ending::Listed);
    EXPECT_EQ(outcomes[3].enqueued.rows.size(), 1);
    for (const AddressBatch::Outcome &outcome : outcomes)
        EXPECT_EQ(outcome.mode, AddressBatch::Mode::Download);

    const DownloadListModel &rows = session->downloads();
    // Four rows from the set and one from the single track make five; the refused and failed
    // addresses add none, so the single lands in row 4.
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.row(0).fileName, u"Set 1.mp3"_s);
    EXPECT_EQ(rows.row(4).fileName, u"Single.mp3"_s);

    // Listed only, nothing more is added.
    session->addressBatch().add({address(u"dj/sets/set"_s)}, AddressBatch::Mode::List);
    // The counter carries on from the first run, hence 2.
    ASSERT_TRUE(WaitUntil([&] { return ended == 2; }, 30s));
    EXPECT_EQ(outcomes.last().tracks.size(), 4);
    EXPECT_TRUE(outcomes.last().enqueued.rows.isEmpty());
    EXPECT_EQ(rows.rowCount(), 5);
}

// Addresses handed while others are listed wait behind them.
TEST_F(AddressBatchTest, AddressesHandedMeanwhileWaitTheirTurn)
{
    session->addressBatch().add({address(u"dj/sets/set"_s)}, AddressBatch::Mode::List);
    // Waiting for the first opening ensures that the second add meets a batch already under way.
    ASSERT_TRUE(WaitUntil([&] { return opened.size() == 1; }, 30s));
    session->addressBatch().add({address(u"dj/single"_s)}, AddressBatch::Mode::Download);
    // Two calls to add end as one run: the later address joins it, yet each outcome keeps the mode
    // it was handed with. The set is only listed, so the single track gives the one row.
    ASSERT_TRUE(WaitUntil([&] { return ended == 1; }, 30s));
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].mode, AddressBatch::Mode::List);
    EXPECT_EQ(outcomes[1].mode, AddressBatch::Mode::Download);
    EXPECT_EQ(session->downloads().rowCount(), 1);
}

// The user's own search replaces what was handed, as a paste replaces the
// listing under way.
TEST_F(AddressBatchTest, TheUsersSearchDropsWhatIsLeft)
{
    // Slots run in connection order, so the fixture has recorded the address before this one
    // starts the search from inside the signal. That is why opened holds one entry while outcomes
    // stays empty: even the address being opened reports no outcome.
    QObject::connect(&session->addressBatch(), &AddressBatch::opening, [this] { session->search(u"set"_s); });
    bool searchEnded = false;
    QObject::connect(&session->listing(), &TrackListing::finished, [&] { searchEnded = true; });
    session->addressBatch().add({address(u"dj/sets/set"_s), address(u"dj/single"_s)}, AddressBatch::Mode::Download);
    ASSERT_TRUE(WaitUntil([&] { return searchEnded; }, 30s));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_FALSE(session->addressBatch().isRunning());
    EXPECT_EQ(session->downloads().rowCount(), 0);
}

} // namespace
