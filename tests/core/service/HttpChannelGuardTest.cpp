#include "service/HttpChannel.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "service/BodyLimit.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/ServiceRequests.h"
#include "service/Throttle.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// What a server that misbehaves on purpose cannot do to a channel: hold a
// request with a trickle, make it read a header without end, hand it an
// encoding it did not ask for, or blow a small body up in memory.
namespace {

using Kind = HttpError::Kind;
using Encoding = HttpChannel::Encoding;
const QPair<QByteArray, QByteArray> GzipEncoding{"Content-Encoding", "gzip"};

void expectFailure(const HttpReply &reply, Kind kind, const QString &message)
{
    ASSERT_TRUE(reply.isFinished());
    ASSERT_TRUE(reply.error());
    EXPECT_EQ(reply.error()->kind(), kind) << reply.error()->what();
    const QString text = QString::fromUtf8(reply.error()->what());
    EXPECT_TRUE(text.startsWith(message)) << text.toStdString();
}

} // namespace

// A body that drips stalls within a window or two of the rule, in the memory
// form and the stream form alike; one that keeps above the least rate runs
// to its end however long it takes. The rule's numbers are shortened here;
// the defaults are 1,000 bytes a second over 30 seconds.
TEST(HttpChannelGuardTest, ATransferBelowTheLeastRateStalls)
{
    CatalogueServer server;
    const QString dripping = u"/bytes/100000"_s;
    const QString steady = u"/bytes/30000"_s;
    server.setPace(dripping, 100);
    server.setPace(steady, 20000);
    const struct
    {
        QString path;
        bool toFile;
        bool stalls;
    } cases[] = {
        {dripping, false, true},
        {dripping, true, true},
        {steady, false, false},
        {steady, true, false},
    };
    HttpChannel channel(JsonAccept);
    channel.setStallRule(500ms, 1000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.toFile ? " to a file" : " in memory"));
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        const std::unique_ptr<HttpReply> reply =
            c.toFile ? channel.get(server.url(c.path), file) : channel.get(server.url(c.path), BodyLimit::Json);
        ASSERT_TRUE(waitForFinished(*reply));
        if (c.stalls) {
            expectFailure(*reply, Kind::Timeout, u"%1 sent only "_s.arg(server.hostAndPort()));
            EXPECT_TRUE(QString::fromUtf8(reply->error()->what())
                            .endsWith(u" bytes in 0.5 seconds, fewer than 1000 a second: the transfer stalled."_s))
                << reply->error()->what();
            EXPECT_EQ(reply->status(), 200);
            EXPECT_LT(reply->received(), 100000);
        } else {
            EXPECT_FALSE(reply->error()) << reply->error()->what();
            EXPECT_EQ(reply->received(), 30000);
        }
    }
}

// The throttle's lowest step holds a transfer back between its blocks for
// far longer than the window; that is no stall.
TEST(HttpChannelGuardTest, TheThrottleHoldingATransferBackIsNoStall)
{
    constexpr qint64 Size = 400000;
    CatalogueServer server;
    Throttle throttle;
    throttle.setBitsPerSecond(static_cast<quint32>(ThrottleStepBits(0)));
    HttpChannel channel(JsonAccept);
    channel.setIntercept(&throttle);
    channel.setStallRule(300ms, 10000);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/%1"_s.arg(Size)), file);
    ASSERT_TRUE(waitForFinished(*reply)) << reply->received();
    EXPECT_FALSE(reply->error()) << reply->error()->what();
    EXPECT_EQ(file.size(), Size);
}

TEST(HttpChannelGuardTest, AHeaderLineTooLongToReadSaysSo)
{
    CatalogueServer server(CatalogueServer::Transport::Tls);
    server.setFault(u"/bytes/10"_s, Fault::LongHeaderLine);
    HttpChannel channel(JsonAccept);
    channel.addCaFile(server.caFile());
    const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/10"_s), BodyLimit::Json);
    ASSERT_TRUE(waitForFinished(*reply));
    expectFailure(*reply, Kind::Transfer,
                  u"%1 sent a header line that is too long to read."_s.arg(server.hostAndPort()));
}

// A compressed channel decodes what it asked for; a channel that asked for
// none refuses an encoded body before a byte of it reaches the file, so that
// compressed bytes never pass for audio.
TEST(HttpChannelGuardTest, BodiesComeInTheEncodingTheChannelAskedFor)
{
    CatalogueServer server;
    const QString path = u"/bytes/300000"_s;
    const QByteArray whole = CatalogueServer::fillerBytes(300000);
    const struct
    {
        Encoding encoding;
        bool gzip;
        QByteArray asked;
        bool refused;
    } cases[] = {
        {Encoding::Compressed, true, "gzip, deflate", false},
        {Encoding::Compressed, false, "gzip, deflate", false},
        {Encoding::Identity, false, "identity", false},
        {Encoding::Identity, true, "identity", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.asked.constData()) + (c.gzip ? ", gzip sent" : ", plain sent"));
        server.setGzip(path, c.gzip);
        server.clearRequests();
        HttpChannel channel(JsonAccept);
        channel.setEncoding(c.encoding);
        for (const bool toFile : {false, true}) {
            QBuffer file;
            file.open(QIODevice::WriteOnly);
            const std::unique_ptr<HttpReply> reply =
                toFile ? channel.get(server.url(path), file) : channel.get(server.url(path), BodyLimit::Json);
            ASSERT_TRUE(waitForFinished(*reply));
            if (c.refused) {
                expectFailure(
                    *reply, Kind::Encoding,
                    u"%1 sent the body encoded as \u201cgzip\u201d, which was not asked for: it was not taken."_s.arg(
                        server.hostAndPort()));
                EXPECT_TRUE(file.data().isEmpty());
                EXPECT_TRUE(reply->body().isEmpty());
            } else {
                EXPECT_FALSE(reply->error()) << reply->error()->what();
                EXPECT_EQ(toFile ? file.data() : reply->body(), whole);
            }
        }
        for (const RecordedRequest &request : server.requests())
            EXPECT_EQ(request.header("Accept-Encoding"), c.asked);
    }
}

// The body limit counts decoded bytes, and a small compressed body that
// decodes to hundreds of times its size is stopped before its end. libcurl
// decodes a whole read at a time, so a huge bomb may meet the body limit
// first: either way no more than the limit is ever held.
TEST(HttpChannelGuardTest, ACompressedBodyIsLimitedAsItDecodes)
{
    CatalogueServer server;
    const auto bomb = [&](const QString &path, qint64 decodedSize) {
        CannedReply reply;
        reply.body = CatalogueServer::gzip(QByteArray(decodedSize, '{'));
        reply.headers.append(GzipEncoding);
        server.setReply(path, reply);
        return reply.body.size();
    };
    const qint64 smallBombSize = bomb(u"/small-bomb"_s, 4 * BodyLimit::MiB);
    bomb(u"/large-bomb"_s, 256 * BodyLimit::MiB);
    CannedReply large;
    large.body = CatalogueServer::gzip(CatalogueServer::fillerBytes(BodyLimit::Json + 1));
    large.headers.append(GzipEncoding);
    server.setReply(u"/past-limit"_s, large);
    const QByteArray json = "[\"" + CatalogueServer::fillerBytes(2 * BodyLimit::MiB).toHex() + "\"]";
    CannedReply fair;
    fair.body = CatalogueServer::gzip(json);
    fair.headers.append(GzipEncoding);
    server.setReply(u"/fair"_s, fair);
    ASSERT_LT(smallBombSize, 4 * BodyLimit::MiB / BodyLimit::DecodedRatio);

    HttpChannel channel(JsonAccept);
    channel.setEncoding(Encoding::Compressed);
    const QString host = server.hostAndPort();
    const struct
    {
        QString path;
        QString failure; // empty: the body arrives whole
    } cases[] = {
        {u"/small-bomb"_s, u"%1 sent a compressed body that decodes to more than 200 times its size"_s.arg(host)},
        {u"/large-bomb"_s, u"%1 sent "_s.arg(host)},
        {u"/past-limit"_s, u"%1 sent more than the 8 MB that this request may take"_s.arg(host)},
        {u"/fair"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        qint64 mostHeld = 0;
        const std::unique_ptr<HttpReply> reply = channel.get(server.url(c.path), BodyLimit::Json);
        QObject::connect(reply.get(), &HttpReply::work,
                         [&](qint64) { mostHeld = std::max(mostHeld, reply->body().size()); });
        ASSERT_TRUE(waitForFinished(*reply));
        EXPECT_LE(mostHeld, BodyLimit::Json);
        if (c.failure.isEmpty()) {
            EXPECT_FALSE(reply->error()) << reply->error()->what();
            EXPECT_EQ(reply->body(), json);
        } else {
            expectFailure(*reply, Kind::TooLarge, c.failure);
            EXPECT_TRUE(reply->body().isEmpty());
        }
    }
}
