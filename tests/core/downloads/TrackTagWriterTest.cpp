#include "downloads/TrackTagWriter.h"

#include "FileBytes.h"

#include "AacStream.h"
#include "FileTags.h"
#include "Mp4FileTags.h"
#include "SmallDisk.h"
#include "catalogue/TrackTags.h"
#include "media/Mp4Remux.h"
#include "media/TagRoom.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Bytes that pass for MP3 frames: the writer never reads the audio.
QByteArray audioBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 7;
    for (char &byte : bytes) {
        state = state * 1664525U + 1013904223U;
        byte = char(state >> 24);
    }
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFB);
    return bytes;
}

CoverPicture picture(const QByteArray &magic, qsizetype size)
{
    CoverPicture cover;
    cover.bytes = magic + audioBytes(size - magic.size());
    cover.mimeType = PictureMimeType(cover.bytes);
    return cover;
}

CoverPicture jpeg(qsizetype size = 40 * 1024)
{
    return picture("\xFF\xD8\xFF\xE0"_ba, size);
}

CoverPicture png(qsizetype size = 30 * 1024)
{
    return picture("\x89PNG\r\n\x1A\n"_ba, size);
}

TrackTags fullTags()
{
    TrackTags tags;
    tags.title = u"Nachtzug nach Zürich"_s;
    tags.artist = u"Die Ärzte"_s;
    tags.album = u"Fahrplan"_s;
    tags.genre = u"Ambient"_s;
    tags.date = u"2019-05-03"_s;
    tags.webAddress = u"https://soundcloud.com/artist/nachtzug"_s;
    tags.trackNumber = 3;
    tags.trackCount = 12;
    return tags;
}

// An ID3v2.3 tag of a few text frames, as some MP3s arrive with.
QByteArray ownId3Tag()
{
    const QByteArray text = "\x03Uploaded"_ba;
    QByteArray frame = "TIT2"_ba;
    frame += QByteArray("\0\0\0", 3) + char(text.size()) + QByteArray(2, '\0') + text;
    QByteArray tag = "ID3\x03\x00\x00"_ba;
    tag += QByteArray(3, '\0') + char(frame.size());
    return tag + frame;
}

class TrackTagWriterTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    // The stream as the queue saves it: remuxed, with the room for tags or
    // without.
    QString m4a(qint64 tagRoom = ReservedTagBytes)
    {
        if (!stream.isValid()) {
            QString problem;
            stream = MakeAacStream({{440, 2.5}}, 160000, 1000, 2, &problem);
            EXPECT_TRUE(stream.isValid()) << problem.toStdString();
        }
        const QString fragmented = path(u"stream.part"_s);
        const QString plain = path(u"Track.m4a"_s);
        QString failure;
        EXPECT_TRUE(WriteFileBytes(fragmented, stream.whole()));
        EXPECT_TRUE(RemuxToPlainMp4(fragmented, plain, &failure, nullptr, tagRoom)) << failure.toStdString();
        return plain;
    }

    void expectAudioWhole(const QString &file) const
    {
        const MediaFileFacts facts = ReadMediaFile(file);
        ASSERT_TRUE(facts.isValid()) << facts.problem.toStdString();
        EXPECT_EQ(facts.boxes, (QList<QByteArray>{"ftyp", "moov", "mdat"}));
        EXPECT_TRUE(facts.packets == stream.frames);
        EXPECT_EQ(facts.durationSamples, stream.samples);
    }

    QTemporaryDir folder;
    AacStream stream;
};

} // namespace

// TagLib reads back what was written, and the frames are as they arrived;
// when the tags fit in the movie's room, the file keeps its size, as
// nothing but the movie's room was written.
TEST_F(TrackTagWriterTest, Mp4ItemsAreReadBackAndTheAudioStays)
{
    TrackTags partial;
    partial.title = u"Untitled"_s;
    partial.artist = u"uploader"_s;
    partial.webAddress = u"https://soundcloud.com/uploader/untitled"_s;
    const struct
    {
        const char *name;
        TrackTags tags;
        CoverPicture cover;
        qint64 tagRoom;
        bool inPlace;
    } cases[] = {
        {"every field, a JPEG cover", fullTags(), jpeg(), ReservedTagBytes, true},
        {"a few fields, a PNG cover", partial, png(), ReservedTagBytes, true},
        {"no cover", partial, {}, ReservedTagBytes, true},
        {"a cover larger than the room", fullTags(), jpeg(300 * 1024), ReservedTagBytes, false},
        {"no room kept", fullTags(), jpeg(), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = m4a(c.tagRoom);
        const qint64 before = QFileInfo(file).size();
        QString failure;
        ASSERT_TRUE(WriteTagsInPlace(file, AudioContainer::Mp4, c.tags, c.cover, &failure)) << failure.toStdString();
        EXPECT_EQ(QFileInfo(file).size() == before, c.inPlace);
        EXPECT_FALSE(QFileInfo::exists(file + u".tagging"_s));

        const Mp4FileTags read = ReadMp4FileTags(file);
        ASSERT_TRUE(read.valid);
        EXPECT_EQ(read.texts.value(u"\u00A9nam"_s), c.tags.title);
        EXPECT_EQ(read.texts.value(u"\u00A9ART"_s), c.tags.artist);
        EXPECT_EQ(read.texts.value(u"\u00A9alb"_s), c.tags.album);
        EXPECT_EQ(read.texts.value(u"\u00A9gen"_s), c.tags.genre);
        EXPECT_EQ(read.texts.value(u"\u00A9day"_s), c.tags.date.left(4));
        EXPECT_EQ(read.texts.value(u"\u00A9cmt"_s), c.tags.webAddress);
        EXPECT_EQ(read.trackNumber, c.tags.trackNumber);
        EXPECT_EQ(read.trackCount, c.tags.trackCount);
        EXPECT_EQ(read.keys.contains(u"trkn"_s), c.tags.trackNumber > 0);
        EXPECT_EQ(read.keys.contains(u"\u00A9alb"_s), !c.tags.album.isEmpty());
        EXPECT_EQ(read.cover, c.cover.bytes);
        EXPECT_EQ(read.coverType, c.cover.mimeType);
        expectAudioWhole(file);
    }
}

// Tags written again replace the earlier ones whole: nothing of them stays.
TEST_F(TrackTagWriterTest, Mp4TagsWrittenAgainReplaceTheEarlierOnes)
{
    const QString file = m4a();
    const qint64 size = QFileInfo(file).size();
    QString failure;
    ASSERT_TRUE(WriteTagsInPlace(file, AudioContainer::Mp4, fullTags(), jpeg(), &failure)) << failure.toStdString();
    TrackTags second;
    second.title = u"Renamed"_s;
    ASSERT_TRUE(WriteTagsInPlace(file, AudioContainer::Mp4, second, {}, &failure)) << failure.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), size);
    const Mp4FileTags read = ReadMp4FileTags(file);
    EXPECT_EQ(read.keys, QStringList{u"\u00A9nam"_s});
    EXPECT_EQ(read.texts.value(u"\u00A9nam"_s), u"Renamed"_s);
    expectAudioWhole(file);
}

// The ID3 tag goes into the room the work file begins with, and the audio
// after the room is never written; without room, or with too little, a
// tagged copy takes the file's place. Either way the file has one tag, and
// an ID3 tag that came with the audio is replaced too.
TEST_F(TrackTagWriterTest, AnId3TagFitsInTheRoomOrTakesACopy)
{
    const QByteArray audio = audioBytes(300 * 1024);
    const struct
    {
        const char *name;
        QByteArray file;
        CoverPicture cover;
        bool inPlace;
    } cases[] = {
        {"room and a JPEG cover", Id3PaddingTag() + audio, jpeg(), true},
        {"room and a PNG cover", Id3PaddingTag() + audio, png(), true},
        {"room, and the audio's own tag", Id3PaddingTag() + ownId3Tag() + audio, jpeg(), true},
        {"the audio's own tag, too small", ownId3Tag() + audio, jpeg(), false},
        {"room too small for the cover", Id3PaddingTag(16 * 1024) + audio, jpeg(), false},
        {"no room: an older work file", audio, jpeg(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(u"Track.mp3.part"_s);
        ASSERT_TRUE(WriteFileBytes(file, c.file));
        QString failure;
        ASSERT_TRUE(WriteTagsInPlace(file, AudioContainer::Mp3, fullTags(), c.cover, &failure))
            << failure.toStdString();
        EXPECT_EQ(QFileInfo(file).size() == c.file.size(), c.inPlace);
        EXPECT_FALSE(QFileInfo::exists(file + u".tagging"_s));
        const FileTags read = ReadFileTags(file);
        ASSERT_TRUE(read.hasTag);
        EXPECT_EQ(read.version, 4U);
        EXPECT_EQ(read.frames.value(u"TIT2"_s), fullTags().title);
        EXPECT_EQ(read.frames.value(u"TRCK"_s), u"3/12"_s);
        EXPECT_EQ(read.frames.value(u"WOAS"_s), fullTags().webAddress);
        EXPECT_EQ(read.picture, c.cover.bytes);
        EXPECT_EQ(read.pictureMimeType, c.cover.mimeType);
        EXPECT_EQ(read.audio, audio);
    }
}

// A write that fails says why, and never costs the audio: on a full disk
// the frames meet no room where the work file's room is a hole, on a disk
// that became read-only nothing can be written at all; a copy on a full
// disk goes as it came.
TEST_F(TrackTagWriterTest, AFailedWriteIsSeenAndTheAudioStaysWhole)
{
    const QByteArray audio = audioBytes(64 * 1024);
    const struct
    {
        const char *name;
        AudioContainer container;
        bool room;
        bool readOnly;
    } cases[] = {
        {"in place, MP3, disk full", AudioContainer::Mp3, true, false},
        {"copy, MP3, disk full", AudioContainer::Mp3, false, false},
        {"in place, MP3, read-only", AudioContainer::Mp3, true, true},
        {"in place, MP4, read-only", AudioContainer::Mp4, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SmallDisk disk(path(u"small"_s));
        if (!disk.mounted())
            GTEST_SKIP() << "needs to mount a small tmpfs (root on Linux)";
        const QString file = disk.filePath(c.container == AudioContainer::Mp3 ? u"Track.mp3.part"_s : u"Track.m4a"_s);
        qint64 audioAt = 0;
        if (c.container == AudioContainer::Mp4) {
            // Room enough for the cover, on a disk of a few pages.
            ASSERT_TRUE(WriteFileBytes(file, ReadFileBytes(m4a(64 * 1024))));
        } else {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::WriteOnly));
            if (c.room) {
                // The header, then a hole up to the audio: the disk gives
                // the room's pages only when they are written.
                audioAt = ReservedTagBytes;
                ASSERT_EQ(written.write(Id3PaddingTag().first(10)), 10);
                ASSERT_TRUE(written.seek(audioAt));
            }
            ASSERT_EQ(written.write(audio), audio.size());
        }
        const QByteArray before = ReadFileBytes(file);
        if (c.readOnly)
            ASSERT_TRUE(disk.makeReadOnly());
        else
            ASSERT_TRUE(disk.fill());

        QString failure;
        EXPECT_FALSE(WriteTagsInPlace(file, c.container, fullTags(), jpeg(), &failure));
        EXPECT_FALSE(failure.isEmpty());
        const QByteArray after = ReadFileBytes(file);
        if (c.readOnly || !c.room)
            EXPECT_EQ(after, before);
        else
            EXPECT_EQ(after.mid(audioAt), audio);
        EXPECT_FALSE(QFileInfo::exists(file + u".tagging"_s));
    }
}
