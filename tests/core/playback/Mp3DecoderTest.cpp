#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

#include "CatalogueServer.h"
#include "SoundServer.h"
#include "playback/Mp3Decoder.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double Tone = 660;

struct Decoded
{
    Mp3Decoder::Result last = Mp3Decoder::Result::NeedMore;
    QList<qint16> samples;
};

// Feeds the bytes in pieces of that size, decoding all each allows.
Decoded DecodeAll(Mp3Decoder &decoder, const QByteArray &mp3, qsizetype piece)
{
    Decoded out;
    QByteArray pcm(4096, Qt::Uninitialized);
    for (qsizetype from = 0; from < mp3.size(); from += piece) {
        decoder.feed(mp3.constData() + from, std::min(piece, mp3.size() - from));
        for (;;) {
            qint64 decoded = 0;
            out.last = decoder.decode(pcm.data(), pcm.size(), &decoded);
            const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
            out.samples.append(QList<qint16>(samples, samples + decoded / 2));
            if (out.last != Mp3Decoder::Result::Decoded)
                break;
        }
        if (out.last == Mp3Decoder::Result::Failed)
            break;
    }
    return out;
}

class Mp3DecoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString problem;
        tone = MakeToneMp3({{Tone, 2}}, &problem);
        ASSERT_FALSE(tone.isEmpty()) << problem.toStdString();
    }

    QByteArray tone;
};

} // namespace

// However the network cuts the bytes, the same sound comes out.
TEST_F(Mp3DecoderTest, AnyPiecesGiveTheWholeTone)
{
    for (const qsizetype piece : {qsizetype(1), qsizetype(417), qsizetype(16 * 1024)}) {
        SCOPED_TRACE(piece);
        Mp3Decoder decoder;
        const Decoded decoded = DecodeAll(decoder, tone, piece);
        EXPECT_EQ(decoded.last, Mp3Decoder::Result::NeedMore);
        EXPECT_EQ(decoder.sampleRate(), SoundServer::Rate);
        EXPECT_EQ(decoder.channels(), 1);
        // Two seconds, give or take the encoder's padding.
        EXPECT_NEAR(double(decoded.samples.size()) / SoundServer::Rate, 2.0, 0.06);
        EXPECT_GT(ToneAmplitude(decoded.samples, Tone), 8000);
    }
}

// A ranged request or a seek starts in the middle of a frame; a new track
// after a reset starts over. The library tells the format of a stream only
// when it differs from the handle's last, so the second, alike, must be
// told it as well.
TEST_F(Mp3DecoderTest, AStreamStartsAnywhereAndAgainAfterAReset)
{
    Mp3Decoder decoder;
    DecodeAll(decoder, tone, 4096);
    decoder.reset();
    EXPECT_FALSE(decoder.hasFormat());

    const Decoded second = DecodeAll(decoder, tone.mid(tone.size() / 2 + 101), 4096);
    EXPECT_EQ(decoder.sampleRate(), SoundServer::Rate);
    EXPECT_NEAR(double(second.samples.size()) / SoundServer::Rate, 1.0, 0.1);
    EXPECT_GT(ToneAmplitude(second.samples, Tone), 8000);
}

TEST_F(Mp3DecoderTest, BytesThatAreNotMp3GiveNoSound)
{
    Mp3Decoder decoder;
    const Decoded decoded = DecodeAll(decoder, CatalogueServer::noiseBytes(256 * 1024), 16 * 1024);
    EXPECT_FALSE(decoder.hasFormat());
    EXPECT_TRUE(decoded.samples.isEmpty());
}

// A file's length is judged from its size before its end is read, and the
// sound goes on from a place asked for: from the byte the decoder names, which
// may lie before the place when it has not yet seen the frames between.
TEST_F(Mp3DecoderTest, AFileTellsItsLengthAndWhereAPlaceIs)
{
    Mp3Decoder decoder;
    decoder.setInputSize(tone.size());
    QByteArray pcm(4096, Qt::Uninitialized);
    qint64 decoded = 0;
    decoder.feed(tone.constData(), 8 * 1024);
    Mp3Decoder::Result result = Mp3Decoder::Result::Decoded;
    while (!decoder.hasFormat() && result == Mp3Decoder::Result::Decoded)
        result = decoder.decode(pcm.data(), pcm.size(), &decoded);
    ASSERT_TRUE(decoder.hasFormat());
    EXPECT_NEAR(double(decoder.duration()), 2000, 60);
    const qint64 from = decoder.inputOffsetFor(1000);
    ASSERT_GE(from, 0);
    EXPECT_LE(double(from) / double(tone.size()), 0.55);

    const Decoded rest = DecodeAll(decoder, tone.mid(from), 4096);
    EXPECT_NEAR(double(rest.samples.size()) / SoundServer::Rate, 1.0, 0.06);
}
