#include "media/Mp4Remux.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "json/TJSON.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/ServiceRequests.h"
#include "service/StreamSelection.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

struct Transcoding
{
    QString url;
    QString preset;
    QString protocol;
    QString mime;
    bool snipped = false;
};

// The catalogue's AAC as the program will fetch it: the transcodings a track
// lists, the signed playlist on the media host, its init segment and
// fragments one after another into a work file, made plain.
class AacCatalogueTest : public testing::Test
{
protected:
    AacCatalogueTest() { channel.addCaFile(server.caFile()); }

    CatalogueTrack addTrack(qint64 id, double seconds, bool relative = true)
    {
        CatalogueTrack track;
        track.id = id;
        track.title = u"Tone %1"_s.arg(id);
        track.durationMs = qint64(seconds * 1000);
        track.progressive = true;
        track.hls = false;
        track.aac = true;
        track.aac96 = true;
        track.aacFragmentMs = 2000;
        track.aacRelativeSegments = relative;
        server.addTrack(track);
        return track;
    }

    QList<Transcoding> transcodings(qint64 id)
    {
        const auto listed = TJSON::Parse(BlockingGet(channel, server.url(u"/tracks?ids=%1"_s.arg(id))));
        QList<Transcoding> found;
        for (const TJSON &item : (*listed).ListItems()[0][u"media"_s][u"transcodings"_s].ListItems()) {
            found.append({item[u"url"_s].AsString(), item[u"preset"_s].AsString(),
                          item[u"format"_s][u"protocol"_s].AsString(), item[u"format"_s][u"mime_type"_s].AsString(),
                          item[u"snipped"_s].AsBoolean()});
        }
        return found;
    }

    QString playlistAddress(const QString &transcoding)
    {
        return StreamURLFromReply(BlockingGet(channel, transcoding));
    }

    QByteArray get(const QString &address)
    {
        QByteArray body;
        QBuffer buffer(&body);
        buffer.open(QIODevice::WriteOnly);
        BlockingGet(channel, address, buffer);
        return body;
    }

    // The playlist's init segment and segment addresses, resolved against
    // its own, and its tags.
    struct Playlist
    {
        QStringList tags;
        QString map;
        QStringList segments;
    };
    Playlist readPlaylist(const QString &address)
    {
        Playlist playlist;
        const QUrl base(address);
        for (const QString &line : QString::fromUtf8(get(address)).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u"#EXT-X-MAP:URI=\""_s))
                playlist.map = base.resolved(QUrl(line.mid(16).chopped(1))).toString();
            else if (line.startsWith(u'#'))
                playlist.tags.append(line);
            else
                playlist.segments.append(base.resolved(QUrl(line)).toString());
        }
        return playlist;
    }

    QTemporaryDir folder;
    CatalogueServer server{CatalogueServer::Transport::Tls};
    HttpChannel channel{JsonAccept};
};

} // namespace

// A track lists each transcoding the way the service does; the MP3 choice
// passes over every AAC one.
TEST_F(AacCatalogueTest, ATrackListsItsTranscodings)
{
    CatalogueTrack track;
    track.id = 5;
    track.hls = true;
    track.aac = true;
    track.aac96 = true;
    track.abr = true;
    server.addTrack(track);
    CatalogueTrack preview = track;
    preview.id = 6;
    preview.access = CatalogueTrack::Access::Preview;
    preview.progressive = false;
    preview.hls = false;
    preview.abr = false;
    preview.aac96 = false;
    server.addTrack(preview);

    const QString aac = u"audio/mp4; codecs=\"mp4a.40.2\""_s;
    const QList<Transcoding> listed = transcodings(5);
    ASSERT_EQ(listed.size(), 5);
    const struct
    {
        QString preset;
        QString protocol;
        QString mime;
        QString path;
    } expected[] = {
        {u"abr_sq"_s, u"hls"_s, aac, u"/media/5/abr_sq/stream/hls"_s},
        {u"mp3_1_0"_s, u"hls"_s, u"audio/mpeg"_s, u"/media/5/stream/hls"_s},
        {u"aac_160k"_s, u"hls"_s, aac, u"/media/5/aac_160k/stream/hls"_s},
        {u"aac_96k"_s, u"hls"_s, aac, u"/media/5/aac_96k/stream/hls"_s},
        {u"mp3_1_0"_s, u"progressive"_s, u"audio/mpeg"_s, u"/media/5/stream/progressive"_s},
    };
    for (qsizetype i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].preset, expected[i].preset);
        EXPECT_EQ(listed[i].protocol, expected[i].protocol);
        EXPECT_EQ(listed[i].mime, expected[i].mime);
        EXPECT_EQ(listed[i].url, server.url(expected[i].path));
        EXPECT_FALSE(listed[i].snipped);
    }
    EXPECT_EQ(listed[2].url, server.aacTranscodingAddress(5));

    const QList<Transcoding> snipped = transcodings(6);
    ASSERT_EQ(snipped.size(), 1);
    EXPECT_TRUE(snipped[0].snipped);
    EXPECT_EQ(snipped[0].url, server.url(u"/media/6/aac_160k/preview/hls"_s));
    EXPECT_TRUE(playlistAddress(snipped[0].url).contains(u"/cdn/aac/6/aac_160k/playlist.m3u8"_s));

    // The adaptive one's playlist names a variant that is not there.
    const QString master = playlistAddress(listed[0].url);
    const QString variant = QUrl(master).resolved(QUrl(u"variant/playlist.m3u8"_s)).toString();
    EXPECT_TRUE(QString::fromUtf8(get(master)).contains(u"#EXT-X-STREAM-INF"_s));
    EXPECT_THROW(get(variant), HttpError);
}

// The playlist lives on another host than the catalogue, signed; its
// segments are fragmented MP4 after an init segment, named relative to it
// or whole; appended one after another they make the stream, which a remux
// turns into a file of the stream's own frames.
TEST_F(AacCatalogueTest, ThePlaylistsSegmentsMakeTheStream)
{
    for (const bool relative : {true, false}) {
        for (const AacPreset preset : {AacPreset::Aac160k, AacPreset::Aac96k}) {
            SCOPED_TRACE(std::string(relative ? "relative" : "absolute") + " "
                         + CatalogueServer::aacPresetName(preset).toStdString());
            const qint64 id = relative ? 1 : 2;
            addTrack(id, 5.5, relative);
            const QString address = playlistAddress(server.aacTranscodingAddress(id, preset));
            const QUrl url(address);
            EXPECT_EQ(url.host(), u"localhost"_s);
            EXPECT_EQ(url.path(), CatalogueServer::aacPlaylistPath(id, preset));
            EXPECT_FALSE(QUrlQuery(url).queryItemValue(u"sig"_s).isEmpty());

            const Playlist playlist = readPlaylist(address);
            EXPECT_TRUE(playlist.tags.contains(u"#EXT-X-VERSION:7"_s));
            EXPECT_TRUE(playlist.tags.contains(u"#EXT-X-ENDLIST"_s));
            EXPECT_TRUE(playlist.map.contains(CatalogueServer::aacInitPath(id, preset)));
            const AacStream stream = server.aacStream(id, preset);
            ASSERT_EQ(playlist.segments.size(), stream.fragments.size());
            ASSERT_EQ(playlist.segments.size(), 3);

            QByteArray work = get(playlist.map);
            EXPECT_EQ(work, stream.initSegment);
            for (const QString &segment : playlist.segments) {
                EXPECT_EQ(QUrl(segment).host(), u"localhost"_s);
                work += get(segment);
            }
            EXPECT_EQ(work, stream.whole());

            const QString part = folder.filePath(u"work.part"_s);
            QFile file(part);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(work) == work.size());
            file.close();
            QString failure;
            const QString saved = folder.filePath(u"Tone.m4a"_s);
            ASSERT_TRUE(RemuxToPlainMp4(part, saved, &failure)) << failure.toStdString();
            const MediaFileFacts facts = ReadMediaFile(saved);
            EXPECT_TRUE(facts.packets == stream.frames);
            EXPECT_EQ(facts.durationSamples, stream.samples);
        }
    }
}

// A signature lasts until the server lets it expire: the playlist and its
// segments answer 403, until a new stream address signs them anew.
TEST_F(AacCatalogueTest, ExpiredSignaturesAreRefused)
{
    addTrack(3, 4.5);
    const Playlist before = readPlaylist(playlistAddress(server.aacTranscodingAddress(3)));
    ASSERT_FALSE(before.segments.isEmpty());
    EXPECT_FALSE(get(before.segments.first()).isEmpty());

    server.expireSignatures();
    try {
        get(before.segments.first());
        ADD_FAILURE() << "an expired segment address was answered";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.status(), 403);
    }
    const QString unsigned_ = QUrl(before.segments.first()).adjusted(QUrl::RemoveQuery).toString();
    EXPECT_THROW(get(unsigned_), HttpError);

    const Playlist after = readPlaylist(playlistAddress(server.aacTranscodingAddress(3)));
    EXPECT_EQ(get(after.segments.first()), server.aacStream(3).fragments.first());
}
