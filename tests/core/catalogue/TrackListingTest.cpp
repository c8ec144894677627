#include "catalogue/TrackListing.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "service/HttpChannel.h"
#include "service/RetryPolicy.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceContext.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lists of titles print as text when they differ.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString ClientId = u"listing-test-client"_s;

// The search catalogue: 450 tracks over three pages of 200, among them a
// preview, a blocked one, one whose date cannot be read and a playlist,
// which is no track.
constexpr int PageTracks = 450;
qint64 pageId(int i)
{
    return 100000 + i;
}
bool isPagePreview(int i)
{
    return i == 7;
}
bool isPageBlocked(int i)
{
    return i == 420;
}
bool isPageUnreadable(int i)
{
    return i == 250;
}
bool isPagePlaylist(int i)
{
    return i == 100;
}
QString pageTitle(int i)
{
    return u"Page %1"_s.arg(i, 3, 10, QLatin1Char('0'));
}
QStringList pageTitles(int from, int to)
{
    QStringList titles;
    for (int i = from; i <= to; ++i) {
        if (!isPagePreview(i) && !isPageBlocked(i) && !isPageUnreadable(i) && !isPagePlaylist(i))
            titles << pageTitle(i);
    }
    return titles;
}

// The playlist: its first five tracks whole in the resolve reply, then 125
// bare ids, among them a preview and two the service no longer has.
QList<qint64> playlistOrder()
{
    QList<qint64> ids;
    for (qint64 id = 200130; id >= 200001; --id)
        ids << id;
    ids[70] = 299998;
    ids[110] = 299999;
    return ids;
}
bool isPlaylistPreview(qint64 id)
{
    return id == 200090;
}
QString chainTitle(qint64 id)
{
    return u"Chain %1"_s.arg(id - 200000, 3, 10, QLatin1Char('0'));
}
QStringList playlistTitles()
{
    QStringList titles;
    for (const qint64 id : playlistOrder()) {
        if (id < 299000 && !isPlaylistPreview(id))
            titles << chainTitle(id);
    }
    return titles;
}

// The profile: 250 uploads a day apart, newest first.
QStringList profileTitles(int count)
{
    QStringList titles;
    for (int i = 250; i > 250 - count; --i)
        titles << u"Upload %1"_s.arg(i, 3, 10, QLatin1Char('0'));
    return titles;
}

// The profile's likes, newest first: its uploads from the newest, with
// three playlists liked among them (the catalogue's and two it no longer
// has) and a blocked track.
QList<CatalogueUser::Like> likedOrder()
{
    QList<CatalogueUser::Like> likes;
    for (int i = 250; i >= 1; --i)
        likes << CatalogueUser::Like{300000 + i, false};
    qint64 playlist = 70001;
    for (const int at : {3, 120, 230})
        likes.insert(at, CatalogueUser::Like{playlist++, true});
    likes.insert(5, CatalogueUser::Like{pageId(420), false});
    return likes;
}
// The titles of its liked tracks with a row, among its first count likes.
QStringList likedTitles(int count = 254)
{
    QStringList titles;
    for (const CatalogueUser::Like &like : likedOrder().mid(0, count)) {
        if (!like.playlist && like.id > 300000)
            titles << u"Upload %1"_s.arg(like.id - 300000, 3, 10, QLatin1Char('0'));
    }
    return titles;
}

void addCatalogue(CatalogueServer &server)
{
    for (int i = 1; i <= PageTracks; ++i) {
        CatalogueTrack track;
        track.id = pageId(i);
        track.title = pageTitle(i);
        track.genre = u"pagegenre"_s;
        if (isPagePreview(i))
            track.access = CatalogueTrack::Access::Preview;
        if (isPageBlocked(i))
            track.access = CatalogueTrack::Access::Blocked;
        if (isPageUnreadable(i))
            track.displayDate = u"not a date"_s;
        if (isPagePlaylist(i))
            track.kind = u"playlist"_s;
        server.addTrack(track);
    }

    CataloguePlaylist playlist;
    playlist.id = 70001;
    playlist.permalink = u"chainartist/sets/long-chain"_s;
    playlist.trackIds = playlistOrder();
    for (qint64 id = 200001; id <= 200130; ++id) {
        CatalogueTrack track;
        track.id = id;
        track.title = chainTitle(id);
        if (isPlaylistPreview(id))
            track.access = CatalogueTrack::Access::Preview;
        server.addTrack(track);
    }
    server.addPlaylist(playlist);

    CatalogueUser user;
    user.id = 80001;
    user.permalink = u"profileartist"_s;
    for (int i = 1; i <= 250; ++i) {
        CatalogueTrack track;
        track.id = 300000 + i;
        track.title = u"Upload %1"_s.arg(i, 3, 10, QLatin1Char('0'));
        track.displayDate =
            QDateTime(QDate(2020, 1, 1), QTime(9, 0), QTimeZone::utc()).addDays(i).toString(Qt::ISODate);
        user.trackIds << track.id;
        server.addTrack(track);
    }
    user.likes = likedOrder();
    server.addUser(user);
}

// A listing against the local catalogue, with the waits after a 429 shrunk
// a thousandfold, and everything it reports.
class TrackListingTest : public testing::Test
{
protected:
    TrackListingTest()
    {
        server.setClientId(ClientId);
        server.setWebHost(server.hostAndPort());
        addCatalogue(server);
        context.preferences().setClientId(ClientId);
        RetryPolicy quick;
        quick.scale = 0.001;
        context.setRetryPolicy(quick);
        QObject::connect(&listing, &TrackListing::listingStarted, [this](TrackListing::Kind kind) { started << kind; });
        QObject::connect(&listing, &TrackListing::tracksArrived, [this](const QList<Track> &arrived) {
            ++batches;
            for (const Track &track : arrived)
                titles << track.title;
            tracks << arrived;
        });
        QObject::connect(&listing, &TrackListing::progress, [this](int done, int maximum) {
            progress = {done, maximum};
        });
        QObject::connect(&listing, &TrackListing::finished, [this](const LeftOut &leftOut) {
            ++ends;
            finished = leftOut;
        });
        QObject::connect(&listing, &TrackListing::failed, [this](const ListingFailure &why, bool anythingListed) {
            ++ends;
            failure = why;
            listedBeforeFailing = anythingListed;
        });
    }

    QString webAddress(const QString &permalink) const
    {
        return u"https://"_s + server.hostAndPort() + u'/' + permalink;
    }

    // Runs a search, or a resolve of a permalink, to its end.
    void run(const QString &searchOrPermalink)
    {
        start(searchOrPermalink);
        ASSERT_TRUE(WaitUntil([this] { return ends > 0; }, 60s));
        EXPECT_FALSE(listing.isRunning());
    }
    void start(const QString &searchOrPermalink)
    {
        if (searchOrPermalink.endsWith(u"/likes"_s))
            listing.resolveLikes(webAddress(searchOrPermalink.chopped(6)));
        else if (searchOrPermalink.contains(u'/') || searchOrPermalink == u"profileartist"_s)
            listing.resolve(webAddress(searchOrPermalink));
        else
            listing.search(searchOrPermalink);
    }
    // Whatever the first answer is, the run's later requests meet this.
    void afterTheFirstAnswer(std::function<void()> change)
    {
        QObject::connect(&listing, &TrackListing::tracksArrived, [this, change = std::move(change)] {
            if (batches == 1)
                change();
        });
    }
    QByteArrayList sent(const QString &path, const QByteArray &parameter) const
    {
        QByteArrayList values;
        for (const RecordedRequest &request : server.requestsTo(path))
            values << request.queryValue(parameter);
        return values;
    }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    ServiceContext context{ServiceAddresses::singleHost(server.hostAndPort(), server.caFile())};
    TrackListing listing{context};

    QList<TrackListing::Kind> started;
    int batches = 0;
    QStringList titles;
    QList<Track> tracks;
    std::pair<int, int> progress;
    int ends = 0;
    std::optional<LeftOut> finished;
    std::optional<ListingFailure> failure;
    bool listedBeforeFailing = false;
};

TEST_F(TrackListingTest, ASearchFollowsItsPagesAndCountsWhatItLeftOut)
{
    run(u"pagegenre"_s);
    EXPECT_EQ(started, QList{TrackListing::Kind::Search});
    EXPECT_EQ(sent(u"/search/tracks"_s, "offset"), (QByteArrayList{"0", "200", "400"}));
    EXPECT_EQ(sent(u"/search/tracks"_s, "limit"), (QByteArrayList{"200", "200", "200"}));
    EXPECT_EQ(sent(u"/search/tracks"_s, "client_id"), QByteArrayList(3, ClientId.toUtf8()));
    // Each page's rows arrive as it does.
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(titles, pageTitles(1, PageTracks));
    EXPECT_EQ(progress, std::pair(PageTracks, PageTracks));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->offered(TrackOffer::PreviewOnly), 1);
    EXPECT_EQ(finished->offered(TrackOffer::Blocked), 1);
    EXPECT_EQ(finished->unreadable, 1);
    EXPECT_EQ(finished->total(), 3);
    EXPECT_EQ(finished->end, ListingEnd::Complete);
    EXPECT_EQ(ends, 1);
}

// A playlist keeps its own order: its whole tracks come from the resolve
// reply, the rest are asked for by id, at most 50 a request.
TEST_F(TrackListingTest, APlaylistListsItsTracksInOrderByBatches)
{
    run(u"chainartist/sets/long-chain"_s);
    EXPECT_EQ(started, QList{TrackListing::Kind::Playlist});
    EXPECT_EQ(titles, playlistTitles());
    QByteArrayList asked;
    for (const QByteArray &batch : sent(u"/tracks"_s, "ids")) {
        EXPECT_LE(batch.split(',').size(), 50);
        asked << batch.split(',');
    }
    QByteArrayList bare;
    for (const qint64 id : playlistOrder().mid(5))
        bare << QByteArray::number(id);
    EXPECT_EQ(asked, bare);
    EXPECT_EQ(server.requestsTo(u"/tracks"_s).size(), 3);
    // Each keeps its place in the playlist across the batches, gaps and all.
    for (const Track &track : std::as_const(tracks)) {
        EXPECT_EQ(track.setPosition, playlistOrder().indexOf(track.id.toLongLong()) + 1) << track.title.toStdString();
        EXPECT_EQ(track.setSize, 130);
    }
    EXPECT_EQ(progress, std::pair(130, 130));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->unavailable, 2);
    EXPECT_EQ(finished->offered(TrackOffer::PreviewOnly), 1);
    EXPECT_EQ(finished->total(), 3);
}

// A profile's next page is the one the service names, cursor and all.
TEST_F(TrackListingTest, AProfileFollowsTheNextPageTheServiceNames)
{
    run(u"profileartist"_s);
    EXPECT_EQ(started, QList{TrackListing::Kind::Profile});
    EXPECT_EQ(titles, profileTitles(250));
    const QByteArrayList offsets = sent(u"/users/80001/tracks"_s, "offset");
    ASSERT_EQ(offsets.size(), 2);
    EXPECT_EQ(offsets[0], "0");
    EXPECT_TRUE(offsets[1].contains(",tracks,")) << offsets[1].toStdString();
    EXPECT_EQ(sent(u"/users/80001/tracks"_s, "client_id"), QByteArrayList(2, ClientId.toUtf8()));
    EXPECT_EQ(progress, std::pair(250, 250));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->total(), 0);
}

// A playlist's tracks know their place in it, and an album's its title.
TEST_F(TrackListingTest, PlaylistTracksCarryTheirPlaceAndAlbum)
{
    const struct
    {
        const char *kind;
        const char *setType;
        bool album;
    } cases[] = {{"playlist", "", false}, {"playlist", "album", true}, {"album", "", true}, {"playlist", "ep", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setType);
        SCOPED_TRACE(c.kind);
        CataloguePlaylist set;
        set.id = 71000;
        set.title = u"A Set"_s;
        set.permalink = u"setartist/sets/%1-%2"_s.arg(QString::fromUtf8(c.kind), QString::fromUtf8(c.setType));
        // Whole tracks, then bare ids, with one the service no longer has.
        set.trackIds = {200001, 200002, 299999, 200003, 200004, 200005, 200006, 200007};
        set.kind = QString::fromUtf8(c.kind);
        set.setType = QString::fromUtf8(c.setType);
        server.addPlaylist(set);
        tracks.clear();
        ends = 0;
        run(set.permalink);
        ASSERT_EQ(tracks.size(), 7);
        for (const Track &track : std::as_const(tracks)) {
            SCOPED_TRACE(track.title.toStdString());
            EXPECT_EQ(track.setPosition, set.trackIds.indexOf(track.id.toLongLong()) + 1);
            EXPECT_EQ(track.setSize, 8);
            EXPECT_EQ(track.setAlbum, c.album ? set.title : QString());
        }
    }
    // Search results belong to no set.
    tracks.clear();
    ends = 0;
    run(u"pagegenre"_s);
    EXPECT_TRUE(std::all_of(tracks.cbegin(), tracks.cend(), [](const Track &t) { return t.setPosition == 0; }));
}

// A profile's likes: its pages by the service's cursor, the liked tracks
// as rows in the order liked, the liked playlists counted and never opened.
// A 429 on the way is waited out as for every listing.
TEST_F(TrackListingTest, LikesListTheLikedTracksAndCountThePlaylists)
{
    server.setStatus(u"/users/80001/likes"_s, 429, 1);
    run(u"profileartist/likes"_s);
    EXPECT_EQ(started, QList{TrackListing::Kind::Likes});
    EXPECT_EQ(titles, likedTitles());
    const QByteArrayList offsets = sent(u"/users/80001/likes"_s, "offset");
    ASSERT_EQ(offsets.size(), 3);
    EXPECT_EQ(offsets[0], "0");
    EXPECT_EQ(offsets[1], "0");
    EXPECT_TRUE(offsets[2].contains(",user-track-likes,")) << offsets[2].toStdString();
    EXPECT_EQ(sent(u"/users/80001/likes"_s, "client_id"), QByteArrayList(3, ClientId.toUtf8()));
    EXPECT_TRUE(server.requestsTo(u"/users/80001/tracks"_s).isEmpty());
    EXPECT_TRUE(server.requestsTo(u"/tracks"_s).isEmpty());
    EXPECT_EQ(progress, std::pair(254, 254));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->playlists, 3);
    EXPECT_EQ(finished->offered(TrackOffer::Blocked), 1);
    EXPECT_EQ(finished->total(), 1);
    EXPECT_TRUE(std::all_of(tracks.cbegin(), tracks.cend(), [](const Track &t) { return t.setPosition == 0; }));
}

// A next page that the service names on another host would take the client
// ID there: the run ends with what it has.
TEST_F(TrackListingTest, LikesFollowNoNextPageOffTheApiHost)
{
    const QByteArray page = R"({"collection":[{"kind":"like","playlist":{"kind":"playlist","id":1}}],)"
                            R"("next_href":"https://elsewhere.example/users/80001/likes?offset=9"})";
    server.setReply(u"/users/80001/likes"_s, {200, "application/json", page, {}});
    run(u"profileartist/likes"_s);
    EXPECT_EQ(server.requestsTo(u"/users/80001/likes"_s).size(), 1);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->playlists, 1);
    EXPECT_TRUE(titles.isEmpty());
}

TEST_F(TrackListingTest, ARunEndsAtTheResultsLimit)
{
    const struct
    {
        const char *run;
        int limit;
        QStringList expected;
        const char *pagePath;
        int requests;
    } cases[] = {
        {"pagegenre", 50, pageTitles(1, 51), "/search/tracks", 1},
        {"pagegenre", 198, pageTitles(1, 200), "/search/tracks", 1},
        {"pagegenre", 300, pageTitles(1, 303), "/search/tracks", 2},
        {"chainartist/sets/long-chain", 50, playlistTitles().mid(0, 50), "/tracks", 1},
        {"profileartist", 50, profileTitles(50), "/users/80001/tracks", 1},
        {"profileartist/likes", 50, likedTitles().mid(0, 50), "/users/80001/likes", 1},
        {"profileartist/likes", 198, likedTitles().mid(0, 198), "/users/80001/likes", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        SCOPED_TRACE(c.run);
        server.clearRequests();
        titles.clear();
        ends = 0;
        finished.reset();
        listing.setLimit(c.limit);
        run(QString::fromUtf8(c.run));
        EXPECT_EQ(titles, c.expected);
        EXPECT_EQ(titles.size(), c.limit);
        EXPECT_EQ(server.requestsTo(QString::fromUtf8(c.pagePath)).size(), c.requests);
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->end, ListingEnd::LimitReached);
    }
}

// A track object of the catalogue's shape, for pages written by hand.
QByteArray handTrack(const CatalogueServer &server, int id)
{
    return u"{\"kind\":\"track\",\"id\":%1,\"title\":\"Hand %1\",\"description\":\"\",\"duration\":1000,"
           "\"genre\":\"\",\"likes_count\":0,\"display_date\":\"2024-03-01T18:30:00Z\",\"artwork_url\":null,"
           "\"media\":{\"transcodings\":[{\"url\":\"%2\",\"snipped\":false}]}}"_s.arg(id)
               .arg(server.transcodingAddress(id))
               .toUtf8();
}

// A page of a profile's tracks with those ids, naming that next page.
CannedReply handPage(const CatalogueServer &server, QList<int> ids, const QString &next)
{
    QByteArrayList items;
    for (const int id : ids)
        items << handTrack(server, id);
    return {200,
            "application/json",
            "{\"collection\":[" + items.join(',') + "],\"next_href\":\"" + server.url(next).toUtf8() + "\"}",
            {}};
}

// A service that goes round in circles, or without end, is asked a bounded
// number of times: each run stops and says why, with its rows listed once.
TEST_F(TrackListingTest, ARunEndsWhenThePagesGoRoundInCircles)
{
    const QString pagePath = u"/users/80001/tracks"_s;
    const QString pageA = u"/users/80001/tracks?offset=a&limit=200"_s;
    const QString pageB = u"/users/80001/tracks?offset=b&limit=200"_s;
    const struct
    {
        const char *name;
        QList<CannedReply> pages; // in the order asked; the last one stays
        int pageLimit;
        int requests;
        QStringList titles;
        ListingEnd end;
    } cases[] = {
        {"pages that name themselves",
         {handPage(server, {1, 2}, pageA)},
         MaxListingPages,
         2,
         {u"Hand 1"_s, u"Hand 2"_s},
         ListingEnd::NoNewTracks},
        {"new tracks on pages that name one again",
         {handPage(server, {1, 2}, pageA), handPage(server, {3}, pageB), handPage(server, {4}, pageA)},
         MaxListingPages,
         3,
         {u"Hand 1"_s, u"Hand 2"_s, u"Hand 3"_s, u"Hand 4"_s},
         ListingEnd::PagesRepeat},
        {"a page repeated among new ones",
         {handPage(server, {1, 2}, pageA), handPage(server, {2, 1}, pageB)},
         MaxListingPages,
         2,
         {u"Hand 1"_s, u"Hand 2"_s},
         ListingEnd::NoNewTracks},
        {"more pages than a run asks for", {}, 1, 1, profileTitles(200), ListingEnd::PageLimit},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearMisbehaviour();
        titles.clear();
        batches = 0;
        ends = 0;
        finished.reset();
        listing.setPageLimit(c.pageLimit);
        QList<CannedReply> pages = c.pages;
        const auto nextPage = [&] {
            if (!pages.isEmpty())
                server.setReply(pagePath, pages.takeFirst());
        };
        nextPage();
        const QMetaObject::Connection turning = QObject::connect(&listing, &TrackListing::tracksArrived, nextPage);
        run(u"profileartist"_s);
        QObject::disconnect(turning);
        EXPECT_EQ(server.requestsTo(pagePath).size(), c.requests);
        EXPECT_EQ(titles, c.titles);
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->end, c.end);
        EXPECT_FALSE(ListingEndText(c.end).isEmpty());
    }
    EXPECT_TRUE(ListingEndText(ListingEnd::Complete).isEmpty());
}

// The service's JSON may come compressed, and is read as it would be plain.
TEST_F(TrackListingTest, CompressedPagesListAsPlainOnes)
{
    server.setGzip(u"/search/tracks"_s);
    run(u"pagegenre"_s);
    EXPECT_EQ(titles, pageTitles(1, PageTracks));
    for (const RecordedRequest &request : server.requestsTo(u"/search/tracks"_s))
        EXPECT_TRUE(request.header("Accept-Encoding").contains("gzip"));
}

// A page that crawls below the least rate fails the run with the reason,
// instead of holding it for as long as the service drips.
TEST_F(TrackListingTest, APageThatCrawlsFailsTheRun)
{
    context.httpSearch().setStallRule(500ms, 1000);
    afterTheFirstAnswer([this] { server.setPace(u"/search/tracks"_s, 100); });
    run(u"pagegenre"_s);
    EXPECT_EQ(titles, pageTitles(1, 200));
    ASSERT_TRUE(failure);
    ASSERT_TRUE(failure->request);
    EXPECT_EQ(failure->request->kind(), HttpError::Kind::Timeout);
    EXPECT_TRUE(QString::fromUtf8(failure->request->what()).contains(u"fewer than 1000 a second"_s))
        << failure->request->what();
    EXPECT_TRUE(listedBeforeFailing);
}

// An empty page in the middle of a search is passed: the search goes on by
// offset while the total says rows are to come.
TEST_F(TrackListingTest, AnEmptySearchPageInTheMiddleIsPassed)
{
    afterTheFirstAnswer([this] {
        server.setReply(
            u"/search/tracks"_s,
            {200,
             "application/json",
             "{\"collection\":[],\"total_results\":450,\"next_href\":\"" + server.url(u"/x"_s).toUtf8() + "\"}",
             {}},
            1);
    });
    run(u"pagegenre"_s);
    EXPECT_EQ(sent(u"/search/tracks"_s, "offset"), (QByteArrayList{"0", "200", "400"}));
    EXPECT_EQ(titles, pageTitles(1, 200) + pageTitles(401, PageTracks));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->end, ListingEnd::Complete);
}

// An answer of the wrong shape fails the run with what was wrong, rather
// than looking like an empty one.
TEST_F(TrackListingTest, AnAnswerOfTheWrongShapeFailsTheRun)
{
    std::optional<ListingFailure> refused;
    QObject::connect(&listing, &TrackListing::resolveFailed, [&](const ListingFailure &why) {
        ++ends;
        refused = why;
    });
    const struct
    {
        const char *run;
        const char *path;
        QByteArray answer;
        const char *unreadable;
    } cases[] = {
        {"pagegenre", "/search/tracks", R"({"collection":{},"total_results":5})",
         "The answer's \u201ccollection\u201d is not a list."},
        {"pagegenre", "/search/tracks", R"({"collection":null,"total_results":5})",
         "The answer's \u201ccollection\u201d is not a list."},
        {"profileartist", "/users/80001/tracks", R"({"collection":null,"next_href":null})",
         "The answer's \u201ccollection\u201d is not a list."},
        {"profileartist/likes", "/users/80001/likes", R"({"collection":{"track":{}}})",
         "The answer's \u201ccollection\u201d is not a list."},
        {"chainartist/sets/long-chain", "/resolve", R"({"kind":"playlist","id":1,"title":"t","tracks":null})",
         "The answer's \u201ctracks\u201d is not a list."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        server.clearMisbehaviour();
        ends = 0;
        failure.reset();
        refused.reset();
        finished.reset();
        server.setReply(QString::fromUtf8(c.path), {200, "application/json", c.answer, {}});
        run(QString::fromUtf8(c.run));
        const std::optional<ListingFailure> &why = failure ? failure : refused;
        ASSERT_TRUE(why);
        EXPECT_FALSE(finished);
        EXPECT_EQ(why->unreadable, QString::fromUtf8(c.unreadable));
    }
}

// A failed answer ends the run: the rows listed stay, and the failure says
// whether there are any.
TEST_F(TrackListingTest, AFailedAnswerEndsTheRunWithTheRowsListed)
{
    const struct
    {
        const char *run;
        const char *failingPath;
        bool fromTheStart; // else once rows are listed
        CannedReply answer;
        QStringList expected;
    } cases[] = {
        {"pagegenre", "/search/tracks", false, {500, "application/json", "{}", {}}, pageTitles(1, 200)},
        {"pagegenre", "/search/tracks", true, {500, "application/json", "{}", {}}, {}},
        {"pagegenre", "/search/tracks", true, {200, "text/html", "<html>busy</html>", {}}, {}},
        {"profileartist", "/users/80001/tracks", false, {503, "application/json", "{}", {}}, profileTitles(200)},
        {"profileartist/likes", "/users/80001/likes", false, {500, "application/json", "{}", {}}, likedTitles(200)},
        {"profileartist/likes", "/users/80001/likes", true, {404, "application/json", "{}", {}}, {}},
        {"chainartist/sets/long-chain",
         "/tracks",
         true,
         {500, "application/json", "{}", {}},
         playlistTitles().mid(0, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fromTheStart);
        SCOPED_TRACE(c.run);
        server.clearMisbehaviour();
        titles.clear();
        batches = 0;
        ends = 0;
        failure.reset();
        const QString path = QString::fromUtf8(c.failingPath);
        QMetaObject::Connection changing;
        if (c.fromTheStart)
            server.setReply(path, c.answer);
        else
            changing =
                QObject::connect(&listing, &TrackListing::tracksArrived, [&] { server.setReply(path, c.answer); });
        run(QString::fromUtf8(c.run));
        QObject::disconnect(changing);
        EXPECT_EQ(titles, c.expected);
        EXPECT_EQ(ends, 1);
        ASSERT_TRUE(failure);
        EXPECT_EQ(listedBeforeFailing, !c.expected.isEmpty());
        if (c.answer.status == 200) {
            EXPECT_FALSE(failure->request);
            EXPECT_FALSE(failure->unreadable.isEmpty());
        } else {
            ASSERT_TRUE(failure->request);
            EXPECT_EQ(failure->request->status(), c.answer.status);
        }
    }
}

// The service's passing refusals during paging never end a run: a burst of
// 429 answers is waited out, and a client ID that the web app has replaced
// is read from it and used from then on.
TEST_F(TrackListingTest, RefusalsDuringPagingAreWeathered)
{
    const QString rotated = u"RotatedClientIdOfTheWebApp000042"_s;
    const struct
    {
        const char *name;
        std::function<void()> refuse;
        QByteArrayList offsets;
        QByteArrayList clientIds;
        int webAppReadings;
    } cases[] = {
        {"too many requests",
         [this] { server.setStatus(u"/search/tracks"_s, 429, 2); },
         {"0", "200", "200", "200", "400"},
         QByteArrayList(5, ClientId.toUtf8()),
         0},
        {"client ID replaced",
         [&] {
             server.setClientId(rotated);
             server.setWebAppClientId(rotated);
         },
         {"0", "200", "200", "400"},
         {ClientId.toUtf8(), ClientId.toUtf8(), rotated.toUtf8(), rotated.toUtf8()},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        afterTheFirstAnswer(c.refuse);
        run(u"pagegenre"_s);
        EXPECT_EQ(titles, pageTitles(1, PageTracks));
        EXPECT_TRUE(finished);
        EXPECT_EQ(sent(u"/search/tracks"_s, "offset"), c.offsets);
        EXPECT_EQ(sent(u"/search/tracks"_s, "client_id"), c.clientIds);
        EXPECT_EQ(server.requestsTo(u"/"_s).size(), c.webAppReadings);
        // The next case starts afresh.
        QObject::disconnect(&listing, &TrackListing::tracksArrived, nullptr, nullptr);
        QObject::connect(&listing, &TrackListing::tracksArrived, [this](const QList<Track> &tracks) {
            ++batches;
            for (const Track &track : tracks)
                titles << track.title;
        });
        server.clearRequests();
        titles.clear();
        batches = 0;
        ends = 0;
    }
    EXPECT_EQ(context.clientId(), rotated);
}

// A stop keeps what is listed, says what was left out, and asks for
// nothing more; it may come between answers or from a slot of the listing's.
TEST_F(TrackListingTest, AStopEndsTheRunWithWhatItListed)
{
    for (const bool fromASlot : {false, true}) {
        SCOPED_TRACE(fromASlot);
        server.clearRequests();
        server.clearMisbehaviour();
        titles.clear();
        batches = 0;
        ends = 0;
        // Once rows are listed, the next page is slow to come.
        QMetaObject::Connection changing = QObject::connect(&listing, &TrackListing::tracksArrived, [&] {
            server.setReplyDelay(u"/search/tracks"_s, 2000);
            if (fromASlot)
                listing.stop();
        });
        start(u"pagegenre"_s);
        ASSERT_TRUE(WaitUntil([&] { return ends > 0 || server.requestsTo(u"/search/tracks"_s).size() == 2; }, 30s));
        listing.stop();
        QObject::disconnect(changing);
        EXPECT_FALSE(listing.isRunning());
        EXPECT_EQ(ends, 1);
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->end, ListingEnd::Stopped);
        EXPECT_EQ(finished->offered(TrackOffer::PreviewOnly), 1);
        EXPECT_EQ(titles, pageTitles(1, 200));
        const qsizetype asked = server.requestsTo(u"/search/tracks"_s).size();
        EXPECT_EQ(asked, fromASlot ? 1 : 2);
        // Past the slow page's answer.
        runEventLoop(2500ms);
        EXPECT_EQ(server.requestsTo(u"/search/tracks"_s).size(), asked);
        EXPECT_EQ(batches, 1);
        EXPECT_EQ(ends, 1);
    }
}

// A resolve that names a track reports it; one under way when stopped
// reports nothing at all.
TEST_F(TrackListingTest, AResolveReportsItsTrackOrItsFailure)
{
    std::optional<Track> resolved;
    int others = 0;
    std::optional<ListingFailure> refused;
    QObject::connect(&listing, &TrackListing::trackResolved, [&](const Track &track) { resolved = track; });
    QObject::connect(&listing, &TrackListing::otherKindResolved, [&] { ++others; });
    QObject::connect(&listing, &TrackListing::resolveFailed, [&](const ListingFailure &why) { refused = why; });
    CatalogueTrack track;
    track.id = 5;
    track.title = u"Single"_s;
    track.permalink = u"artist/single"_s;
    server.addTrack(track);
    CatalogueTrack other = track;
    other.id = 6;
    other.kind = u"system-playlist"_s;
    other.permalink = u"artist/other"_s;
    server.addTrack(other);

    listing.resolve(webAddress(u"artist/single"_s));
    ASSERT_TRUE(WaitUntil([&] { return resolved.has_value(); }, 30s));
    EXPECT_EQ(resolved->title, u"Single"_s);
    EXPECT_EQ(resolved->stream.chosen(AudioFormat::Mp3First)->transcodingAddress, server.transcodingAddress(5));

    listing.resolve(webAddress(u"artist/other"_s));
    ASSERT_TRUE(WaitUntil([&] { return others == 1; }, 30s));

    listing.resolve(webAddress(u"artist/unknown"_s));
    ASSERT_TRUE(WaitUntil([&] { return refused.has_value(); }, 30s));
    ASSERT_TRUE(refused->request);
    EXPECT_EQ(refused->request->status(), 404);

    refused.reset();
    resolved.reset();
    server.setReplyDelay(u"/resolve"_s, 2000);
    listing.resolve(webAddress(u"profileartist"_s));
    ASSERT_TRUE(WaitUntil([&] { return !server.requestsTo(u"/resolve"_s).isEmpty(); }, 30s));
    EXPECT_TRUE(listing.isResolving());
    listing.stop();
    EXPECT_FALSE(listing.isRunning());
    // Past the answer's time.
    runEventLoop(2500ms);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(server.requestsTo(u"/users/80001/tracks"_s).isEmpty());
    EXPECT_FALSE(resolved || refused);
    EXPECT_EQ(ends, 0);
}

} // namespace
