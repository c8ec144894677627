#include "CatalogueServer.h"
#include "EventLoop.h"

#include "service/HttpChannel.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceContext.h"
#include "service/ServiceFailure.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The CA named by the addresses is what lets a window reach a local server
// over TLS: every channel must trust it, none by a call of its own.
TEST(ServiceContextTest, EveryChannelTrustsTheAddressesCaAndSendsTheContextsUserAgent)
{
    CatalogueServer server(CatalogueServer::Transport::Tls);
    ServiceContext context(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
    context.preferences().setUserAgent(u"Context agent/1.0"_s);
    HttpChannel *channels[] = {&context.imageHTTP(), &context.httpSearch(), &context.httpDownload(),
                               &context.httpListen()};
    for (HttpChannel *channel : channels)
        EXPECT_NO_THROW(BlockingGet(*channel, server.url(u"/bytes/10"_s))) << channel->objectName().toStdString();

    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 4);
    const QByteArray accepts[] = {BrowserAccept.latin1(), JsonAccept.latin1(), JsonAccept.latin1(),
                                  JsonAccept.latin1()};
    // Only the service's JSON is asked for compressed.
    const QByteArray encodings[] = {"identity", "gzip, deflate", "identity", "identity"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].header("User-Agent"), "Context agent/1.0");
        EXPECT_EQ(seen[i].header("Accept"), accepts[i]);
        EXPECT_EQ(seen[i].header("Accept-Encoding"), encodings[i]);
    }
}

// The client ID goes to the API hosts over HTTPS and nowhere else: a request
// of any channel that would carry it elsewhere fails before it is sent, and
// no failure text shows the ID.
TEST(ServiceContextTest, TheClientIdGoesOnlyToTheApiHostsOverHttps)
{
    CatalogueServer api(CatalogueServer::Transport::Tls);
    CatalogueServer elsewhere(CatalogueServer::Transport::Tls);
    CatalogueServer plain;
    ServiceContext context(ServiceAddresses::singleHost(api.hostAndPort(), api.caFile()));
    const QString secret = u"SecretSecretSecretSecret"_s;
    const struct
    {
        QString address;
        bool sent;
    } cases[] = {
        {StreamAddressRequestAddress(api.transcodingAddress(1), secret), true},
        {StreamAddressRequestAddress(elsewhere.transcodingAddress(1), secret), false},
        {StreamAddressRequestAddress(plain.transcodingAddress(1), secret), false},
        {plain.url(u"/bytes/10?client_id="_s + secret), false},
        {elsewhere.url(u"/bytes/10?a=b&CLIENT_ID="_s + secret), false},
        {elsewhere.url(u"/bytes/10?next=https%3A%2F%2Fx%2F%3Fclient_id%3D"_s + secret), false},
        {u"https://"_s + api.hostAndPort() + u"@"_s + elsewhere.hostAndPort() + u"/bytes/10?client_id="_s + secret,
         false},
        {plain.url(u"/bytes/10"_s), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        for (HttpChannel *channel : {&context.httpSearch(), &context.httpDownload()}) {
            api.clearRequests();
            elsewhere.clearRequests();
            plain.clearRequests();
            const std::unique_ptr<HttpReply> reply = channel->get(c.address, BodyLimit::Json);
            ASSERT_TRUE(waitForFinished(*reply));
            const qsizetype received = api.requests().size() + elsewhere.requests().size() + plain.requests().size();
            EXPECT_EQ(received, c.sent ? 1 : 0);
            if (!c.sent) {
                ASSERT_TRUE(reply->error());
                EXPECT_EQ(reply->error()->kind(), HttpError::Kind::Address);
                const QString text = QString::fromUtf8(reply->error()->what());
                EXPECT_TRUE(text.startsWith(u"The client ID goes only to the service's own hosts over HTTPS"_s))
                    << text.toStdString();
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
                EXPECT_FALSE(reply->address().contains(secret));
            }
        }
    }
}

TEST(ServiceContextTest, NoFailureTextShowsAClientId)
{
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {u"The address https://h/x?client_id=abc&limit=1 cannot be requested: bad"_s,
         u"The address https://h/x?client_id=…&limit=1 cannot be requested: bad"_s},
        {u"At https://h/x?a=1&client_id=abc."_s, u"At https://h/x?a=1&client_id=…."_s},
        {u"next=https%3A%2F%2Fh%2F%3Fclient_id%3Dabc%26x%3D1"_s, u"next=https%3A%2F%2Fh%2F%3Fclient_id%3D…%26x%3D1"_s},
        {u"client_id=a client_id=b"_s, u"client_id=… client_id=…"_s},
        {u"no ID here."_s, u"no ID here."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ScrubClientId(c.text), c.shown);
        const HttpError error(HttpError::Kind::Status, c.text, 401);
        EXPECT_EQ(QString::fromUtf8(error.what()), c.shown);
        EXPECT_TRUE(ServiceFailureText(error).startsWith(c.shown));
    }
}

// The bandwidth limit is for downloads: listening beside one is not slowed.
TEST(ServiceContextTest, TheThrottleLimitsDownloadsAndNotListening)
{
    ServiceContext context(ServiceAddresses::singleHost(u"127.0.0.1:1"_s, {}));
    context.preferences().setThrottleDownload(true);
    EXPECT_EQ(context.httpDownload().intercept(), &context.throttle());
    EXPECT_EQ(context.httpListen().intercept(), nullptr);
}

} // namespace
