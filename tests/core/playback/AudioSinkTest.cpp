#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "AacStream.h"
#include "EventLoop.h"
#include "SoundServer.h"
#include "media/Mp4Remux.h"
#include "playback/AudioSink.h"
#include "playback/StreamBuffer.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

extern SoundServer *TestSoundServer;

namespace {

constexpr double Low = 660;
constexpr double High = 990;

// The AAC streams heard through the sound server's null sink, as the
// player will play them: a plain file, and an HLS stream's segments as they
// arrive.
class AudioSinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString problem;
        stream = MakeAacStream({{Low, 4}, {High, 2}}, 160000, 1000, 2, &problem);
        ASSERT_TRUE(stream.isValid()) << problem.toStdString();
        QObject::connect(&sink, &AudioSink::failed, [this](AudioSink::Failure, const QString &detail) {
            failures.append(detail.isEmpty() ? u"(no detail)"_s : detail);
        });
        QObject::connect(&sink, &AudioSink::ended, [this] { ++ends; });
    }

    // Waits until the tone sounds clearly above the other; false when it did
    // not before a deadline far beyond a healthy start.
    static bool hears(double tone, double other)
    {
        constexpr qsizetype Stretch = SoundServer::Rate * 3 / 10;
        return WaitUntil(
            [&] {
                const qsizetype now = TestSoundServer->mark();
                const QList<qint16> stretch =
                    now >= Stretch ? TestSoundServer->samplesSince(now - Stretch) : QList<qint16>();
                const double heard = ToneAmplitude(stretch, tone);
                return stretch.size() >= Stretch && heard > 4000 && ToneAmplitude(stretch, other) < heard / 10;
            },
            20s);
    }

    QString plainFile()
    {
        const QString fragmented = folder.filePath(u"stream.part"_s);
        const QString plain = folder.filePath(u"Tones.m4a"_s);
        QFile file(fragmented);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(stream.whole()) == stream.whole().size());
        file.close();
        QString failure;
        EXPECT_TRUE(RemuxToPlainMp4(fragmented, plain, &failure)) << failure.toStdString();
        return plain;
    }

    QTemporaryDir folder;
    AacStream stream;
    AudioSink sink;
    QStringList failures;
    int ends = 0;
};

} // namespace

// A finished download's .m4a sounds, tells its length, goes on from a place
// asked for, and ends by itself.
TEST_F(AudioSinkTest, APlainFileSoundsSeeksAndEnds)
{
    QFile file(plainFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    sink.play(&file, AudioSink::Codec::Aac, file.size());
    EXPECT_TRUE(hears(Low, High));
    EXPECT_EQ(sink.duration(), stream.durationMs());

    EXPECT_TRUE(sink.seek(4200));
    EXPECT_GE(sink.position(), 4200);
    EXPECT_TRUE(hears(High, Low));
    EXPECT_TRUE(WaitUntil([&] { return ends == 1; }, 20s));
    EXPECT_FALSE(sink.isPlaying());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// HLS: the init segment and the fragments arrive one after another while
// the sound plays; a seek starts a new stream at the init segment and the
// fragment that holds the place.
TEST_F(AudioSinkTest, AnHlsStreamSoundsAsItsFragmentsArrive)
{
    StreamBuffer buffer;
    buffer.write(stream.initSegment);
    qsizetype next = 0;
    QTimer arrivals;
    QObject::connect(&arrivals, &QTimer::timeout, [&] {
        if (next < stream.fragments.size())
            buffer.write(stream.fragments[next++]);
        else
            buffer.finish();
    });
    arrivals.start(300);
    sink.play(&buffer, AudioSink::Codec::Aac);
    EXPECT_TRUE(hears(Low, High));
    EXPECT_FALSE(sink.seek(4500)); // a stream is sought by a new one
    arrivals.stop();

    sink.stop();
    StreamBuffer sought;
    sought.write(stream.initSegment + stream.fragments[4] + stream.fragments[5]);
    sought.finish();
    sink.play(&sought, AudioSink::Codec::Aac);
    EXPECT_TRUE(hears(High, Low));
    EXPECT_TRUE(WaitUntil([&] { return ends == 1; }, 20s));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

TEST_F(AudioSinkTest, BytesOfAnotherCodecFail)
{
    StreamBuffer buffer;
    buffer.write(QByteArray(64 * 1024, 'x') + stream.whole());
    buffer.finish();
    sink.play(&buffer, AudioSink::Codec::Aac);
    EXPECT_TRUE(WaitUntil([&] { return !failures.isEmpty(); }, 20s));
    EXPECT_FALSE(sink.isPlaying());
}
