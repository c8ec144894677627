#include "service/StreamSelection.h"

#include "CatalogueServer.h"
#include "json/TJSON.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString extract(const QString &urls)
{
    QString json = u"["_s;
    for (const QString &url : urls.split(u' ', Qt::SkipEmptyParts))
        json += (json.size() > 1 ? u","_s : QString()) + u"{\"url\":\""_s + url + u"\",\"format\":{}}"_s;
    const std::unique_ptr<TJSON> list = TJSON::Parse(json + u"]"_s);
    return ExtractMP3URL(list->ListItems());
}

TEST(ExtractMP3URLTest, PicksFirstAddressEndingInProgressive)
{
    const struct
    {
        const char *urls; // space-separated transcoding addresses
        const char *expected;
    } cases[] = {
        {"https://h/m/1/stream/hls https://h/m/1/stream/progressive", "https://h/m/1/stream/progressive"},
        {"https://h/a/progressive https://h/b/progressive", "https://h/a/progressive"},
        {"https://h/m/1/stream/PROGRESSIVE", "https://h/m/1/stream/PROGRESSIVE"},
        {"https://h/m/1/progressive/ https://h/m/1/progressive?a=1", ""},
        {"Progressive", "Progressive"},
        {"progressive-hq https://h/progressive.mp3", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extract(QString::fromUtf8(c.urls)), QString::fromUtf8(c.expected)) << c.urls;
}

TEST(ExtractMP3URLTest, ElementWithoutUrlOrNotAnObjectFails)
{
    for (const QString &json : {u"[{\"preset\":\"mp3\"},{\"url\":\"x/progressive\"}]"_s, u"[\"x/progressive\"]"_s}) {
        const std::unique_ptr<TJSON> list = TJSON::Parse(json);
        EXPECT_THROW(ExtractMP3URL(list->ListItems()), std::runtime_error) << json.toStdString();
    }
}

class GetStreamURLTest : public testing::Test
{
protected:
    GetStreamURLTest()
    {
        CatalogueTrack track;
        track.id = 42;
        track.title = u"Night Drive"_s;
        server.addTrack(track);
        server.setClientId(clientId);
    }

    QString transcodingPath() const { return u"/media/42/stream/progressive"_s; }

    CatalogueServer server;
    HttpChannel httpSearch{JsonAccept};
    const QString clientId = u"Hv8pWq2ZrT6mNc4YxLa9Ge3JbUk7Fd5S"_s;
};

TEST_F(GetStreamURLTest, AsksWithClientIdAndReturnsTheReplyUrl)
{
    EXPECT_EQ(GetStreamURL(httpSearch, clientId, server.transcodingAddress(42)), server.streamAddress(42));
    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].target, (transcodingPath() + u"?client_id="_s + clientId).toUtf8());
}

TEST_F(GetStreamURLTest, ReplyWithoutUsableUrlGivesEmptyText)
{
    for (const QByteArray &body : {QByteArray("{}"), QByteArray("{\"url\":null}"), QByteArray("{\"url\":\"\"}")}) {
        server.setReply(transcodingPath(), CannedReply{200, "application/json", body, {}});
        EXPECT_EQ(GetStreamURL(httpSearch, clientId, server.transcodingAddress(42)), QString()) << body.constData();
    }
}

TEST_F(GetStreamURLTest, FailuresReachTheCaller)
{
    server.setStatus(transcodingPath(), 404);
    EXPECT_THROW(GetStreamURL(httpSearch, clientId, server.transcodingAddress(42)), HttpError);
    for (const QByteArray &body : {QByteArray("[]"), QByteArray("no json here"), QByteArray("{\"url\":")}) {
        server.setReply(transcodingPath(), CannedReply{200, "application/json", body, {}});
        EXPECT_THROW(GetStreamURL(httpSearch, clientId, server.transcodingAddress(42)), std::runtime_error)
            << body.constData();
    }
}

} // namespace
