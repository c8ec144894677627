/*
 * Feeds playlist text to ParseHlsPlaylist and checks the segments, durations, lengths and
 * addresses that come out, or that the text is refused with EHlsPlaylistError. The parser works on
 * text and the playlist's own address alone, so nothing is fetched and the host names are never
 * contacted.
 */
#include "service/HlsPlaylist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Has both a folder and a query: relative entries resolve against /media/7/, and the signature
// must not be carried over to them.
const QString PlaylistAddress = u"https://cdn.example/media/7/playlist.m3u8?sig=a"_s;

TEST(HlsPlaylistTest, SegmentsInOrderWithDurationsLengthsAndFullAddresses)
{
    // Mixes what a valid playlist may contain: CRLF line ends, a blank line, a key tag with
    // METHOD=NONE, and a byte range that starts at 0.
    const QList<HlsSegment> segments =
        ParseHlsPlaylist(u"#EXTM3U\r\n#EXT-X-VERSION:6\r\n#EXT-X-KEY:METHOD=NONE\r\n"
                         "#EXTINF:1.985,\r\nhttps://other.example/0.mp3?sig=b\r\n"
                         "\r\n#EXTINF:2,title\r\n#EXT-X-BYTERANGE:4096@0\r\nseg/1.mp3\r\n"
                         "#EXT-X-ENDLIST\r\n"_s,
                         PlaylistAddress)
            .segments;
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0].address, u"https://other.example/0.mp3?sig=b"_s);
    EXPECT_EQ(segments[0].durationMs, 1985);
    EXPECT_EQ(segments[0].length, -1);
    EXPECT_EQ(segments[1].address, u"https://cdn.example/media/7/seg/1.mp3"_s);
    EXPECT_EQ(segments[1].durationMs, 2000);
    EXPECT_EQ(segments[1].length, 4096);
}

// A duration the service cannot mean counts as none, never as a negative
// one that would upset the size estimate.
TEST(HlsPlaylistTest, DurationsBeyondReasonAreNone)
{
    const QList<HlsSegment> segments =
        ParseHlsPlaylist(u"#EXTM3U\n#EXTINF:inf,\n0.mp3\n#EXTINF:-3,\n1.mp3\n#EXTINF:1e300,\n2.mp3\n"_s,
                         PlaylistAddress)
            .segments;
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].durationMs, 0);
    EXPECT_EQ(segments[1].durationMs, 0);
    // Finite but absurd, so it is capped at a day (24 * 3600 * 1000 ms) instead of overflowing the
    // integer.
    EXPECT_EQ(segments[2].durationMs, 86400000);
}

// What cannot become one MP3 by appending segment bodies is refused rather
// than saved as a broken file.
TEST(HlsPlaylistTest, WhatCannotBeAppendedIsRefused)
{
    // In turn: no playlist, no segments, two kinds of encryption, a list of variants, an
    // initialisation that is part of a file, two different initialisations, a scheme other than
    // HTTP, a malformed address, and segments cut from one shared file.
    for (const QString &text : {
             u"<html>not a playlist</html>"_s,
             u"#EXTM3U\n#EXT-X-ENDLIST\n"_s,
             u"#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n#EXTINF:2,\n0.mp3\n"_s,
             u"#EXTM3U\n#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://k\"\n#EXTINF:2,\n0.mp3\n"_s,
             u"#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\nvariant.m3u8\n"_s,
             u"#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\",BYTERANGE=\"700@0\"\n#EXTINF:2,\n0.m4s\n"_s,
             u"#EXTM3U\n#EXT-X-MAP:URI=\"a.mp4\"\n#EXTINF:2,\n0.m4s\n#EXT-X-MAP:URI=\"b.mp4\"\n#EXTINF:2,\n1.m4s\n"_s,
             u"#EXTM3U\n#EXTINF:2,\nftp://cdn.example/0.mp3\n"_s,
             u"#EXTM3U\n#EXTINF:2,\nhttps://[cdn.example/0.mp3\n"_s,
             u"#EXTM3U\n#EXTINF:2,\n#EXT-X-BYTERANGE:100@0\nall.mp3\n#EXTINF:2,\n#EXT-X-BYTERANGE:100@100\nall.mp3\n"_s,
         })
        EXPECT_THROW(ParseHlsPlaylist(text, PlaylistAddress), EHlsPlaylistError) << text.toStdString();
}

// Fragmented MP4 names its initialisation segment once, before the others,
// relative to the playlist like them or anywhere else.
TEST(HlsPlaylistTest, AnInitialisationSegmentComesFirst)
{
    // A relative name, a full address and a path from the root, which keeps the host but drops
    // /media/7/.
    for (const auto &[map, expected] :
         {std::pair{u"init.mp4?sig=x"_s, u"https://cdn.example/media/7/init.mp4?sig=x"_s},
          std::pair{u"https://other.example/a/init.mp4"_s, u"https://other.example/a/init.mp4"_s},
          std::pair{u"/root/init.mp4"_s, u"https://cdn.example/root/init.mp4"_s}}) {
        const HlsPlaylist playlist =
            ParseHlsPlaylist(u"#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-MAP:URI=\"%1\"\n"
                             "#EXTINF:10.0,\n0.m4s\n#EXTINF:4.5,\n1.m4s\n#EXT-X-ENDLIST\n"_s.arg(map),
                             PlaylistAddress);
        EXPECT_EQ(playlist.initAddress, expected);
        ASSERT_EQ(playlist.segments.size(), 2);
        EXPECT_EQ(playlist.segments[1].address, u"https://cdn.example/media/7/1.m4s"_s);
        EXPECT_EQ(playlist.segments[1].durationMs, 4500);
    }
    // Without a map tag the address stays empty, which tells plain MP3 segments from fragmented
    // MP4.
    EXPECT_TRUE(ParseHlsPlaylist(u"#EXTM3U\n#EXTINF:2,\n0.mp3\n"_s, PlaylistAddress).initAddress.isEmpty());
}

} // namespace
