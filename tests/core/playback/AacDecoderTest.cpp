#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include "AacStream.h"
#include "SoundServer.h"
#include "media/Mp4Remux.h"
#include "playback/AacDecoder.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double Low = 660;
constexpr double High = 990;

struct Decoded
{
    AudioDecoder::Result last = AudioDecoder::Result::NeedMore;
    QList<qint16> left; // the first channel's samples
    qsizetype frames = 0; // samples per channel
};

// Feeds the bytes in pieces of that size, decoding all each allows.
Decoded DecodeAll(AacDecoder &decoder, const QByteArray &bytes, qsizetype piece)
{
    Decoded out;
    QByteArray pcm(4096, Qt::Uninitialized);
    for (qsizetype from = 0; from < bytes.size(); from += piece) {
        decoder.feed(bytes.constData() + from, std::min(piece, bytes.size() - from));
        for (;;) {
            qint64 decoded = 0;
            out.last = decoder.decode(pcm.data(), pcm.size(), &decoded);
            const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
            const int channels = std::max(decoder.channels(), 1);
            for (qint64 i = 0; i < decoded / 2; i += channels)
                out.left.append(samples[i]);
            out.frames += decoded / 2 / channels;
            if (out.last != AudioDecoder::Result::Decoded)
                break;
        }
        if (out.last == AudioDecoder::Result::Failed)
            break;
    }
    return out;
}

class AacDecoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString problem;
        stream = MakeAacStream({{Low, 2}, {High, 2}}, 160000, 1000, 2, &problem);
        ASSERT_TRUE(stream.isValid()) << problem.toStdString();
    }

    AacStream stream;
};

} // namespace

// However the network cuts the bytes, the same sound comes out: the whole
// tones, without the encoder's priming or its padding at the end.
TEST_F(AacDecoderTest, AnyPiecesGiveTheWholeTone)
{
    for (const qsizetype piece : {qsizetype(1), qsizetype(417), qsizetype(16 * 1024)}) {
        SCOPED_TRACE(piece);
        AacDecoder decoder;
        const Decoded decoded = DecodeAll(decoder, stream.whole(), piece);
        EXPECT_EQ(decoded.last, AudioDecoder::Result::NeedMore);
        EXPECT_EQ(decoder.sampleRate(), SoundServer::Rate);
        EXPECT_EQ(decoder.channels(), 2);
        EXPECT_EQ(decoded.frames, stream.samples);
        EXPECT_GT(ToneAmplitude(decoded.left.mid(0, SoundServer::Rate), Low), 8000);
        EXPECT_GT(ToneAmplitude(decoded.left.mid(3 * SoundServer::Rate), High), 8000);
    }
}

// A seek in an HLS stream starts a new stream: the init segment, then the
// fragment that holds the place. A new track after a reset starts over.
TEST_F(AacDecoderTest, TheInitSegmentThenAnyFragment)
{
    AacDecoder decoder;
    DecodeAll(decoder, stream.whole(), 4096);
    decoder.reset();
    EXPECT_FALSE(decoder.hasFormat());

    ASSERT_EQ(stream.fragments.size(), 4);
    const Decoded third = DecodeAll(decoder, stream.initSegment + stream.fragments[2], 4096);
    EXPECT_EQ(third.last, AudioDecoder::Result::NeedMore);
    EXPECT_EQ(third.frames, stream.fragmentSamples[2]);
    EXPECT_GT(ToneAmplitude(third.left.mid(2048), High), 8000);
    EXPECT_EQ(decoder.duration(), 0); // a stream's length is the catalogue's
}

// A finished download's plain file tells its length, and where a place is:
// from that byte on, the sound goes on from the place.
TEST_F(AacDecoderTest, APlainFileTellsItsLengthAndWhereAPlaceIs)
{
    QTemporaryDir folder;
    const QString fragmented = folder.filePath(u"stream.part"_s);
    const QString plain = folder.filePath(u"Tones.m4a"_s);
    {
        QFile file(fragmented);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(stream.whole()) == stream.whole().size());
    }
    QString failure;
    ASSERT_TRUE(RemuxToPlainMp4(fragmented, plain, &failure)) << failure.toStdString();
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    AacDecoder decoder;
    const Decoded whole = DecodeAll(decoder, bytes, 1000);
    EXPECT_EQ(whole.frames, stream.samples);
    EXPECT_EQ(decoder.duration(), stream.durationMs());

    const qint64 from = decoder.inputOffsetFor(3000);
    ASSERT_GT(from, 0);
    ASSERT_LT(from, bytes.size());
    const Decoded rest = DecodeAll(decoder, bytes.mid(from), 1000);
    EXPECT_EQ(rest.frames, stream.samples - 3 * SoundServer::Rate);
    EXPECT_GT(ToneAmplitude(rest.left, High), 8000);
    EXPECT_LT(ToneAmplitude(rest.left, Low), 800);
}

TEST_F(AacDecoderTest, BytesThatAreNotMp4GiveNoSound)
{
    for (const QByteArray &bytes : {QByteArray(256 * 1024, 'x'), stream.fragments.join()}) {
        AacDecoder decoder;
        const Decoded decoded = DecodeAll(decoder, bytes, 16 * 1024);
        EXPECT_FALSE(decoder.hasFormat());
        EXPECT_TRUE(decoded.left.isEmpty());
    }
}
