/*
 * Plays generated tones from a local TLS catalogue server, and from files, through a TrackPlayer
 * and judges them by what a test sound server recorded, not just by the player's own word. A test
 * usually registers a track, plays it, waits for the started signal and then compares the strength
 * of the expected tone with that of the other one. The fixture collects the player's signals over
 * a whole test, so the expected counts add up from round to round. The sound server is shared by
 * the tests and has to be running before the first of them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "SoundServer.h"
#include "catalogue/Track.h"
#include "playback/TrackPlayer.h"
#include "service/ServiceContext.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Set by main before the tests run and owned there, so it is used here without a null check.
extern SoundServer *TestSoundServer;

namespace {

// Neither is a whole multiple of the other (990 is 1.5 times 660), so an overtone of one is not
// taken for the other.
constexpr double Low = 660;
constexpr double High = 990;

// Each track plays its tones; the test hears which one sounds.
class TrackPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty tone.
        QString problem;
        lowTone = MakeToneMp3({{Low, 6}}, &problem);
        ASSERT_FALSE(lowTone.isEmpty()) << problem.toStdString();
        highTone = MakeToneMp3({{High, 6}}, &problem);
        ASSERT_FALSE(highTone.isEmpty()) << problem.toStdString();
        service.preferences().setClientId(u"client"_s);
        QObject::connect(&player, &TrackPlayer::failed, [this](TrackPlayer::Failure failure, const QString &reason) {
            failures.append(failure);
            reasons.append(reason);
        });
        QObject::connect(&player, &TrackPlayer::started, [this](const QString &title) { started.append(title); });
        QObject::connect(&player, &TrackPlayer::stopped, [this] { ++stops; });
    }

    // Registers the track with the server and returns the matching Track for the player. It
    // carries a single offer, so a test knows which kind of stream must have sounded: there is no
    // second kind to choose.
    Track addTrack(qint64 id, const QByteArray &audio, bool progressive, qint64 durationMs = 6000)
    {
        CatalogueTrack listed;
        listed.id = id;
        listed.title = u"Tone %1"_s.arg(id);
        listed.durationMs = durationMs;
        listed.audio = audio;
        listed.progressive = progressive;
        // The cuts set the segment length: 6000 ms in six gives 1000 ms each, 36000 ms gives 6000
        // ms each. The buffer test's bound and the segment numbers in the seeking test depend on
        // this six.
        listed.hlsSegments = 6;
        server.addTrack(listed);
        Track track;
        track.id = QString::number(id);
        track.title = listed.title;
        track.durationMs = durationMs;
        track.stream.offers = {progressive
                                   ? StreamOffer{server.transcodingAddress(id), StreamKind::ProgressiveMp3}
                                   : StreamOffer{server.url(u"/media/%1/stream/hls"_s.arg(id)), StreamKind::HlsMp3}};
        return track;
    }

    // A track that offers only AAC over HLS, a tone of its own.
    Track addAacTrack(qint64 id, double tone, qint64 durationMs = 6000)
    {
        CatalogueTrack listed;
        listed.id = id;
        listed.title = u"Tone %1"_s.arg(id);
        listed.durationMs = durationMs;
        listed.progressive = false;
        listed.hls = false;
        listed.aac = true;
        // The server is given the pitch instead of finished audio. With fragments of 2000 ms, the
        // default 6000 ms come as three.
        listed.aacTone = tone;
        listed.aacFragmentMs = 2000;
        server.addTrack(listed);
        Track track;
        track.id = QString::number(id);
        track.title = listed.title;
        track.durationMs = durationMs;
        track.stream.offers = {{server.aacTranscodingAddress(id), StreamKind::HlsAac160}};
        return track;
    }

    // Waits until the tone sounds clearly above the other (a sound pipeline's
    // first start may take a while) and gives the last stretch of the
    // recording, in which it did or, past the deadline, did not.
    static QList<qint16> hear(double tone, double other)
    {
        // Three tenths of a second at Rate samples a second: short enough that an earlier track's
        // sound soon drops out of the window.
        constexpr qsizetype Stretch = SoundServer::Rate * 3 / 10;
        QList<qint16> stretch;
        // The result of the wait is not passed on. Callers hand the returned stretch to
        // ExpectTone, which applies the same thresholds, so a missed deadline shows up there with
        // the measured amplitude.
        WaitUntil(
            [&] {
                const qsizetype now = TestSoundServer->mark();
                // Early in a recording there may be fewer samples than one stretch, and the start
                // would be negative. The empty list used then is turned down by the size check
                // below.
                stretch = now >= Stretch ? TestSoundServer->samplesSince(now - Stretch) : QList<qint16>();
                const double heard = ToneAmplitude(stretch, tone);
                // The tone needs an absolute strength as well as a tenfold lead: heard at 5000,
                // the other must stay under 500. The floor keeps near silence, where the ratio
                // alone means little, from passing.
                return stretch.size() >= Stretch && heard > 4000 && ToneAmplitude(stretch, other) < heard / 10;
            },
            20s);
        return stretch;
    }

    // What sounds over the next while.
    static QList<qint16> listen(std::chrono::milliseconds duration)
    {
        // Marked before the wait, so that sound recorded earlier does not count.
        const qsizetype from = TestSoundServer->mark();
        runEventLoop(duration);
        return TestSoundServer->samplesSince(from);
    }

    // The count is the number of starts since SetUp, not since the last play, so a test's second
    // track needs 2. A failure ends the wait at once instead of using up the 20 seconds, and makes
    // the result false.
    bool waitUntilStarted(int count = 1)
    {
        return WaitUntil([&] { return started.size() >= count || !failures.isEmpty(); }, 20s) && failures.isEmpty();
    }

    // The order matters: the service is built from the server's address and CA file, and the
    // player from the service. Members are destroyed in reverse, so the player goes before what it
    // was given.
    CatalogueServer server{CatalogueServer::Transport::Tls};
    ServiceContext service{ServiceAddresses::singleHost(server.hostAndPort(), server.caFile())};
    TrackPlayer player{service};
    QByteArray lowTone;
    QByteArray highTone;
    QList<TrackPlayer::Failure> failures;
    QStringList reasons;
    QStringList started;
    int stops = 0;
};

// Clearly that tone, and not the other.
void ExpectTone(const QList<qint16> &samples, double tone, double other)
{
    const double heard = ToneAmplitude(samples, tone);
    EXPECT_GT(heard, 4000) << "tone " << tone << " over " << samples.size() << " samples";
    EXPECT_LT(ToneAmplitude(samples, other), heard / 10) << "tone " << other;
}

} // namespace

TEST_F(TrackPlayerTest, EachKindOfStreamSoundsAndStopsToSilence)
{
    ASSERT_TRUE(player.hasSoundOutput());
    for (const StreamKind kind : {StreamKind::ProgressiveMp3, StreamKind::HlsMp3, StreamKind::HlsAac160}) {
        SCOPED_TRACE(StreamKindName(kind).toStdString());
        // The ids 1, 2 and 3 also serve as the expected number of starts, since each round starts
        // one track. Changing the order of the kinds would break that.
        const qint64 id = kind == StreamKind::ProgressiveMp3 ? 1 : kind == StreamKind::HlsMp3 ? 2 : 3;
        const Track track = kind == StreamKind::HlsAac160 ? addAacTrack(id, Low) : addTrack(id, lowTone, !IsHls(kind));
        player.play(track);
        ASSERT_TRUE(waitUntilStarted(static_cast<int>(id))) << reasons.join(u'\n').toStdString();
        EXPECT_EQ(player.playingKey(), track.id);
        EXPECT_EQ(started.last(), track.title);
        ExpectTone(hear(Low, High), Low, High);
        EXPECT_GT(player.position(), 0);

        player.stop();
        EXPECT_FALSE(player.isActive());
        // Sound already on its way when stop() was called may still run out, so a short while
        // passes before silence is measured.
        runEventLoop(300ms);
        EXPECT_LT(Loudness(listen(600ms)), 50);
    }
    EXPECT_EQ(stops, 3);
    EXPECT_TRUE(failures.isEmpty());
    // The audio came through the listening channel only: the same address
    // request as a download's, with the client ID.
    EXPECT_EQ(server.requestsTo(u"/media/1/stream/progressive"_s).value(0).queryValue("client_id"), "client");
    EXPECT_FALSE(server.requestsTo(u"/audio/1.mp3"_s).isEmpty());
    EXPECT_FALSE(server.requestsTo(CatalogueServer::hlsSegmentPath(2, 0)).isEmpty());
    EXPECT_FALSE(server.requestsTo(CatalogueServer::aacInitPath(3)).isEmpty());
}

TEST_F(TrackPlayerTest, TheEndOfATrackStopsIt)
{
    QString problem;
    const QByteArray shortTone = MakeToneMp3({{Low, 1.5}}, &problem);
    ASSERT_FALSE(shortTone.isEmpty()) << problem.toStdString();
    for (const bool progressive : {true, false}) {
        SCOPED_TRACE(progressive ? "progressive" : "HLS");
        const qint64 id = progressive ? 1 : 2;
        player.play(addTrack(id, shortTone, progressive, 1500));
        ASSERT_TRUE(waitUntilStarted(static_cast<int>(id)));
        // There is no call to stop() in this test: the count rises by the track's own end, to 1
        // after the progressive round and to 2 after the HLS one.
        EXPECT_TRUE(WaitUntil([&] { return stops == id; }, 20s));
        EXPECT_FALSE(player.isActive());
    }
    EXPECT_TRUE(failures.isEmpty()) << reasons.join(u'\n').toStdString();
}

// A long mix is never held whole: past the limit the transfer is ended and
// asked for again from its byte, and the sound goes on unbroken.
TEST_F(TrackPlayerTest, TheBufferStaysWithinItsLimit)
{
    constexpr qint64 Limit = 24 * 1024;
    player.setBufferLimit(Limit);
    for (const bool progressive : {true, false}) {
        SCOPED_TRACE(progressive ? "progressive" : "HLS");
        const qint64 id = progressive ? 1 : 2;
        player.play(addTrack(id, lowTone, progressive));
        ASSERT_TRUE(waitUntilStarted(static_cast<int>(id)));
        ExpectTone(hear(Low, High), Low, High);
        qint64 most = 0;
        // The condition is never true, so this samples the fill level for the full 2500 ms and
        // keeps the highest value. The wait's result means nothing here.
        WaitUntil(
            [&] {
                most = std::max(most, player.buffered());
                return false;
            },
            2500ms);
        ExpectTone(hear(Low, High), Low, High);
        // One piece of the channel, or one segment, past the limit at most.
        EXPECT_LE(most, progressive ? Limit + 64 * 1024 : Limit + lowTone.size() / 6 + 1);
        EXPECT_GT(most, 0);
        player.stop();
    }
    // 96 KB through a 24 KB buffer: several ranged requests, each from
    // where the one before stopped.
    const QList<RecordedRequest> requests = server.requestsTo(u"/audio/1.mp3"_s);
    EXPECT_GE(requests.size(), 2);
    // Starts at the second request, as the first one asks from the beginning of the track and need
    // not name a range.
    for (qsizetype i = 1; i < requests.size(); ++i)
        EXPECT_TRUE(requests[i].header("Range").startsWith("bytes=")) << i;
    EXPECT_TRUE(failures.isEmpty()) << reasons.join(u'\n').toStdString();
}

// A finished download plays from its file, and a result after it takes over.
TEST_F(TrackPlayerTest, AFileSoundsAndAResultTakesOver)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"Tone.mp3"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(lowTone) == lowTone.size());
    // The player is given just the path, so the bytes have to be out of the write buffer before it
    // opens the file.
    file.close();
    player.playFile(file.fileName(), u"Tone"_s);
    // A file has no track id, so its path is the key, while the title is what the started signal
    // carries.
    EXPECT_EQ(player.playingKey(), file.fileName());
    ExpectTone(hear(Low, High), Low, High);
    // The duration was not passed to playFile(), so it has to come from the file itself, which may
    // take a moment. The tone lasts 6 seconds, hence a bound a little below 6000.
    EXPECT_TRUE(WaitUntil([&] { return player.duration() > 5000; }, 10s));

    player.play(addTrack(1, highTone, true));
    ExpectTone(hear(High, Low), High, Low);
    EXPECT_EQ(started, (QStringList{u"Tone"_s, u"Tone 1"_s}));
    EXPECT_TRUE(failures.isEmpty()) << reasons.join(u'\n').toStdString();
}

// Paused, the sound stops where it was and the place is kept, however the
// transfer goes on meanwhile; resumed, the same tone goes on from there. A
// track paused before it sounds waits for the resume.
TEST_F(TrackPlayerTest, PauseHoldsThePlace)
{
    QList<bool> pauses;
    QObject::connect(&player, &TrackPlayer::pausedChanged, [&](bool paused) { pauses.append(paused); });
    for (const bool progressive : {true, false}) {
        SCOPED_TRACE(progressive ? "progressive" : "HLS");
        const qint64 id = progressive ? 1 : 2;
        player.play(addTrack(id, lowTone, progressive));
        ASSERT_TRUE(waitUntilStarted(static_cast<int>(id)));
        ExpectTone(hear(Low, High), Low, High);

        // The position follows the sound with a lag.
        runEventLoop(500ms);
        player.pause();
        EXPECT_TRUE(player.isPaused());
        runEventLoop(300ms);
        const qint64 held = player.position();
        EXPECT_GT(held, 0);
        EXPECT_LT(Loudness(listen(800ms)), 50);
        // Listening took 800 ms, so a position that still ran would be far outside the 50 ms
        // allowed here.
        EXPECT_NEAR(double(player.position()), double(held), 50);
        EXPECT_TRUE(player.isActive());

        player.resume();
        EXPECT_FALSE(player.isPaused());
        ExpectTone(hear(Low, High), Low, High);
        EXPECT_GT(player.position(), held);
        player.stop();
    }

    player.play(addTrack(3, highTone, true));
    // Called before the event loop has turned again, so the pause meets a track that is still
    // being fetched. The start is reported all the same, but nothing may sound until the resume.
    player.pause();
    ASSERT_TRUE(waitUntilStarted(3));
    EXPECT_LT(Loudness(listen(800ms)), 50);
    player.resume();
    ExpectTone(hear(High, Low), High, Low);
    // One true and one false for each of the three tracks. The stop() after a resume must not add
    // an entry, nor may the next play().
    EXPECT_EQ(pauses, (QList<bool>{true, false, true, false, true, false}));
    EXPECT_TRUE(failures.isEmpty()) << reasons.join(u'\n').toStdString();
}

// Nothing stops the first track here: play() alone has to replace it. The two differ in pitch and
// in kind of stream, so a remnant of the first would be heard beside the second.
TEST_F(TrackPlayerTest, AnotherTrackTakesOver)
{
    const Track first = addTrack(1, lowTone, true);
    const Track second = addTrack(2, highTone, false);
    player.play(first);
    ASSERT_TRUE(waitUntilStarted(1));
    ExpectTone(hear(Low, High), Low, High);

    player.play(second);
    ASSERT_TRUE(waitUntilStarted(2));
    EXPECT_EQ(player.playingKey(), second.id);
    ExpectTone(hear(High, Low), High, Low);
}

TEST_F(TrackPlayerTest, SeekingGoesOnWhereAsked)
{
    // Long enough that the second tone could not come in time by itself.
    QString problem;
    // Thirty seconds low and six high make 36000 ms, so each of the six HLS segments lasts 6000 ms
    // and the high tone fills exactly the last one.
    const QByteArray twoTones = MakeToneMp3({{Low, 30}, {High, 6}}, &problem);
    ASSERT_FALSE(twoTones.isEmpty()) << problem.toStdString();
    for (const bool progressive : {true, false}) {
        SCOPED_TRACE(progressive ? "progressive" : "HLS");
        const qint64 id = progressive ? 1 : 2;
        player.play(addTrack(id, twoTones, progressive, 36000));
        ASSERT_TRUE(waitUntilStarted(static_cast<int>(id)));
        ExpectTone(hear(Low, High), Low, High);
        // Drops what the start asked for, so the checks below see the requests that follow the
        // seek.
        server.clearRequests();

        // Into the second tone: an HLS stream from the segment that holds it
        // (the sixth of six), a progressive one from the byte at that share.
        player.setPosition(31000);
        // The HLS stream resumes at the start of a segment: 31000 / 6000 gives index 5, which
        // begins at 30000. The position may therefore lie up to a second before the place asked
        // for.
        EXPECT_GE(player.position(), progressive ? 31000 : 30000);
        ExpectTone(hear(High, Low), High, Low);
        if (progressive) {
            const QList<RecordedRequest> asked = server.requestsTo(u"/audio/1.mp3"_s);
            ASSERT_FALSE(asked.isEmpty());
            // The header reads "bytes=N-": mid(6) drops the first six characters and chopped(1)
            // the dash, which leaves N. Its share of the file should be 31/36, about 0.861, give
            // or take 0.01.
            const qint64 from = asked.first().header("Range").mid(6).chopped(1).toLongLong();
            EXPECT_NEAR(double(from) / double(twoTones.size()), 31.0 / 36.0, 0.01);
        } else {
            EXPECT_TRUE(server.requestsTo(CatalogueServer::hlsSegmentPath(2, 4)).isEmpty());
            EXPECT_EQ(server.requestsTo(CatalogueServer::hlsSegmentPath(2, 5)).size(), 1);
        }
        player.stop();
    }

    // An AAC stream from the fragment that holds the place (the fourth of
    // four), after its initialisation.
    {
        SCOPED_TRACE("AAC");
        CatalogueTrack listed;
        listed.id = 4;
        listed.title = u"Two AAC tones"_s;
        listed.durationMs = 16000;
        listed.progressive = false;
        listed.hls = false;
        listed.aac = true;
        listed.aacTones = {{Low, 12}, {High, 4}};
        listed.aacFragmentMs = 4000;
        server.addTrack(listed);
        const AacStream stream = server.aacStream(4);
        // Twelve and four seconds in fragments of 4000 ms make four. The segment numbers below
        // rest on this, so another count ends the test here.
        ASSERT_EQ(stream.fragments.size(), 4);
        Track track;
        track.id = u"4"_s;
        track.title = listed.title;
        track.durationMs = listed.durationMs;
        track.stream.offers = {{server.aacTranscodingAddress(4), StreamKind::HlsAac160}};
        player.play(track);
        // The third start of this test, after the progressive and the HLS round.
        ASSERT_TRUE(waitUntilStarted(3)) << reasons.join(u'\n').toStdString();
        ExpectTone(hear(Low, High), Low, High);
        server.clearRequests();
        // 13000 / 4000 gives index 3, a fragment that begins at 12000. The initialisation is
        // fetched again, since the requests were cleared after the first start.
        player.setPosition(13000);
        EXPECT_GE(player.position(), 12000);
        ExpectTone(hear(High, Low), High, Low);
        EXPECT_EQ(server.requestsTo(CatalogueServer::aacInitPath(4)).size(), 1);
        EXPECT_TRUE(server.requestsTo(CatalogueServer::aacSegmentPath(4, 2)).isEmpty());
        EXPECT_EQ(server.requestsTo(CatalogueServer::aacSegmentPath(4, 3)).size(), 1);
        player.stop();
    }

    // A finished download: the decoder finds the place in the file.
    QTemporaryDir folder;
    QFile file(folder.filePath(u"Two tones.mp3"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(twoTones) == twoTones.size());
    file.close();
    player.playFile(file.fileName(), u"Two tones"_s);
    ExpectTone(hear(Low, High), Low, High);
    player.setPosition(31000);
    EXPECT_GE(player.position(), 31000);
    ExpectTone(hear(High, Low), High, Low);
    // Shows that the position moves on from the new place and does not just repeat the value that
    // was set. Five seconds of tone are left after 31000, enough to pass 31500.
    EXPECT_TRUE(WaitUntil([&] { return player.position() > 31500; }, 5s));
    EXPECT_TRUE(failures.isEmpty()) << reasons.join(u'\n').toStdString();
}

TEST_F(TrackPlayerTest, AFailingStreamSaysWhyAndStops)
{
    // One way to break the server and what the player must make of it. The reason is a piece of
    // the expected text; left as {}, it matches any text, and the kind of failure alone decides.
    struct Case
    {
        const char *name;
        bool progressive;
        std::function<void(CatalogueServer &)> breakIt;
        TrackPlayer::Failure failure;
        QString reason;
    };
    const QList<Case> cases{
        {"protected or removed", true, [](CatalogueServer &s) { s.setStatus(u"/media/1/stream/progressive"_s, 404); },
         TrackPlayer::Failure::NotFound, u"protected or removed"_s},
        {"stream address refused", true, [](CatalogueServer &s) { s.setStatus(u"/media/1/stream/progressive"_s, 500); },
         TrackPlayer::Failure::Network, u"500"_s},
        {"audio refused even with a new address", true, [](CatalogueServer &s) { s.setStatus(u"/audio/1.mp3"_s, 403); },
         TrackPlayer::Failure::Network, u"403"_s},
        {"playlist unreadable",
         false,
         [](CatalogueServer &s) {
             CannedReply reply;
             reply.contentType = "application/vnd.apple.mpegurl";
             // Well formed and delivered with success, but it names an encryption key, which the
             // playlist parser refuses. The failure thus comes from reading the playlist and not
             // from the network.
             reply.body = "#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n";
             s.setReply(u"/hls/1/playlist.m3u8"_s, reply);
         },
         TrackPlayer::Failure::Unreadable,
         {}},
        {"not audio",
         true,
         [](CatalogueServer &s) {
             CannedReply reply;
             reply.contentType = "audio/mpeg";
             // The transfer itself succeeds and claims to be MP3, so the fault can only show once
             // the bytes are decoded.
             reply.body = CatalogueServer::noiseBytes(64 * 1024);
             s.setReply(u"/audio/1.mp3"_s, reply);
         },
         TrackPlayer::Failure::Playback,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a server that behaves. Otherwise the 500 for the stream address
        // would still stand in the next case, and its 403 for the audio would never be reached.
        server.clearMisbehaviour();
        failures.clear();
        reasons.clear();
        const Track track = addTrack(1, lowTone, c.progressive);
        c.breakIt(server);
        player.play(track);
        ASSERT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }, 20s));
        EXPECT_EQ(failures.value(0), c.failure);
        EXPECT_TRUE(reasons.value(0).contains(c.reason)) << reasons.value(0).toStdString();
        EXPECT_FALSE(player.isActive());
        EXPECT_LT(Loudness(listen(500ms)), 50);
    }
}
