#include "media/Mp3Conversion.h"

#include "FileBytes.h"

#include "media/Mp4Remux.h"

#include "AacStream.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class Mp3ConversionTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

} // namespace

// The MP3 sounds as long as the tones, as a decoder that reads LAME's info
// frame plays it, whether the AAC came fragmented or plain; with room asked
// for, an ID3 tag of padding alone comes first.
TEST_F(Mp3ConversionTest, TheMp3SoundsAsLongAsTheSource)
{
    const struct
    {
        const char *name;
        double seconds;
        int channels;
        bool plain;
        qint64 tagRoom;
    } cases[] = {
        {"fragmented stereo", 12.4, 2, false, 0},
        {"plain mono with room for tags", 3.3, 1, true, 64 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        const AacStream stream = MakeAacStream({{523.25, c.seconds}}, 160000, 10000, c.channels, &problem);
        ASSERT_TRUE(stream.isValid()) << problem.toStdString();
        QString input = path(u"stream.part"_s);
        ASSERT_TRUE(WriteFileBytes(input, stream.whole()));
        QString failure;
        if (c.plain) {
            ASSERT_TRUE(RemuxToPlainMp4(input, path(u"plain.m4a"_s), &failure)) << failure.toStdString();
            input = path(u"plain.m4a"_s);
        }
        const QByteArray before = ReadFileBytes(input);
        const QString output = path(u"Track.mp3"_s);

        ASSERT_TRUE(ConvertToMp3(input, output, &failure, nullptr, c.tagRoom)) << failure.toStdString();
        EXPECT_EQ(ReadFileBytes(input), before);
        const MediaFileFacts facts = ReadMediaFile(output);
        ASSERT_TRUE(facts.isValid()) << facts.problem.toStdString();
        EXPECT_EQ(facts.codec, "mp3");
        EXPECT_EQ(facts.sampleRate, stream.sampleRate);
        EXPECT_EQ(facts.channels, c.channels);
        // LAME's info frame states its delay and padding, and libavcodec takes
        // them off: to the sample, the tones and nothing else.
        EXPECT_EQ(facts.decodedSamples, stream.samples);

        const QByteArray bytes = ReadFileBytes(output);
        const QByteArray info = bytes.mid(c.tagRoom, 400);
        EXPECT_TRUE(info.contains("Xing") || info.contains("Info"));
        EXPECT_TRUE(info.contains("LAME"));
        if (c.tagRoom > 0) {
            EXPECT_TRUE(bytes.startsWith("ID3\x04\x00\x00"_ba));
            EXPECT_EQ(bytes.mid(10, c.tagRoom - 10), QByteArray(c.tagRoom - 10, '\0'));
            EXPECT_EQ(quint8(bytes[c.tagRoom]), 0xFF);
        }
    }
}

TEST_F(Mp3ConversionTest, AFailureOrACancelLeavesNoOutput)
{
    QString problem;
    // Noise, which takes an MP3 encoder's bits.
    const AacStream stream = MakeAacStream({{0, 20}}, 160000, 10000, 2, &problem);
    ASSERT_TRUE(stream.isValid()) << problem.toStdString();
    const QString input = path(u"stream.part"_s);
    ASSERT_TRUE(WriteFileBytes(input, stream.whole()));
    const QString output = path(u"Track.mp3"_s);
    QString failure;

    const std::atomic<bool> canceled{true};
    EXPECT_FALSE(ConvertToMp3(input, output, &failure, &canceled));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));

    const QString notAac = path(u"filler.part"_s);
    ASSERT_TRUE(WriteFileBytes(notAac, QByteArray(64 * 1024, 'x')));
    EXPECT_FALSE(ConvertToMp3(notAac, output, &failure));
    EXPECT_TRUE(failure.contains(u"no MP4 audio"_s)) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));

    const SmallDisk disk(path(u"small"_s));
    if (!disk.mounted())
        GTEST_SKIP() << "needs to mount a small tmpfs (root on Linux)";
    // Twenty seconds at LAME's best need several times the disk.
    const QString onDisk = disk.filePath(u"Track.mp3"_s);
    EXPECT_FALSE(ConvertToMp3(input, onDisk, &failure));
    EXPECT_TRUE(failure.contains(u"could not be written"_s)) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(onDisk));
    EXPECT_EQ(ReadFileBytes(input), stream.whole());
}
