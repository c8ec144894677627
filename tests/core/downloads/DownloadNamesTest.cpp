#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void addRow(DownloadListModel &downloads, const QString &fileName, const QString &trackId = {})
{
    downloads.append({fileName, u"Waiting"_s, u"N/A"_s, u"0"_s, trackId, {}, u"0"_s});
}

// Each title is named against the rows made from the titles before it.
TEST(DownloadNamesTest, FileNamesFromTitles)
{
    const struct
    {
        QString title;
        QString expected;
    } cases[] = {
        {u"Track"_s, u"Track.mp3"_s},
        {u"track"_s, u"track1.mp3"_s},
        {u"TRACK"_s, u"TRACK2.mp3"_s},
        {u"Mix: Part 1/2"_s, u"Mix  Part 1 2.mp3"_s},
        {u"Song.MP3"_s, u"Song.mp3"_s},
        {u"Intro .mp3"_s, u"Intro .mp3"_s},
        {u"  <Live>\t"_s, u"Live.mp3"_s},
        {u"a\"b*c?d\\e|f"_s, u"a b c d e f.mp3"_s},
        {u"Beat.mp3 mix.Mp3"_s, u"Beat mix.mp3"_s},
        {u""_s, u".mp3"_s},
        {u"???"_s, u"1.mp3"_s},
        {u"Überlied"_s, u"Überlied.mp3"_s},
        {u"überLIED"_s, u"überLIED1.mp3"_s},
    };
    DownloadListModel downloads;
    for (const auto &c : cases) {
        const QString name = MakeFileName(downloads, c.title);
        EXPECT_EQ(name, c.expected) << c.title.toStdString();
        addRow(downloads, name);
    }
}

TEST(DownloadNamesTest, TrackIdsCompareExactlyFileNamesWithoutCase)
{
    DownloadListModel downloads;
    addRow(downloads, u"Song.mp3"_s, u"123"_s);
    addRow(downloads, u"Other.mp3"_s, u"abc"_s);

    EXPECT_TRUE(IsTrackQueued(downloads, u"123"_s));
    EXPECT_TRUE(IsTrackQueued(downloads, u"abc"_s));
    EXPECT_FALSE(IsTrackQueued(downloads, u"ABC"_s));
    EXPECT_FALSE(IsTrackQueued(downloads, u"12"_s));

    EXPECT_TRUE(IsFileNameUsed(downloads, u"song.MP3"_s));
    EXPECT_TRUE(IsFileNameUsed(downloads, u"OTHER.mp3"_s));
    EXPECT_FALSE(IsFileNameUsed(downloads, u"Song"_s));
    EXPECT_FALSE(IsFileNameUsed(DownloadListModel(), u"Song.mp3"_s));
}

} // namespace
