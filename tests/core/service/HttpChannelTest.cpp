#include "service/HttpChannel.h"

#include "CatalogueServer.h"
#include "Sockets.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"
#include "service/Throttle.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What a stream-form GET reported, in order.
struct Events
{
    explicit Events(HttpChannel &channel)
    {
        QObject::connect(&channel, &HttpChannel::workBegin, [this](qint64 size) { log.append(u"begin %1"_s.arg(size)); });
        QObject::connect(&channel, &HttpChannel::work, [this](qint64 total) {
            works.append(total);
            if (onWork)
                onWork(total);
        });
        QObject::connect(&channel, &HttpChannel::disconnected, [this] { log.append(u"disconnected"_s); });
    }

    QStringList log;
    QList<qint64> works;
    std::function<void(qint64)> onWork;
};

HttpChannel &trusting(HttpChannel &channel, const CatalogueServer &server)
{
    channel.addCaFile(server.caFile());
    return channel;
}

TEST(HttpChannelTest, ChannelsSendTheirUserAgentAndAcceptOverTls)
{
    CatalogueServer server(CatalogueServer::Transport::Tls);
    HttpChannel httpSearch(JsonAccept);
    HttpChannel imageHTTP(BrowserAccept);
    HttpChannel httpDownload(JsonAccept);
    HttpChannel *channels[] = {&imageHTTP, &httpSearch, &httpDownload};
    for (HttpChannel *channel : channels) {
        trusting(*channel, server);
        EXPECT_EQ(channel->userAgent(), u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s);
        channel->Get(server.url(u"/bytes/10"_s));
    }
    for (HttpChannel *channel : channels)
        channel->setUserAgent(u"Test agent/2.0 ünï"_s);
    for (HttpChannel *channel : channels)
        channel->Get(server.url(u"/bytes/10"_s));

    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 6);
    const QByteArray accepts[] = {BrowserAccept.latin1(), JsonAccept.latin1(), JsonAccept.latin1()};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, "GET");
        EXPECT_EQ(seen[i].version, "HTTP/1.1");
        EXPECT_EQ(seen[i].header("User-Agent"),
                  i < 3 ? "Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate" : "Test agent/2.0 \xC3\xBCn\xC3\xAF");
        EXPECT_EQ(seen[i].header("Accept"), accepts[i % 3]);
        EXPECT_TRUE(seen[i].header("Accept-Encoding").isEmpty());
        EXPECT_TRUE(seen[i].header("Cookie").isEmpty());
    }
}

TEST(HttpChannelTest, EachChannelKeepsItsOwnCookies)
{
    CatalogueServer server;
    HttpChannel first(JsonAccept);
    HttpChannel second(JsonAccept);
    first.Get(server.url(u"/cookies/set?session=first"_s));
    second.Get(server.url(u"/cookies/set?session=second"_s));
    // Closing the connection must not lose the cookies.
    first.Disconnect();
    first.Get(server.url(u"/bytes/1"_s));
    second.Get(server.url(u"/bytes/1"_s));
    HttpChannel fresh(JsonAccept);
    fresh.Get(server.url(u"/bytes/1"_s));

    const QList<RecordedRequest> seen = server.requestsTo(u"/bytes/1"_s);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].header("Cookie"), "session=first");
    EXPECT_EQ(seen[1].header("Cookie"), "session=second");
    EXPECT_TRUE(seen[2].header("Cookie").isEmpty());
}

TEST(HttpChannelTest, TextFormDecodesByDeclaredCharsetElseUtf8)
{
    CatalogueServer server;
    server.setReply(u"/latin1"_s, CannedReply{200, "text/plain; charset=\"ISO-8859-1\"", "caf\xE9", {}});
    server.setReply(u"/undeclared"_s, CannedReply{200, "application/json", "{\"t\":\"caf\xC3\xA9\"}", {}});
    server.setReply(u"/unknown"_s, CannedReply{200, "text/plain; charset=x-no-such", "caf\xC3\xA9", {}});
    HttpChannel channel(JsonAccept);
    EXPECT_EQ(channel.Get(server.url(u"/latin1"_s)), u"café"_s);
    EXPECT_EQ(channel.Get(server.url(u"/undeclared"_s)), u"{\"t\":\"café\"}"_s);
    EXPECT_EQ(channel.Get(server.url(u"/unknown"_s)), u"café"_s);
}

TEST(HttpChannelTest, StreamFormReportsSizeThenRunningTotals)
{
    CatalogueServer server;
    server.setFault(u"/bytes/300000"_s, Fault::NoContentLength);
    for (const qint64 size : {qint64(1000000), qint64(300000), qint64(0)}) {
        SCOPED_TRACE(size);
        HttpChannel channel(JsonAccept);
        Events events(channel);
        QByteArray body;
        QBuffer file(&body);
        file.open(QIODevice::WriteOnly);
        channel.Get(server.url(u"/bytes/%1"_s.arg(size)), file);

        EXPECT_EQ(body, CatalogueServer::fillerBytes(size));
        const bool announced = size != 300000;
        EXPECT_EQ(events.log, QStringList{u"begin %1"_s.arg(announced ? size : 0)});
        EXPECT_TRUE(std::is_sorted(events.works.begin(), events.works.end()));
        EXPECT_EQ(events.works.isEmpty() ? 0 : events.works.last(), size);
    }
}

TEST(HttpChannelTest, DisconnectFromWorkEventEndsTransferQuietly)
{
    CatalogueServer server;
    HttpChannel channel(JsonAccept);
    Events events(channel);
    events.onWork = [&](qint64) { channel.Disconnect(); };
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);

    EXPECT_NO_THROW(channel.Get(server.url(u"/bytes/4000000"_s), file));
    EXPECT_EQ(events.log, (QStringList{u"begin 4000000"_s, u"disconnected"_s}));
    ASSERT_EQ(events.works.size(), 1);
    EXPECT_EQ(body, CatalogueServer::fillerBytes(4000000).left(events.works.first()));

    // The channel is ready for the next request on a new connection.
    events.onWork = nullptr;
    EXPECT_EQ(channel.Get(server.url(u"/bytes/5"_s)).size(), 5);
}

struct FailureCase
{
    const char *name;
    CatalogueServer::Transport transport;
    CatalogueServer::Certificate certificate;
    int status;  // canned status, or 0
    Fault fault;
    HttpError::Kind kind;
    bool bodyBegun;  // so disconnected() is expected before the throw
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class HttpFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(HttpFailureTest, FailsWithItsKindAndReportsBrokenBodies)
{
    const FailureCase &c = GetParam();
    CatalogueServer server(c.transport, c.certificate);
    const QString path = u"/bytes/2000000"_s;
    if (c.status != 0)
        server.setStatus(path, c.status);
    server.setFault(path, c.fault);
    HttpChannel channel(JsonAccept);
    trusting(channel, server);
    channel.setTimeouts(5s, 1s);
    Events events(channel);
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);

    try {
        channel.Get(server.url(path), file);
        FAIL() << "no failure";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.kind(), c.kind) << error.what();
        EXPECT_FALSE(QString::fromUtf8(error.what()).isEmpty());
        if (c.status != 0) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::number(c.status))) << error.what();
        }
    }
    EXPECT_EQ(events.log.contains(u"disconnected"_s), c.bodyBegun) << events.log.join(u", "_s).toStdString();
    EXPECT_EQ(events.log.contains(u"begin 2000000"_s), c.bodyBegun);
    if (c.certificate != CatalogueServer::Certificate::Trusted) {
        EXPECT_TRUE(server.requests().isEmpty());
    }
    if (c.status == 302) {
        EXPECT_TRUE(server.requestsTo(u"/bytes/16"_s).isEmpty());
    }
}

using Transport = CatalogueServer::Transport;
using Certificate = CatalogueServer::Certificate;
using Kind = HttpError::Kind;

INSTANTIATE_TEST_SUITE_P(
    Table, HttpFailureTest,
    testing::Values(
        FailureCase{"NotFound", Transport::Tls, Certificate::Trusted, 404, Fault::None, Kind::Status, false},
        FailureCase{"Redirect", Transport::Plain, Certificate::Trusted, 302, Fault::None, Kind::Status, false},
        FailureCase{"ServerError", Transport::Plain, Certificate::Trusted, 500, Fault::None, Kind::Status, false},
        FailureCase{"WrongHost", Transport::Tls, Certificate::WrongHost, 0, Fault::None, Kind::Tls, false},
        FailureCase{"UnknownCa", Transport::Tls, Certificate::UnknownAuthority, 0, Fault::None, Kind::Tls, false},
        FailureCase{"Reset", Transport::Plain, Certificate::Trusted, 0, Fault::ResetMidBody, Kind::Transfer, true},
        FailureCase{"ResetTls", Transport::Tls, Certificate::Trusted, 0, Fault::ResetMidBody, Kind::Transfer, true},
        FailureCase{"ShortBody", Transport::Plain, Certificate::Trusted, 0, Fault::ShortBody, Kind::Transfer, true},
        FailureCase{"ShortBodyTls", Transport::Tls, Certificate::Trusted, 0, Fault::ShortBody, Kind::Transfer, true},
        FailureCase{"StallMidBody", Transport::Plain, Certificate::Trusted, 0, Fault::Stall, Kind::Timeout, true},
        FailureCase{"SilentServer", Transport::Tls, Certificate::Trusted, 0, Fault::StallBeforeReply, Kind::Timeout,
                    false}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST(HttpChannelTest, ConnectionRefusedFailsAsConnection)
{
    QString address;
    {
        CatalogueServer gone;
        address = gone.url(u"/bytes/1"_s);
    }
    HttpChannel channel(JsonAccept);
    try {
        channel.Get(address);
        FAIL() << "no failure";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Connection) << error.what();
    }
}

// A listener whose accept queue is full drops further handshakes, which is
// what a host that never answers looks like from the client's side.
TEST(HttpChannelTest, ConnectionNotMadeInTimeFailsAsTimeout)
{
#ifdef _WIN32
    // The body stays behind #else: MSVC finds code after a skip unreachable.
    GTEST_SKIP() << "Windows refuses a connection to a full accept queue instead of dropping it";
#else
    const SocketHandle listener = openTcpSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    std::vector<SocketHandle> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(openTcpSocket(SocketMode::NonBlocking));
        ::connect(fillers.back(), reinterpret_cast<sockaddr *>(&address), sizeof address);
    }

    HttpChannel channel(JsonAccept);
    channel.setTimeouts(500ms, 60s);
    try {
        channel.Get(u"http://127.0.0.1:%1/x"_s.arg(ntohs(address.sin_port)));
        ADD_FAILURE() << "no failure";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout) << error.what();
    }
    for (const SocketHandle filler : fillers)
        closeSocket(filler);
    closeSocket(listener);
#endif
}

TEST(HttpChannelTest, UnwritableDestinationFails)
{
    CatalogueServer server;
    HttpChannel channel(JsonAccept);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    try {
        channel.Get(server.url(u"/bytes/1000"_s), readOnly);
        FAIL() << "no failure";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Destination) << error.what();
    }
}

struct ThrottleCase
{
    const char *name;
    quint32 bitsPerSecond;
    bool attachInFirstWork;
};

void PrintTo(const ThrottleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ThrottleTest : public testing::TestWithParam<ThrottleCase>
{
};

// A lower bound only: the rate's accuracy belongs to the benchmark.
TEST_P(ThrottleTest, HoldsTransferToItsRate)
{
    const ThrottleCase &c = GetParam();
    CatalogueServer server;
    Throttle throttle;
    throttle.setBitsPerSecond(c.bitsPerSecond);
    HttpChannel httpDownload(JsonAccept);
    Events events(httpDownload);
    qint64 unthrottled = 0;
    if (c.attachInFirstWork) {
        events.onWork = [&](qint64 total) {
            if (!httpDownload.intercept()) {
                unthrottled = total;
                httpDownload.setIntercept(&throttle);
            }
        };
    } else {
        httpDownload.setIntercept(&throttle);
    }
    const qint64 size = 2 * c.bitsPerSecond / 8;
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);

    QElapsedTimer timer;
    timer.start();
    httpDownload.Get(server.url(u"/bytes/%1"_s.arg(size)), file);
    const double seconds = timer.elapsed() / 1000.0;

    EXPECT_EQ(body.size(), size);
    EXPECT_GE(seconds, 0.9 * (size - unthrottled) * 8 / c.bitsPerSecond);
}

INSTANTIATE_TEST_SUITE_P(Steps, ThrottleTest,
                         testing::Values(ThrottleCase{"Step0", 1048576, false}, ThrottleCase{"Step1", 2097152, false},
                                         ThrottleCase{"AttachedMidTransfer", 1048576, true}),
                         [](const testing::TestParamInfo<ThrottleCase> &info) { return std::string(info.param.name); });

TEST(ThrottleTest, ZeroRateAndDetachingLetTransferRun)
{
    CatalogueServer server;
    Throttle throttle;
    throttle.setBitsPerSecond(0);
    HttpChannel httpDownload(JsonAccept);
    httpDownload.setIntercept(&throttle);
    Events events(httpDownload);
    // At 1 bit/s the rest would take days, so finishing proves the detach
    // took effect at once.
    events.onWork = [&](qint64 total) {
        if (total >= 400000) {
            throttle.setBitsPerSecond(1);
            httpDownload.setIntercept(nullptr);
        }
    };
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);
    httpDownload.Get(server.url(u"/bytes/1000000"_s), file);
    EXPECT_EQ(body.size(), 1000000);
}

} // namespace
