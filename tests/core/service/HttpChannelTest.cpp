/*
 * Runs HTTP requests through a channel against a test server whose replies, pace and faults are
 * set by path, then compares three views of the exchange: what the reply reports, what the server
 * recorded, and which bytes reached memory or the destination device. A test typically prepares
 * the server first, calls get(), connects to the reply, and then lets the event loop run, since
 * the transfer advances there. The order matters: a slot connected after the loop has turned could
 * miss a signal. Small helpers record signals, fetch a body that must succeed, and check a
 * failure, while parameter tables vary the fault, the way a request ends, or the device written
 * to.
 */
#include "service/HttpChannel.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "Sockets.h"
#include "service/BodyLimit.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/ServiceRequests.h"
#include "service/Throttle.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Transport = CatalogueServer::Transport;
using Certificate = CatalogueServer::Certificate;
using Kind = HttpError::Kind;

// What a reply reported, in order: "begin <size>", "work <total>" and
// "finished". The hooks run inside the slots, where tests abort or steer.
struct Events
{
    // The slots capture this, so the recorder has to outlive the signals of its reply. Tests build
    // it right after get() and before the event loop turns, and rely on no signal having been sent
    // by then: a begin entry missed here would fail the checks on the log.
    explicit Events(HttpReply &reply)
    {
        // The entry is logged before the hook runs, so a hook that aborts the reply still leaves
        // the event that triggered it in the log.
        QObject::connect(&reply, &HttpReply::workBegin, [this](qint64 size) {
            log.append(u"begin %1"_s.arg(size));
            if (onBegin)
                onBegin(size);
        });
        // The total joins both lists before onWork is called, so inside the hook works already
        // counts the current event: its size is 1 during the first one. ThrottleTest relies on
        // this to act once.
        QObject::connect(&reply, &HttpReply::work, [this](qint64 total) {
            log.append(u"work %1"_s.arg(total));
            works.append(total);
            if (onWork)
                onWork(total);
        });
        QObject::connect(&reply, &HttpReply::finished, [this] { log.append(u"finished"_s); });
    }

    // Matches by prefix because the entries carry numbers: "begin" counts "begin 1000000" as well
    // as "begin 0".
    qsizetype count(const QString &prefix) const
    {
        return std::count_if(log.begin(), log.end(), [&](const QString &entry) { return entry.startsWith(prefix); });
    }

    QStringList log;
    // The same totals as the work entries of the log, kept as numbers so that tests can compare
    // and sort them.
    QList<qint64> works;
    std::function<void(qint64)> onBegin;
    std::function<void(qint64)> onWork;
};

// Runs the event loop until the reply's first work event, or a deadline.
void waitForWork(HttpReply &reply)
{
    // Waits for a work event sent after this call; one that came earlier does not count. Nothing
    // tells the caller whether the event or the deadline ended the wait, so a caller that needs
    // the event has to check for it afterwards.
    QEventLoop loop;
    QObject::connect(&reply, &HttpReply::work, &loop, &QEventLoop::quit);
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    loop.exec();
}

// For requests that must succeed. It uses EXPECT because GoogleTest's ASSERT macros return without
// a value and so cannot stand in a function that returns one; after a failure the reply is still
// handed back.
std::unique_ptr<HttpReply> fetched(HttpChannel &channel, const QString &address)
{
    std::unique_ptr<HttpReply> reply = channel.get(address, BodyLimit::Json);
    EXPECT_TRUE(waitForFinished(*reply)) << address.toStdString();
    // The streamed text is evaluated only when the check fails, that is when error() is not null,
    // so a successful reply does not dereference a null pointer here. The same pattern recurs in
    // the tests below.
    EXPECT_FALSE(reply->error()) << reply->error()->what();
    return reply;
}

// The error's kind, and the start of its message.
void expectFailure(const HttpReply &reply, Kind kind, const QString &message)
{
    // These two guard the dereferences that follow. A failing ASSERT leaves this helper but not
    // the test that called it, so the caller's later lines still run.
    ASSERT_TRUE(reply.isFinished());
    ASSERT_TRUE(reply.error());
    EXPECT_EQ(reply.error()->kind(), kind) << reply.error()->what();
    const QString text = QString::fromUtf8(reply.error()->what());
    // Compares the start alone, because several messages end in a reason that the tests leave
    // open, as in "Could not connect to %1: ".
    EXPECT_TRUE(text.startsWith(message)) << text.toStdString();
}

// Changes the channel it is given and returns that same channel, not a copy. It has to be called
// before the first TLS request to the server, whose certificate is checked against this authority.
HttpChannel &trusting(HttpChannel &channel, const CatalogueServer &server)
{
    channel.addCaFile(server.caFile());
    return channel;
}

TEST(HttpChannelTest, ChannelsSendTheirUserAgentAndAcceptOverTls)
{
    CatalogueServer server(Transport::Tls);
    HttpChannel httpSearch(JsonAccept);
    HttpChannel imageHTTP(BrowserAccept);
    HttpChannel httpDownload(JsonAccept);
    httpSearch.setEncoding(HttpChannel::Encoding::Compressed);
    // The order of this array fixes the order of the requests, because fetched() waits for one to
    // end before the next starts. The expected headers below use the same order: image, search,
    // download.
    HttpChannel *channels[] = {&imageHTTP, &httpSearch, &httpDownload};
    for (HttpChannel *channel : channels) {
        trusting(*channel, server);
        EXPECT_EQ(channel->userAgent(), u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s);
        fetched(*channel, server.url(u"/bytes/10"_s));
    }
    // A second round on the same channels shows that a new user agent applies to a channel that
    // has already made requests.
    for (HttpChannel *channel : channels)
        channel->setUserAgent(u"Test agent/2.0 ünï"_s);
    for (HttpChannel *channel : channels)
        fetched(*channel, server.url(u"/bytes/10"_s));

    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 6);
    const QByteArray accepts[] = {BrowserAccept.latin1(), JsonAccept.latin1(), JsonAccept.latin1()};
    const QByteArray encodings[] = {"identity", "gzip, deflate", "identity"};
    // Requests 0 to 2 carry the default agent and 3 to 5 the changed one, while i % 3 finds the
    // channel: request 4 is the search channel again, so it expects "gzip, deflate". The non-ASCII
    // letters of the agent must travel as UTF-8, ü as the bytes C3 BC.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, "GET");
        EXPECT_EQ(seen[i].version, "HTTP/1.1");
        EXPECT_EQ(seen[i].header("User-Agent"),
                  i < 3 ? "Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate" : "Test agent/2.0 \xC3\xBCn\xC3\xAF");
        EXPECT_EQ(seen[i].header("Accept"), accepts[i % 3]);
        EXPECT_EQ(seen[i].header("Accept-Encoding"), encodings[i % 3]);
        EXPECT_TRUE(seen[i].header("Cookie").isEmpty());
        EXPECT_TRUE(seen[i].header("Range").isEmpty());
    }
}

TEST(HttpChannelTest, EachChannelKeepsItsOwnCookies)
{
    CatalogueServer server;
    HttpChannel first(JsonAccept);
    HttpChannel second(JsonAccept);
    fetched(first, server.url(u"/cookies/set?session=first"_s));
    fetched(second, server.url(u"/cookies/set?session=second"_s));
    // The server closes each connection, so the cookies outlive it.
    fetched(first, server.url(u"/bytes/1"_s));
    fetched(second, server.url(u"/bytes/1"_s));
    // A channel made after both cookies were set must send none, which would fail if channels
    // shared one store.
    HttpChannel fresh(JsonAccept);
    fetched(fresh, server.url(u"/bytes/1"_s));

    // Filtering by path leaves out the two requests that set the cookies, so the three entries are
    // first, second and fresh, in that order.
    const QList<RecordedRequest> seen = server.requestsTo(u"/bytes/1"_s);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].header("Cookie"), "session=first");
    EXPECT_EQ(seen[1].header("Cookie"), "session=second");
    EXPECT_TRUE(seen[2].header("Cookie").isEmpty());
}

TEST(HttpChannelTest, TextFormDecodesByDeclaredCharsetElseUtf8)
{
    CatalogueServer server;
    // The charset stands in quotes, which must be stripped before the name is looked up. The
    // single byte E9 is é in ISO-8859-1 but is not valid UTF-8 on its own, so a decoder that
    // ignored the declaration would not give "café".
    server.setReply(u"/latin1"_s, CannedReply{200, "text/plain; charset=\"ISO-8859-1\"", "caf\xE9", {}});
    server.setReply(u"/undeclared"_s, CannedReply{200, "application/json", "{\"t\":\"caf\xC3\xA9\"}", {}});
    // A charset nobody knows must neither fail the request nor fall back to Latin-1, which would
    // turn the bytes C3 A9 into two characters instead of é.
    server.setReply(u"/unknown"_s, CannedReply{200, "text/plain; charset=x-no-such", "caf\xC3\xA9", {}});
    HttpChannel channel(JsonAccept);
    EXPECT_EQ(fetched(channel, server.url(u"/latin1"_s))->text(), u"café"_s);
    EXPECT_EQ(fetched(channel, server.url(u"/undeclared"_s))->text(), u"{\"t\":\"café\"}"_s);
    EXPECT_EQ(fetched(channel, server.url(u"/unknown"_s))->text(), u"café"_s);
}

TEST(HttpChannelTest, StreamFormReportsSizeThenRunningTotalsThenFinished)
{
    CatalogueServer server;
    server.setFault(u"/bytes/300000"_s, Fault::NoContentLength);
    // Three different openings: 1000000 is announced by its Content-Length, 300000 is sent without
    // one because of the fault above, and 0 is an empty body that may produce no work event.
    for (const qint64 size : {qint64(1000000), qint64(300000), qint64(0)}) {
        SCOPED_TRACE(size);
        HttpChannel channel(JsonAccept);
        QByteArray body;
        QBuffer file(&body);
        file.open(QIODevice::WriteOnly);
        const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/%1"_s.arg(size)), file);
        Events events(*reply);
        ASSERT_TRUE(waitForFinished(*reply));

        EXPECT_FALSE(reply->error());
        EXPECT_EQ(reply->status(), 200);
        EXPECT_EQ(reply->received(), size);
        EXPECT_EQ(body, CatalogueServer::fillerBytes(size));
        // Without a Content-Length the size is not known when the body begins, so workBegin
        // reports 0. For 300000 the log therefore starts with "begin 0" although the last total is
        // still 300000.
        const bool announced = size != 300000;
        ASSERT_GE(events.log.size(), 2);
        EXPECT_EQ(events.log.first(), u"begin %1"_s.arg(announced ? size : 0));
        EXPECT_EQ(events.log.last(), u"finished"_s);
        EXPECT_EQ(events.count(u"begin"_s), 1);
        EXPECT_EQ(events.count(u"finished"_s), 1);
        // Equal neighbours pass this check, so a total may repeat but may not fall.
        EXPECT_TRUE(std::is_sorted(events.works.begin(), events.works.end()));
        // An empty body can leave works empty, and last() must not be called on an empty list.
        EXPECT_EQ(events.works.isEmpty() ? 0 : events.works.last(), size);
    }
}

TEST(HttpChannelTest, SeveralRequestsRunSideBySideOnOneChannel)
{
    CatalogueServer server;
    // A download that crawls: the quick request must not wait behind it.
    server.setPieces(u"/bytes/262144"_s, 65536, 1000);
    HttpChannel channel(JsonAccept);
    QByteArray audio;
    QBuffer file(&audio);
    file.open(QIODevice::WriteOnly);
    const std::unique_ptr<HttpReply> slow = channel.get(server.url(u"/bytes/262144"_s), file);
    std::unique_ptr<HttpReply> quick = channel.get(server.url(u"/bytes/100"_s), BodyLimit::Json);
    bool quickDone = false;
    // Starts as true so that the check below fails if the slot did not run, instead of passing on
    // an untouched value.
    bool slowWasDone = true;
    // The slot captures by reference and reads quick before it resets it, so the reset has to stay
    // last. It also is why quick, unlike slow, is not const.
    QObject::connect(quick.get(), &HttpReply::finished, [&] {
        quickDone = true;
        slowWasDone = slow->isFinished();
        EXPECT_FALSE(quick->error());
        EXPECT_EQ(quick->body(), CatalogueServer::fillerBytes(100));
        // A slot of finished may delete its reply.
        quick.reset();
    });

    // Waiting for the slow reply is enough: its event loop serves the quick one too. The 262144
    // bytes come in four pieces of 65536, which leaves time for the quick reply to finish in
    // between.
    ASSERT_TRUE(waitForFinished(*slow));
    EXPECT_TRUE(quickDone);
    EXPECT_FALSE(slowWasDone);
    EXPECT_FALSE(slow->error());
    EXPECT_EQ(audio, CatalogueServer::fillerBytes(262144));
}

enum class Moment { InWorkBegin, InFirstWork };

// One row of the table: the name becomes the suffix of the test's name, the moment selects the
// slot that calls abort().
struct AbortInSlotCase
{
    const char *name;
    Moment moment;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of its type. Without it the struct would be printed as raw bytes. The other
// PrintTo overloads below serve the same end.
void PrintTo(const AbortInSlotCase &c, std::ostream *out)
{
    *out << c.name;
}

class AbortInSlotTest : public testing::TestWithParam<AbortInSlotCase>
{};

TEST_P(AbortInSlotTest, EndsTransferWithNoMoreSignalsAndKeepsWhatWasWritten)
{
    const AbortInSlotCase &c = GetParam();
    CatalogueServer server;
    HttpChannel channel(JsonAccept);
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);
    const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/4000000"_s), file);
    Events events(*reply);
    if (c.moment == Moment::InWorkBegin)
        events.onBegin = [&](qint64) { reply->abort(); };
    else
        events.onWork = [&](qint64) { reply->abort(); };

    // An aborted reply sends no finished signal, so this wait is expected to run out. The full
    // second also gives a signal that wrongly follows the abort time to show up in the log.
    EXPECT_FALSE(waitForFinished(*reply, 1s));
    // Aborting in workBegin leaves one entry; aborting in the first work event leaves two, such as
    // "begin 4000000" and "work 16384" if 16384 bytes came first. The branch for empty works keeps
    // first() from being called on an empty list.
    const QStringList expected = c.moment == Moment::InWorkBegin ? QStringList{u"begin 4000000"_s}
        : events.works.isEmpty()                                 ? QStringList()
                                 : QStringList{u"begin 4000000"_s, u"work %1"_s.arg(events.works.first())};
    EXPECT_EQ(events.log, expected);
    EXPECT_FALSE(reply->error());
    // What was written before the abort has to match the total reported: nothing when the abort
    // came in workBegin, otherwise exactly the bytes of the first work event.
    EXPECT_EQ(body, CatalogueServer::fillerBytes(4000000).left(events.works.isEmpty() ? 0 : events.works.first()));

    // The channel goes on with the next request.
    EXPECT_EQ(fetched(channel, server.url(u"/bytes/5"_s))->body().size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Moments, AbortInSlotTest,
                         testing::Values(AbortInSlotCase{"InWorkBegin", Moment::InWorkBegin},
                                         AbortInSlotCase{"InFirstWork", Moment::InFirstWork}),
                         [](const testing::TestParamInfo<AbortInSlotCase> &info) {
                             // GoogleTest takes these suffixes only if they are unique within the
                             // table and made of letters, digits and underscores, so a new row
                             // needs a name of that form.
                             return std::string(info.param.name);
                         });

enum class Ending { Abort, DeleteReply, DeleteChannel };

// One row: the fault decides whether the server goes quiet before its reply or in the middle of
// the body, and the ending says what the test then does to the request.
struct StalledCase
{
    const char *name;
    Fault fault;
    Ending ending;
};

void PrintTo(const StalledCase &c, std::ostream *out)
{
    *out << c.name;
}

class StalledServerTest : public testing::TestWithParam<StalledCase>
{};

// Nothing arrives, so only the ending itself can stop the transfer: the idle
// limit is far away.
TEST_P(StalledServerTest, EndingARequestActsAtOnceAndSilently)
{
    const StalledCase &c = GetParam();
    CatalogueServer server;
    const QString path = u"/bytes/2000000"_s;
    server.setFault(path, c.fault);
    // Both the channel and the reply are held so that the test can destroy either one first. The
    // buffer is declared before the reply and so outlives it, whichever ending is chosen.
    auto channel = std::make_unique<HttpChannel>(JsonAccept);
    channel->setTimeouts(5s, 60s);
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);
    std::unique_ptr<HttpReply> reply = channel->get(server.url(path), file);
    Events events(*reply);
    // With Stall part of the body arrives, so a work event marks the point to act. With
    // StallBeforeReply no signal comes at all, so the test polls the server until it has recorded
    // the request, for up to 3000 turns of 10 ms, about 30 seconds.
    if (c.fault == Fault::Stall) {
        waitForWork(*reply);
        ASSERT_FALSE(events.works.isEmpty());
    } else {
        for (int i = 0; i < 3000 && server.requests().isEmpty(); ++i)
            runEventLoop(10ms);
        ASSERT_EQ(server.requests().size(), 1);
    }
    // Lets bytes that are already on their way arrive before the snapshot is taken. Otherwise a
    // late work event could be mistaken for one caused by the ending.
    runEventLoop(100ms);
    const QStringList before = events.log;
    const QByteArray written = body;

    switch (c.ending) {
    case Ending::Abort: reply->abort(); break;
    case Ending::DeleteReply: reply.reset(); break;
    case Ending::DeleteChannel: channel.reset(); break;
    }
    runEventLoop(300ms);

    EXPECT_EQ(events.log, before);
    EXPECT_EQ(body, written);
    EXPECT_EQ(body, CatalogueServer::fillerBytes(body.size()));
    // After an abort, or after its channel is gone, the reply object can still be asked, and it
    // reports neither an end nor an error. It is null only when the test deleted it.
    if (reply) {
        EXPECT_FALSE(reply->isFinished());
        EXPECT_FALSE(reply->error());
    }
    // Where the channel survives, it must still serve another request. The path is a different one
    // because the fault stays set on the first.
    if (channel) {
        EXPECT_EQ(fetched(*channel, server.url(u"/bytes/5"_s))->body().size(), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StalledServerTest,
    testing::Values(StalledCase{"AbortBeforeReply", Fault::StallBeforeReply, Ending::Abort},
                    StalledCase{"AbortMidBody", Fault::Stall, Ending::Abort},
                    StalledCase{"DeleteReplyBeforeReply", Fault::StallBeforeReply, Ending::DeleteReply},
                    StalledCase{"DeleteReplyMidBody", Fault::Stall, Ending::DeleteReply},
                    StalledCase{"DeleteChannelBeforeReply", Fault::StallBeforeReply, Ending::DeleteChannel},
                    StalledCase{"DeleteChannelMidBody", Fault::Stall, Ending::DeleteChannel}),
    [](const testing::TestParamInfo<StalledCase> &info) { return std::string(info.param.name); });

enum class Device { File, Buffer };

// One row: the bytes already in the destination, whether the server honours the Range header, and
// the status that follows from the two: 206 for the rest, 200 for the whole body, 416 when nothing
// is left to send.
struct ResumeCase
{
    const char *name;
    Device device;
    bool serverIgnoresRanges;
    qint64 have; // bytes in the destination before the request
    int status; // the answer expected
};

void PrintTo(const ResumeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ResumeTest : public testing::TestWithParam<ResumeCase>
{};

TEST_P(ResumeTest, ContinuesOrRewritesTheDestination)
{
    const ResumeCase &c = GetParam();
    constexpr qint64 TrackId = 7;
    constexpr qint64 Size = 300000;
    CatalogueServer server;
    CatalogueTrack track;
    track.id = TrackId;
    track.audioSize = Size;
    server.addTrack(track);
    server.setIgnoreRanges(QString(), c.serverIgnoresRanges);
    const QByteArray whole = server.audioBody(TrackId);
    // What a broken download left behind; junk when the server will send it
    // all again, so that keeping any of it shows.
    const QByteArray left = c.status == 206 ? whole.left(c.have) : QByteArray(c.have, 'x');

    QTemporaryDir folder;
    QFile file(folder.filePath(u"track.mp3"_s));
    QByteArray buffered = left;
    QBuffer buffer(&buffered);
    QIODevice *destination = nullptr;
    if (c.device == Device::File) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(left), left.size());
        file.close();
        // Append keeps the bytes written above; WriteOnly alone would truncate the file on
        // opening.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        destination = &file;
    } else {
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        // A buffer opened for reading and writing starts at position 0, so without this seek the
        // continued bytes would overwrite the ones already there.
        ASSERT_TRUE(buffer.seek(buffer.size()));
        destination = &buffer;
    }

    HttpChannel channel(JsonAccept);
    // The third argument is the number of bytes already held. The server must see it as an open
    // range: 100000 becomes "bytes=100000-".
    const std::unique_ptr<HttpReply> reply = channel.get(server.streamAddress(TrackId), *destination, c.have);
    Events events(*reply);
    ASSERT_TRUE(waitForFinished(*reply));
    // Closing flushes what the file object still buffers, so that the read below sees the bytes on
    // disk.
    file.close();
    const QByteArray result = c.device == Device::File ? [&] {
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }()
                                                       : buffered;

    const QList<RecordedRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].header("Range"), "bytes=" + QByteArray::number(c.have) + '-');
    EXPECT_EQ(reply->status(), c.status);
    // The track's last byte is at offset 299999, so a request from 300000 lies past its end. The
    // destination must stay as it was, and since no body is taken neither workBegin nor work is
    // reported.
    if (c.status == 416) {
        expectFailure(*reply, Kind::Status,
                      u"%1 answered with HTTP status 416 Range Not Satisfiable."_s.arg(server.hostAndPort()));
        EXPECT_EQ(result, left);
        EXPECT_EQ(events.log, QStringList{u"finished"_s});
        return;
    }
    EXPECT_FALSE(reply->error()) << reply->error()->what();
    // The offset the transfer really starts from. With 100000 bytes held, an honoured range gives
    // start 100000 and 200000 bytes received; an ignored one gives start 0 and 300000 received,
    // and the old bytes have to be replaced.
    const qint64 start = c.status == 206 ? c.have : 0;
    EXPECT_EQ(reply->startOffset(), start);
    // Only the missing bytes travel when the server honours the range.
    EXPECT_EQ(reply->received(), Size - start);
    // Size and totals describe the whole track rather than the part that travels, so a progress
    // display continues from where it stood: the first total is already above start and the last
    // equals Size.
    EXPECT_EQ(events.log.first(), u"begin %1"_s.arg(Size));
    ASSERT_FALSE(events.works.isEmpty());
    EXPECT_GT(events.works.first(), start);
    EXPECT_EQ(events.works.last(), Size);
    // Compared inside EXPECT_TRUE so that a mismatch reports the size instead of printing 300000
    // bytes.
    EXPECT_TRUE(result == whole) << "destination differs, " << result.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Table, ResumeTest,
                         testing::Values(ResumeCase{"HonouredIntoFile", Device::File, false, 100000, 206},
                                         ResumeCase{"IgnoredIntoFile", Device::File, true, 100000, 200},
                                         ResumeCase{"HonouredIntoBuffer", Device::Buffer, false, 123457, 206},
                                         ResumeCase{"IgnoredIntoBuffer", Device::Buffer, true, 123457, 200},
                                         ResumeCase{"PastTheEnd", Device::File, false, 300000, 416}),
                         [](const testing::TestParamInfo<ResumeCase> &info) { return std::string(info.param.name); });

// One row: how the server is set up, followed by what the reply must report. With status 0 no
// canned status is set, and the error's own status is expected to be 0 too.
struct FailureCase
{
    const char *name;
    Transport transport;
    Certificate certificate;
    int status; // canned status, or 0
    Fault fault;
    Kind kind;
    const char *message; // the start of the error's text; %1 is the host
    // Whether the reply gets as far as a body that is taken, which shows as "begin 2000000" in the
    // log. It is false for refused statuses and for failures that come before the reply's header.
    bool bodyBegun;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class HttpFailureTest : public testing::TestWithParam<FailureCase>
{};

TEST_P(HttpFailureTest, FailsWithItsKindAndMessage)
{
    const FailureCase &c = GetParam();
    CatalogueServer server(c.transport, c.certificate);
    const QString path = u"/bytes/2000000"_s;
    if (c.status != 0)
        server.setStatus(path, c.status);
    server.setFault(path, c.fault);
    HttpChannel channel(JsonAccept);
    trusting(channel, server);
    // The second limit, one second of silence, is what the stalled rows run into, and it appears
    // in their text as "sent nothing for 1 seconds".
    channel.setTimeouts(5s, 1s);
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);
    const std::unique_ptr<HttpReply> reply = channel.get(server.url(path), file);
    Events events(*reply);
    ASSERT_TRUE(waitForFinished(*reply));

    expectFailure(*reply, c.kind, QString::fromUtf8(c.message).arg(server.hostAndPort()));
    // The error and the reply answer differently here. For ShortBody the error's status is 0,
    // because the status was not the cause, while the reply still reports the 200 it had received.
    // A failure before the header, such as WrongHost, leaves both at 0.
    EXPECT_EQ(reply->error()->status(), c.status);
    EXPECT_EQ(reply->status(), c.status != 0 ? c.status : c.bodyBegun ? 200 : 0);
    EXPECT_EQ(events.log.last(), u"finished"_s);
    EXPECT_EQ(events.count(u"finished"_s), 1);
    EXPECT_EQ(events.log.contains(u"begin 2000000"_s), c.bodyBegun) << events.log.join(u", "_s).toStdString();
    // A refused status's own body never reaches the destination.
    if (!c.bodyBegun) {
        EXPECT_TRUE(body.isEmpty());
    }
    // A certificate that is not accepted must end the connection during the handshake, before the
    // request with its headers is sent, so the server has nothing recorded.
    if (c.certificate != Certificate::Trusted) {
        EXPECT_TRUE(server.requests().isEmpty());
    }
    // A redirect is not followed, but says where it points.
    if (c.status == 302) {
        EXPECT_TRUE(server.requestsTo(u"/bytes/16"_s).isEmpty());
        EXPECT_EQ(reply->redirectAddress(), server.url(u"/bytes/16"_s));
    } else {
        EXPECT_TRUE(reply->redirectAddress().isEmpty());
    }
}

// The ShortBody rows name the exact count, 1000000 of the 2000000 bytes, while the Reset rows stop
// before the number and so accept any. The TLS rows repeat the plain failures, which must be told
// apart from failures of the secure connection itself.
INSTANTIATE_TEST_SUITE_P(
    Table, HttpFailureTest,
    testing::Values(FailureCase{"NotFound", Transport::Tls, Certificate::Trusted, 404, Fault::None, Kind::Status,
                                "%1 answered with HTTP status 404 Not Found.", false},
                    FailureCase{"Redirect", Transport::Plain, Certificate::Trusted, 302, Fault::None, Kind::Status,
                                "%1 answered with HTTP status 302 Found.", false},
                    FailureCase{"ServerError", Transport::Plain, Certificate::Trusted, 500, Fault::None, Kind::Status,
                                "%1 answered with HTTP status 500 Internal Server Error.", false},
                    FailureCase{"WrongHost", Transport::Tls, Certificate::WrongHost, 0, Fault::None, Kind::Tls,
                                "The secure connection to %1 failed: ", false},
                    FailureCase{"UnknownCa", Transport::Tls, Certificate::UnknownAuthority, 0, Fault::None, Kind::Tls,
                                "The secure connection to %1 failed: ", false},
                    FailureCase{"Reset", Transport::Plain, Certificate::Trusted, 0, Fault::ResetMidBody, Kind::Transfer,
                                "The transfer from %1 broke off after ", true},
                    FailureCase{"ResetTls", Transport::Tls, Certificate::Trusted, 0, Fault::ResetMidBody,
                                Kind::Transfer, "The transfer from %1 broke off after ", true},
                    FailureCase{"ShortBody", Transport::Plain, Certificate::Trusted, 0, Fault::ShortBody,
                                Kind::Transfer, "The transfer from %1 broke off after 1000000 bytes: ", true},
                    FailureCase{"ShortBodyTls", Transport::Tls, Certificate::Trusted, 0, Fault::ShortBody,
                                Kind::Transfer, "The transfer from %1 broke off after 1000000 bytes: ", true},
                    FailureCase{"StallMidBody", Transport::Plain, Certificate::Trusted, 0, Fault::Stall, Kind::Timeout,
                                "%1 sent nothing for 1 seconds.", true},
                    FailureCase{"SilentServer", Transport::Tls, Certificate::Trusted, 0, Fault::StallBeforeReply,
                                Kind::Timeout, "%1 sent nothing for 1 seconds.", false}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST(HttpChannelTest, AddressesThatReachNoServerFailByKind)
{
    // The address is taken while the server lives and used after the block has destroyed it, so
    // nothing listens on that port any more and the connection is refused.
    QString refused;
    QString refusedHost;
    {
        CatalogueServer gone;
        refused = gone.url(u"/bytes/1"_s);
        refusedHost = gone.hostAndPort();
    }
    const struct
    {
        QString address;
        Kind kind;
        QString message;
    } cases[] = {
        {refused, Kind::Connection, u"Could not connect to %1: "_s.arg(refusedHost)},
        {u"ftp://127.0.0.1/x"_s, Kind::Address, u"The address ftp://127.0.0.1/x cannot be requested: "_s},
        {u"http://127.0.0.1:99999999/x"_s, Kind::Address,
         u"The address http://127.0.0.1:99999999/x cannot be requested: "_s},
    };
    HttpChannel channel(JsonAccept);
    // The last two addresses fail before a connection is tried: one for its scheme, the other for
    // a port above 65535. Even so, the failure comes through the reply like the rest, and get()
    // still returns one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const std::unique_ptr<HttpReply> reply = channel.get(c.address, BodyLimit::Json);
        ASSERT_TRUE(waitForFinished(*reply));
        expectFailure(*reply, c.kind, c.message);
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
    // The port stays 0, which lets the system pick a free one; getsockname() below reads back
    // which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    // These connections fill the accept queue, as the listener accepts none. They are non-blocking
    // because a blocking connect() would hang the test once the queue is full, and their results
    // are ignored since they are normally still under way.
    std::vector<SocketHandle> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(openTcpSocket(SocketMode::NonBlocking));
        ::connect(fillers.back(), reinterpret_cast<sockaddr *>(&address), sizeof address);
    }

    HttpChannel channel(JsonAccept);
    // The connection limit is far below the idle limit, so a Timeout after half a second can come
    // from the first one alone.
    channel.setTimeouts(500ms, 60s);
    const QString host = u"127.0.0.1:%1"_s.arg(ntohs(address.sin_port));
    const std::unique_ptr<HttpReply> reply = channel.get(u"http://%1/x"_s.arg(host), BodyLimit::Json);
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that close the sockets.
    EXPECT_TRUE(waitForFinished(*reply));
    expectFailure(*reply, Kind::Timeout, u"No connection to %1 within 0.5 seconds."_s.arg(host));
    for (const SocketHandle filler : fillers)
        closeSocket(filler);
    closeSocket(listener);
#endif
}

TEST(HttpChannelTest, UnwritableDestinationFails)
{
    CatalogueServer server;
    HttpChannel channel(JsonAccept);
    // A device open for reading refuses writes, so the failure arises when the body is written,
    // not when the request is made.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/1000"_s), readOnly);
    ASSERT_TRUE(waitForFinished(*reply));
    expectFailure(*reply, Kind::Destination,
                  u"The data received from %1 could not be written: "_s.arg(server.hostAndPort()));
}

// A file takes the bytes of a turn of libcurl in large writes, yet holds
// every byte that a work event has counted, and fails its request when it
// refuses them, whether the bytes come in one turn or in many.
TEST(HttpChannelTest, AFileHoldsWhatEachWorkEventCounts)
{
    CatalogueServer server(CatalogueServer::Transport::Tls);
    HttpChannel channel(JsonAccept);
    channel.addCaFile(server.caFile());
    QTemporaryDir folder;
    for (const qint64 size : {qint64(1000), qint64(3000000)}) {
        SCOPED_TRACE(size);
        QFile file(folder.filePath(u"%1.mp3"_s.arg(size)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/%1"_s.arg(size)), file);
        // Totals that do not match are collected rather than checked on the spot, so a transfer
        // with many work events gives one message with a count. The size has to match inside the
        // slot itself, where the channel has just reported the total.
        QList<qint64> lacking;
        QObject::connect(reply.get(), &HttpReply::work, [&](qint64 total) {
            if (file.size() != total)
                lacking << total;
        });
        ASSERT_TRUE(waitForFinished(*reply));
        EXPECT_FALSE(reply->error());
        EXPECT_TRUE(lacking.isEmpty()) << "the file lacked bytes at " << lacking.size() << " work events";
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == CatalogueServer::fillerBytes(size));
        file.close();

        // The same file opened again for reading only, so that its writes fail. With 1000 bytes
        // the refusal may not show until the transfer is ending, and it must still turn into an
        // error rather than a success.
        QFile refusing(file.fileName());
        ASSERT_TRUE(refusing.open(QIODevice::ReadOnly));
        const std::unique_ptr<HttpReply> refused = channel.get(server.url(u"/bytes/%1"_s.arg(size)), refusing);
        ASSERT_TRUE(waitForFinished(*refused));
        expectFailure(*refused, Kind::Destination,
                      u"The data received from %1 could not be written: "_s.arg(server.hostAndPort()));
    }
}

// A body kept in memory stops at its limit, however the server sends it:
// the reply never holds more than the limit, and the transfer ends at once
// rather than when the server stops. A body written to a file has no limit.
TEST(HttpChannelTest, MemoryBodiesStopAtTheirLimit)
{
    CatalogueServer server;
    const qint64 limit = BodyLimit::Json;
    // 2 to the power of 40 bytes, more than the test could wait for, so it ends only if the
    // channel stops it. As no length is announced, the limit has to be found by counting what
    // arrives.
    const QString endless = u"/bytes/1099511627776"_s;
    server.setFault(endless, Fault::NoContentLength);
    const QString unannounced = u"/bytes/%1"_s.arg(limit);
    server.setFault(unannounced, Fault::NoContentLength);
    const struct
    {
        QString path;
        bool toFile;
        bool fails;
        // An upper bound for a row that fails, the exact count for one that succeeds. The rows
        // around the limit show that it is inclusive: a body of exactly limit bytes passes, and
        // one byte more is refused.
        qint64 mostReceived;
    } cases[] = {
        {endless, false, true, limit}, // no Content-Length, and no end
        {u"/bytes/%1"_s.arg(limit + 1), false, true, 0}, // refused by its Content-Length alone
        {u"/bytes/%1"_s.arg(limit), false, false, limit},
        {unannounced, false, false, limit},
        {u"/bytes/%1"_s.arg(2 * limit), true, false, 2 * limit},
    };
    HttpChannel channel(JsonAccept);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        const std::unique_ptr<HttpReply> reply =
            c.toFile ? channel.get(server.url(c.path), file) : channel.get(server.url(c.path), limit);
        qint64 mostHeld = 0;
        // Measured during the transfer, because a failed reply drops its body and would look empty
        // afterwards. For the file row it also shows that a body of twice the limit is not kept in
        // memory on its way to the device.
        QObject::connect(reply.get(), &HttpReply::work,
                         [&](qint64) { mostHeld = std::max(mostHeld, reply->body().size()); });
        ASSERT_TRUE(waitForFinished(*reply));
        EXPECT_LE(mostHeld, limit);
        EXPECT_LE(reply->received(), c.mostReceived);
        if (c.fails) {
            expectFailure(
                *reply, Kind::TooLarge,
                u"%1 sent more than the 8 MB that this request may take: it was stopped."_s.arg(server.hostAndPort()));
            EXPECT_TRUE(reply->body().isEmpty());
        } else {
            EXPECT_FALSE(reply->error()) << reply->error()->what();
            EXPECT_EQ(reply->received(), c.mostReceived);
            EXPECT_EQ(c.toFile ? file.size() : reply->body().size(), c.mostReceived);
        }
    }
}

// An exception never unwinds through libcurl: one thrown where the channel
// calls out from inside it (a slot of workBegin here; an allocation of the
// body alike) fails that request with its reason, and the channel goes on.
TEST(HttpChannelTest, AnExceptionInsideATransferFailsItsRequest)
{
    CatalogueServer server;
    HttpChannel channel(JsonAccept);
    const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/100"_s), BodyLimit::Json);
    // Thrown as the body begins. The kind is TooLarge because std::bad_alloc is reported as a lack
    // of memory for the reply.
    QObject::connect(reply.get(), &HttpReply::workBegin, [](qint64) { throw std::bad_alloc(); });
    ASSERT_TRUE(waitForFinished(*reply));
    expectFailure(*reply, Kind::TooLarge,
                  u"There was not enough memory for the reply from %1."_s.arg(server.hostAndPort()));
    EXPECT_EQ(fetched(channel, server.url(u"/bytes/100"_s))->body().size(), 100);
}

// The window's thread goes on with its events while a request waits on a
// server that sends nothing.
TEST(HttpChannelTest, WaitingForASilentServerNeverBlocksTheThread)
{
    CatalogueServer server;
    server.setFault(u"/bytes/10"_s, Fault::StallBeforeReply);
    HttpChannel channel(JsonAccept);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10ms);

    const std::unique_ptr<HttpReply> reply = channel.get(server.url(u"/bytes/10"_s), BodyLimit::Json);
    runEventLoop(300ms);
    EXPECT_FALSE(reply->isFinished());
    // In 300 ms a 10 ms timer could fire about 30 times. Asking for 10 leaves room for a busy
    // machine, yet fails if the request held up the thread for most of that time.
    EXPECT_GE(ticks, 10);
}

// The ways to change a running transfer: lift the rate of the attached throttle, take the throttle
// away, or attach a slow one midway and lift it later.
enum class Change { RaiseRate, Detach, AttachLowThenLift };

struct ThrottleCase
{
    const char *name;
    Change change;
};

void PrintTo(const ThrottleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ThrottleTest : public testing::TestWithParam<ThrottleCase>
{};

// At 8192 bit/s the body would take over an hour, so a transfer that
// completes took the change; the idle limit, far below the pauses that rate
// makes, shows that the throttle's holding back is not silence. The rate's
// accuracy belongs to the benchmark.
TEST_P(ThrottleTest, RateChangesReachTheTransferUnderWay)
{
    const ThrottleCase &c = GetParam();
    constexpr qint64 Size = 4000000;
    CatalogueServer server;
    // Unpaced, the whole body can sit in the socket buffers and be read in
    // one go before the throttle comes in.
    server.setPieces(u"/bytes/%1"_s.arg(Size), 256 * 1024, 20);
    // Declared before the channel, so the throttle is destroyed after the channel that was given
    // its address.
    Throttle throttle;
    // The body is 32,000,000 bits, which at this rate takes about 3,900 seconds. The rate is set
    // before the request, so two of the cases start slow, and the third turns slow when the
    // throttle is attached.
    throttle.setBitsPerSecond(8192);
    HttpChannel httpDownload(JsonAccept);
    httpDownload.setTimeouts(5s, 200ms);
    if (c.change != Change::AttachLowThenLift)
        httpDownload.setIntercept(&throttle);
    QByteArray body;
    QBuffer file(&body);
    file.open(QIODevice::WriteOnly);
    const std::unique_ptr<HttpReply> reply = httpDownload.get(server.url(u"/bytes/%1"_s.arg(Size)), file);
    Events events(*reply);
    // Acts on the first work event and ignores later ones, so the change falls in the middle of
    // the transfer. A rate of 0 stands for no limit: the transfer could not finish in time
    // otherwise.
    events.onWork = [&](qint64) {
        if (events.works.size() > 1)
            return;
        switch (c.change) {
        case Change::RaiseRate: throttle.setBitsPerSecond(0); break;
        case Change::Detach: httpDownload.setIntercept(nullptr); break;
        case Change::AttachLowThenLift: httpDownload.setIntercept(&throttle); break;
        }
    };
    // The recorder connected first, so its hook has attached the throttle by the time
    // waitForWork() returns. The 600 ms that follow are three times the idle limit: the reply must
    // neither fail nor complete while held back, and lifting the rate then lets it finish.
    if (c.change == Change::AttachLowThenLift) {
        waitForWork(*reply);
        runEventLoop(600ms);
        EXPECT_FALSE(reply->isFinished()) << (reply->error() ? reply->error()->what() : "");
        EXPECT_LT(reply->received(), Size);
        throttle.setBitsPerSecond(0);
    }

    ASSERT_TRUE(waitForFinished(*reply));
    EXPECT_FALSE(reply->error()) << reply->error()->what();
    EXPECT_EQ(body, CatalogueServer::fillerBytes(Size));
}

INSTANTIATE_TEST_SUITE_P(Changes, ThrottleTest,
                         testing::Values(ThrottleCase{"RaiseRate", Change::RaiseRate},
                                         ThrottleCase{"Detach", Change::Detach},
                                         ThrottleCase{"AttachLowThenLift", Change::AttachLowThenLift}),
                         [](const testing::TestParamInfo<ThrottleCase> &info) { return std::string(info.param.name); });

} // namespace
