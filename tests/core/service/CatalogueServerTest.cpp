/*
 * Checks the local catalogue server by fetching from it with the program's own channel, parsers
 * and address helpers, so that a route and the code that reads it are tried together. The fixture
 * fills the server with 250 tracks whose number decides their title, artwork and streams, and the
 * expected counts and addresses follow from that rule. A separate test starts servers of its own
 * to try a fixed port and a saved CA file.
 */
#include "CatalogueServer.h"
#include "EventLoop.h"

#include "json/TJSON.h"
#include "service/HlsPlaylist.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"
#include "service/StreamSelection.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The routes that the search, import and download tests build on, read the
// way the program reads them.
class CatalogueServerTest : public testing::Test
{
protected:
    // Odd numbers are "Night Drive" and even ones "Morning", 125 of each. Track 2 is the one with
    // PNG artwork and track 3 the one without a progressive stream; the tests below pick them by
    // these numbers.
    CatalogueServerTest()
    {
        for (int i = 1; i <= 250; ++i) {
            CatalogueTrack track;
            track.id = i;
            track.title = i % 2 ? u"Night Drive %1"_s.arg(i) : u"Morning %1"_s.arg(i);
            track.permalink = u"artist/track-%1"_s.arg(i);
            track.artwork = i == 2 ? CatalogueTrack::Artwork::Png : CatalogueTrack::Artwork::Jpeg;
            track.progressive = i != 3;
            server.addTrack(track);
        }
    }

    // An error status leaves BlockingGet as an HttpError, so a test that does not expect one fails
    // instead of reading an error page.
    std::unique_ptr<TJSON> getJson(const QString &target)
    {
        return TJSON::Parse(BlockingGet(httpSearch, server.url(target)));
    }

    CatalogueServer server;
    HttpChannel httpSearch{JsonAccept};
};

TEST_F(CatalogueServerTest, SearchPagesThroughMatchingTracks)
{
    const auto first = getJson(u"/search/tracks?q=night%20drive&client_id=c&limit=100&offset=0"_s);
    EXPECT_EQ((*first)[u"total_results"_s].AsInteger(), 125);
    EXPECT_EQ((*first)[u"collection"_s].ListItems().Count(), 100);
    // With 125 matches and a limit of 100 there is a second page, so the reply names it. The page
    // from offset 100 holds the last 25 and must not name another, or a reader following the links
    // would not end.
    ASSERT_TRUE(first->Items().ContainsKey(u"next_href"));
    const auto &track = (*first)[u"collection"_s].ListItems()[0];
    EXPECT_EQ(track[u"kind"_s].AsString(), u"track"_s);
    EXPECT_EQ(track[u"title"_s].AsString(), u"Night Drive 1"_s);
    EXPECT_EQ(ExtractMP3URL(track[u"media"_s][u"transcodings"_s].ListItems()), server.transcodingAddress(1));

    const auto last = getJson(u"/search/tracks?q=night%20drive&client_id=c&limit=100&offset=100"_s);
    EXPECT_EQ((*last)[u"collection"_s].ListItems().Count(), 25);
    EXPECT_FALSE(last->Items().ContainsKey(u"next_href"));
}

TEST_F(CatalogueServerTest, SuggestionsResolveAndStreams)
{
    const auto suggestions = getJson(u"/search/queries?q=morning&client_id=c&limit=10&offset=0"_s);
    EXPECT_EQ((*suggestions)[u"collection"_s].ListItems().Count(), 10);
    // The first even number is 2, and the suggestion comes in lower case although the title is
    // "Morning 2".
    EXPECT_EQ((*suggestions)[u"collection"_s][0][u"output"_s].AsString(), u"morning 2"_s);

    // The fragment has to be encoded with the rest: a bare # would end the request's own address
    // and cut off the client ID behind it.
    const QString pasted = EncodeTrackAddress(u"https://soundcloud.com/artist/track-3#t=1"_s);
    const auto resolved = getJson(u"/resolve?permalink_url="_s + pasted + u"&client_id=c&format=json"_s);
    EXPECT_EQ((*resolved)[u"id"_s].AsInteger(), 3);
    // Track 3 has no progressive stream, so the choice falls on HLS.
    EXPECT_EQ(ExtractMP3URL((*resolved)[u"media"_s][u"transcodings"_s].ListItems()),
              server.url(u"/media/3/stream/hls"_s));
    EXPECT_THROW(
        BlockingGet(httpSearch, server.url(u"/resolve?permalink_url=https://soundcloud.com/none&client_id=c"_s)),
        HttpError);

    // Two steps, as in a download: the transcoding address answers with the stream address, and
    // that one gives the bytes.
    EXPECT_EQ(
        StreamURLFromReply(BlockingGet(httpSearch, StreamAddressRequestAddress(server.transcodingAddress(5), u"c"_s))),
        server.streamAddress(5));
    QByteArray audio;
    QBuffer file(&audio);
    file.open(QIODevice::WriteOnly);
    BlockingGet(httpSearch, server.streamAddress(5), file);
    EXPECT_EQ(audio, server.audioBody(5));
    EXPECT_EQ(audio.size(), 64 * 1024);
}

// Whatever the cut, the segments in playlist order are the track's bytes, and
// each stream address signs its own segment addresses.
TEST_F(CatalogueServerTest, HlsSegmentsJoinIntoTheTracksBytes)
{
    for (const bool lengths : {false, true}) {
        CatalogueTrack track;
        // Above 250, clear of the fixture's own tracks.
        track.id = lengths ? 301 : 302;
        track.durationMs = 9000;
        // Not divisible by three, so the segments cannot be of equal size, and a wrong cut would
        // show in the joined bytes.
        track.audioSize = 10000;
        track.hlsSegments = 3;
        track.hlsLengths = lengths;
        server.addTrack(track);
        const QString transcoding = server.url(u"/media/%1/stream/hls"_s.arg(track.id));
        const QString playlist = StreamURLFromReply(BlockingGet(httpSearch, transcoding));
        EXPECT_NE(StreamURLFromReply(BlockingGet(httpSearch, transcoding)), playlist);
        const QList<HlsSegment> segments = ParseHlsPlaylist(BlockingGet(httpSearch, playlist), playlist).segments;
        ASSERT_EQ(segments.size(), 3);
        QByteArray joined;
        for (const HlsSegment &segment : segments) {
            EXPECT_EQ(segment.durationMs, 3000);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            BlockingGet(httpSearch, segment.address, buffer);
            // A playlist that gives no lengths must yield -1, not 0, which would read as an empty
            // segment.
            EXPECT_EQ(segment.length, lengths ? bytes.size() : -1);
            joined += bytes;
        }
        EXPECT_EQ(joined, server.audioBody(track.id));
    }
}

TEST_F(CatalogueServerTest, ArtworkDecodesAsPngAndJpeg)
{
    HttpChannel imageHTTP(BrowserAccept);
    for (const int id : {1, 2}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The size is part of the file name. The name ends in .jpg for track 2 as well, though its
        // bytes are PNG, so the format is given by track below and not taken from the address.
        const QString address = server.artworkAddress(id).replace(u"-large.jpg"_s, u"-t500x500.jpg"_s);
        BlockingGet(imageHTTP, address, buffer);
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes, id == 2 ? "PNG" : "JPEG")) << address.toStdString();
        EXPECT_EQ(image.width(), 16);
    }
}

TEST_F(CatalogueServerTest, ClientIdIsCheckedWhenSet)
{
    server.setClientId(u"right"_s);
    EXPECT_NO_THROW(BlockingGet(httpSearch, server.url(u"/search/queries?q=x&client_id=right"_s)));
    try {
        BlockingGet(httpSearch, server.url(u"/search/queries?q=x&client_id=wrong"_s));
        FAIL() << "accepted a wrong client ID";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.status(), 401);
    }
}

TEST_F(CatalogueServerTest, PacedReplyLastsLongEnoughToActInItsMiddle)
{
    server.setPace(u"/bytes/100000"_s, 100000);
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    BlockingGet(httpSearch, server.url(u"/bytes/100000"_s), file);
    // 100000 bytes at 100000 a second take about a second; the bound of 800 ms leaves some room
    // for the pacing.
    EXPECT_GE(timer.elapsed(), 800);
    EXPECT_EQ(body, CatalogueServer::fillerBytes(100000));
}

// What a build aimed at the local server needs: a port known in advance and
// the CA at a path of its own.
TEST(CatalogueServerSetupTest, FixedPortAndSavedCaServeABuildAimedAtIt)
{
    quint16 port = 0;
    {
        // Started just to learn a free port. The inner scope ends it, which releases the port
        // before the next server asks for it.
        const CatalogueServer probe;
        port = probe.port();
    }
    const CatalogueServer server(CatalogueServer::Transport::Tls, CatalogueServer::Certificate::Trusted, port);
    EXPECT_EQ(server.origin(), u"https://127.0.0.1:%1"_s.arg(port));
    QTemporaryDir folder;
    const QString caFile = folder.filePath(u"ca.pem"_s);
    ASSERT_TRUE(server.saveCaFile(caFile));
    // A new channel does not know the server's CA, so the request below succeeds through the saved
    // file.
    HttpChannel channel(JsonAccept);
    channel.addCaFile(caFile);
    EXPECT_EQ(BlockingGet(channel, u"https://127.0.0.1:%1/bytes/3"_s.arg(port)).size(), 3);
}

} // namespace
