/*
 * Checks how service requests survive refusals: repeats after a 429, and a replaced client ID
 * after a 401. The retry waits and the script parsing are tested as plain functions, without a
 * server. The other tests share a fixture that sends real requests over TLS to a local catalogue,
 * which records what it receives and can be told to refuse or delay. There the current client ID
 * lives in one fixture member: the call reads it through a callback, and the recovery overwrites
 * it through another. The tests then compare the final status with the requests the server saw.
 */
#include "service/ServiceCall.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "service/ClientIdRecovery.h"
#include "service/HttpChannel.h"
#include "service/HttpReply.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

TEST(RetryPolicyTest, TheServersWaitUpToAMinuteElseFiveTenTwentySeconds)
{
    const RetryPolicy policy;
    // The C locale keeps the day and month names English, as an HTTP date needs. Two minutes is
    // well past the cap, so the moment that passes before the call cannot change the expected 60
    // s.
    const QByteArray inTwoMinutes =
        QLocale::c()
            .toString(QDateTime::currentDateTimeUtc().addSecs(120), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s)
            .toLatin1();
    const struct
    {
        // Counts from zero: attempt 2 without a usable header waits 20 s. Unreadable text such as
        // "soon" falls back to the same steps, while a padded " 0 " still counts as a number and
        // means no wait.
        int attempt;
        QByteArray retryAfter;
        std::chrono::milliseconds wait;
    } cases[] = {
        {0, "", 5s},    {1, "", 10s},    {2, "", 20s},           {0, "2", 2s},
        {2, " 0 ", 0s}, {0, "120", 60s}, {1, inTwoMinutes, 60s}, {0, "soon", 5s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(policy.delay(c.attempt, c.retryAfter), c.wait) << c.attempt << ' ' << c.retryAfter.toStdString();
    // The scale multiplies the chosen wait: 20 s × 0.001 = 20 ms.
    RetryPolicy shrunk;
    shrunk.scale = 0.001;
    EXPECT_EQ(shrunk.delay(2, {}), 20ms);
}

TEST(ClientIdRecoveryTest, ScriptsOfTheServicesHostsAndTheClientIdInThem)
{
    ServiceAddresses hosts;
    hosts.webHost = u"web.example"_s;
    hosts.assetHost = u"assets.example:8443"_s;
    const QString page =
        uR"(<script src="/app.js"></script><SCRIPT crossorigin SRC='https://assets.example:8443/b/2.js'>
        <script src="https://elsewhere.example/3.js"></script><script src="http://web.example/4.js"></script>
        <script>inline()</script><script src="https://assets.example/5.js"></script>)"_s;
    // Tag case, quote style and extra attributes do not matter, and a relative address is resolved
    // against the page. Left out are 3.js for its host, 4.js for plain http, the inline script for
    // having no address, and 5.js because it lacks the port 8443 that is part of the asset host.
    EXPECT_EQ(WebAppScriptAddresses(page, u"https://web.example/"_s, hosts),
              (QStringList{u"https://web.example/app.js"_s, u"https://assets.example:8443/b/2.js"_s}));

    EXPECT_EQ(ClientIdInScript(u"a={client_id:\"AbCdEfGhIjKlMnOpQrStUvWxYz012345\",x:1}"_s),
              u"AbCdEfGhIjKlMnOpQrStUvWxYz012345"_s);
    // An ID is taken only when 32 letters or digits stand in quotes right after the colon. These
    // fail on length, on the space after the colon, on the hyphen as 32nd character, and on the
    // missing value.
    for (const QString &script : {u"client_id:\"short\""_s, u"client_id: \"AbCdEfGhIjKlMnOpQrStUvWxYz012345\""_s,
                                  u"client_id:\"AbCdEfGhIjKlMnOpQrStUvWxYz01234-\""_s, u"client_id"_s})
        EXPECT_EQ(ClientIdInScript(script), QString()) << script.toStdString();
}

// Service requests against the local catalogue, with waits shrunk a
// thousandfold.
class ServiceCallTest : public testing::Test
{
protected:
    ServiceCallTest()
    {
        channel.addCaFile(server.caFile());
        hosts = ServiceAddresses::singleHost(server.hostAndPort(), server.caFile());
        support.retry.scale = 0.001;
        support.clientId = [this] { return clientId; };
        support.recovery = &recovery;
    }

    // Runs one search page request to its end.
    std::unique_ptr<ServiceCall> call()
    {
        // The address is passed as a function of the ID, so that a repeat after recovery can be
        // built with the new one.
        auto made = std::make_unique<ServiceCall>(
            channel, [this](const QString &id) { return SearchPageRequestAddress(hosts, u"x"_s, id, 0); }, support);
        bool finished = false;
        QObject::connect(made.get(), &ServiceCall::finished, [&] { finished = true; });
        // EXPECT rather than ASSERT, as ASSERT cannot be used in a function that returns a value.
        // After a timeout the unfinished call is still returned.
        EXPECT_TRUE(WaitUntil([&] { return finished; }, 30s));
        return made;
    }

    // The IDs in the order the server recorded them, one per request since the last
    // clearRequests(), so a repeated request shows up as a second entry.
    QByteArrayList sentClientIds() const
    {
        QByteArrayList ids;
        for (const RecordedRequest &request : server.requestsTo(u"/search/tracks"_s))
            ids << request.queryValue("client_id");
        return ids;
    }

    // Declaration order matters: the server and channel must exist before the recovery that is
    // built from them. The recovery cannot use the hosts member, which is filled only later, in
    // the constructor's body.
    CatalogueServer server{CatalogueServer::Transport::Tls};
    HttpChannel channel{JsonAccept};
    ServiceAddresses hosts;
    // Has the 32 characters of a well-formed ID, so it is refused only where a test makes the
    // server expect another.
    QString clientId = u"StaleStaleStaleStaleStaleStale00"_s;
    QStringList adopted;
    ClientIdRecovery recovery{channel, ServiceAddresses::singleHost(server.hostAndPort(), {}),
                              [this](const QString &id) {
                                  clientId = id;
                                  adopted << id;
                              }};
    ServiceCallSupport support;
};

TEST_F(ServiceCallTest, TooManyRequestsIsSentAgainUpToThreeTimes)
{
    const struct
    {
        const char *name;
        // How many times the server answers 429 before it returns to its normal answer.
        int refusals;
        QList<QPair<QByteArray, QByteArray>> headers;
        int status; // of the last answer
    } cases[] = {
        {"once, with Retry-After", 1, {{"Retry-After", "1"}}, 200},
        {"three times, without", 3, {}, 200},
        {"four times", 4, {{"Retry-After", "0"}}, 429},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.setReply(u"/search/tracks"_s, CannedReply{429, "application/json", "{}", c.headers}, c.refusals);
        const std::unique_ptr<ServiceCall> made = call();
        EXPECT_EQ(made->reply().status(), c.status);
        // The wait the server asked for is read from the answer.
        EXPECT_EQ(made->reply().retryAfter(), c.status == 429 ? QByteArray("0") : QByteArray());
        // One first request plus at most three repeats: 1 refusal gives 2 requests, 3 give 4, and
        // 4 also give 4, the last of them still refused.
        EXPECT_EQ(server.requestsTo(u"/search/tracks"_s).size(), std::min(c.refusals, 3) + 1);
        server.clearMisbehaviour();
    }
}

// A refused client ID is read anew from the web app, kept, and the request
// sent once more with it; within a minute of that reading a refusal stands.
TEST_F(ServiceCallTest, ARefusedClientIdIsReadFromTheWebAppOnceAMinute)
{
    const QString current = u"CurrentClientIdFromTheWebApp0001"_s;
    server.setClientId(current);
    server.setWebAppClientId(current);

    EXPECT_EQ(call()->reply().status(), 200);
    EXPECT_EQ(sentClientIds(), (QByteArrayList{"StaleStaleStaleStaleStaleStale00", current.toUtf8()}));
    EXPECT_EQ(adopted, QStringList{current});
    EXPECT_EQ(server.requestsTo(u"/"_s).size(), 1);
    // The last bundle names it: the others are not read.
    EXPECT_EQ(server.requestsTo(u"/assets/3.js"_s).size(), 1);
    EXPECT_TRUE(server.requestsTo(u"/assets/1.js"_s).isEmpty());

    // Rotated again within the minute: the refusal stands.
    server.clearRequests();
    // Only the ID the server accepts changes; the web app still names the former one. Both calls
    // share the fixture's recovery, which therefore remembers the first reading.
    server.setClientId(u"RotatedAgainRotatedAgainRotated2"_s);
    const std::unique_ptr<ServiceCall> refused = call();
    EXPECT_EQ(refused->reply().status(), 401);
    EXPECT_EQ(sentClientIds().size(), 1);
    EXPECT_TRUE(server.requestsTo(u"/"_s).isEmpty());
    EXPECT_EQ(adopted.size(), 1);
}

// Requests refused together wait for one reading of the web app, and a
// request refused after it was read is sent again with the ID found.
TEST_F(ServiceCallTest, RequestsRefusedTogetherShareOneReading)
{
    const QString current = u"CurrentClientIdFromTheWebApp0001"_s;
    server.setClientId(current);
    server.setWebAppClientId(current);
    // Holds the reading open for 300 ms, so that both refusals arrive while it is still under way.
    server.setReplyDelay(u"/assets/3.js"_s, 300);
    std::vector<std::unique_ptr<ServiceCall>> calls;
    int finished = 0;
    for (int i = 0; i < 2; ++i) {
        calls.push_back(std::make_unique<ServiceCall>(
            channel, [this](const QString &id) { return SearchPageRequestAddress(hosts, u"x"_s, id, 0); }, support));
        QObject::connect(calls.back().get(), &ServiceCall::finished, [&] { ++finished; });
    }
    // Sent with the stale ID, answered after the reading has ended.
    server.setReplyDelay(u"/search/queries"_s, 600);
    auto late = std::make_unique<ServiceCall>(
        channel, [this](const QString &id) { return server.url(u"/search/queries?q=x&client_id="_s) + id; }, support);
    QObject::connect(late.get(), &ServiceCall::finished, [&] { ++finished; });
    ASSERT_TRUE(WaitUntil([&] { return finished == 3; }, 30s));

    for (const auto &call : calls)
        EXPECT_EQ(call->reply().status(), 200);
    EXPECT_EQ(late->reply().status(), 200);
    EXPECT_EQ(server.requestsTo(u"/"_s).size(), 1);
    EXPECT_EQ(adopted, QStringList{current});
    // The refused request and its repeat; the repeat used the ID already found, as the web app's
    // page was fetched only once.
    EXPECT_EQ(server.requestsTo(u"/search/queries"_s).size(), 2);
}

// The server expects a new ID but its web app is given none. The bundles are read from the last
// back to the first, nothing is adopted, and the request is not repeated.
TEST_F(ServiceCallTest, AClientIdTheWebAppDoesNotNameLeavesTheRefusal)
{
    server.setClientId(u"CurrentClientIdFromTheWebApp0001"_s);
    EXPECT_EQ(call()->reply().status(), 401);
    EXPECT_EQ(sentClientIds().size(), 1);
    EXPECT_EQ(server.requestsTo(u"/assets/1.js"_s).size(), 1);
    EXPECT_TRUE(adopted.isEmpty());
    EXPECT_EQ(clientId, u"StaleStaleStaleStaleStaleStale00"_s);
}

} // namespace
