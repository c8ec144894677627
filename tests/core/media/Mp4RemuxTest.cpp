#include "media/Mp4Remux.h"

#include "FileBytes.h"

#include "AacStream.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What makes a saved file the stream: the same frames, in a plain movie
// before the media data, sounding exactly as long as the tones.
void ExpectPlainCopyOf(const QString &path, const AacStream &stream)
{
    const MediaFileFacts facts = ReadMediaFile(path);
    ASSERT_TRUE(facts.isValid()) << facts.problem.toStdString();
    EXPECT_EQ(facts.codec, "aac");
    EXPECT_EQ(facts.majorBrand, "M4A ");
    EXPECT_EQ(facts.boxes, (QList<QByteArray>{"ftyp", "moov", "mdat"}));
    EXPECT_EQ(facts.sampleRate, stream.sampleRate);
    EXPECT_EQ(facts.channels, stream.channels);
    ASSERT_EQ(facts.packets.size(), stream.frames.size());
    EXPECT_TRUE(facts.packets == stream.frames);
    // The edit says how long the tones last, and takes off the priming:
    // libavcodec drops that much of the first frames' sound (not the end's
    // padding, which it leaves to the player).
    EXPECT_EQ(facts.durationSamples, stream.samples);
    EXPECT_NEAR(double(facts.durationMs), double(stream.samples) * 1000 / stream.sampleRate, 1);
    EXPECT_EQ(facts.decodedSamples, stream.frames.size() * 1024 - stream.priming);
}

class Mp4RemuxTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(Mp4RemuxTest, TheFragmentsBecomeOnePlainMovieOfTheSameFrames)
{
    const struct
    {
        const char *name;
        double seconds;
        int bitRate;
        qint64 fragmentMs;
        int channels;
    } cases[] = {
        {"160k stereo, fragments of ten seconds", 25.3, 160000, 10000, 2},
        {"96k mono, fragments of a second", 3.7, 96000, 1000, 1},
        {"one fragment", 1.2, 160000, 10000, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        const AacStream stream = MakeAacStream({{440, c.seconds}}, c.bitRate, c.fragmentMs, c.channels, &problem);
        ASSERT_TRUE(stream.isValid()) << problem.toStdString();
        const QString input = path(u"stream.m4a.part"_s);
        const QString output = path(u"Track.m4a"_s);
        ASSERT_TRUE(WriteFileBytes(input, stream.whole()));

        QString failure;
        ASSERT_TRUE(RemuxToPlainMp4(input, output, &failure)) << failure.toStdString();
        ExpectPlainCopyOf(output, stream);
        EXPECT_EQ(ReadFileBytes(input), stream.whole());

        // A plain file as input comes out alike.
        const QString again = path(u"Again.m4a"_s);
        ASSERT_TRUE(RemuxToPlainMp4(output, again, &failure)) << failure.toStdString();
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(output));
    }
}

// An input that is not the stream whole fails with a reason, and leaves no
// output behind.
TEST_F(Mp4RemuxTest, AWorkFileThatIsNotTheWholeStreamFails)
{
    QString problem;
    const AacStream stream = MakeAacStream({{440, 4.5}}, 160000, 1000, 2, &problem);
    ASSERT_TRUE(stream.isValid()) << problem.toStdString();
    ASSERT_GE(stream.fragments.size(), 4);
    const auto without = [&](qsizetype index) {
        QList<QByteArray> fragments = stream.fragments;
        fragments.removeAt(index);
        return stream.initSegment + fragments.join();
    };
    const struct
    {
        const char *name;
        QByteArray input;
        QString reason;
    } cases[] = {
        {"cut in its last fragment", stream.whole().chopped(100), u"cut short"_s},
        {"a fragment missing", without(1), u"do not follow"_s},
        {"a fragment twice",
         stream.initSegment + stream.fragments[0] + stream.fragments[1] + stream.fragments[1] + stream.fragments[2],
         u"do not follow"_s},
        {"fragments without their movie", stream.fragments.join(), u"no MP4 audio"_s},
        {"the init segment alone", stream.initSegment, u"holds no audio"_s},
        {"no MP4 at all", QByteArray(4096, 'x'), u"no MP4 audio"_s},
        {"an empty file", QByteArray(), u"no MP4 audio"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString input = path(u"broken.part"_s);
        const QString output = path(u"broken.m4a"_s);
        ASSERT_TRUE(WriteFileBytes(input, c.input));
        QString failure;
        EXPECT_FALSE(RemuxToPlainMp4(input, output, &failure));
        EXPECT_TRUE(failure.contains(c.reason)) << failure.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
        EXPECT_EQ(ReadFileBytes(input), c.input);
    }
}

// A disk that fills up costs the output, never the input, and says why; a
// cancel ends the work without a reason.
TEST_F(Mp4RemuxTest, AFullDiskOrACancelLeavesNoOutputAndTheInputWhole)
{
    QString problem;
    const AacStream stream = MakeAacStream({{440, 20}}, 160000, 10000, 2, &problem);
    ASSERT_TRUE(stream.isValid()) << problem.toStdString();
    const QString input = path(u"stream.part"_s);
    ASSERT_TRUE(WriteFileBytes(input, stream.whole()));
    ASSERT_GT(stream.whole().size(), SmallDisk::Size);

    QString failure;
    const std::atomic<bool> canceled{true};
    EXPECT_FALSE(RemuxToPlainMp4(input, path(u"canceled.m4a"_s), &failure, &canceled));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(u"canceled.m4a"_s)));

    const SmallDisk disk(path(u"small"_s));
    if (!disk.mounted())
        GTEST_SKIP() << "needs to mount a small tmpfs (root on Linux)";
    const QString output = disk.filePath(u"Track.m4a"_s);
    EXPECT_FALSE(RemuxToPlainMp4(input, output, &failure));
    EXPECT_TRUE(failure.contains(u"could not be written"_s)) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(ReadFileBytes(input), stream.whole());
}
