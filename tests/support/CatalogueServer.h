#pragma once

#include "AacStream.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// The bit rates of the AAC transcodings the catalogue offers.
enum class AacPreset { Aac160k, Aac96k };

// One track of the local catalogue. The server builds the service's JSON for
// it, and serves its transcodings, its audio and its artwork.
struct CatalogueTrack
{
    enum class Artwork { None, Jpeg, Png };

    qint64 id = 0;
    QString title;
    QString description;
    qint64 durationMs = 0;
    QString genre;
    qint64 likes = 0;
    QString displayDate = QStringLiteral("2024-03-01T18:30:00Z");
    QString kind = QStringLiteral("track");
    QString permalink; // path below the web host, "artist/title"
    QString userName = QStringLiteral("uploader");
    // "publisher_metadata" is null unless the track names an artist or album.
    QString publisherArtist;
    QString albumTitle;
    QString releaseDate; // null when empty
    Artwork artwork = Artwork::Jpeg;
    // What the track offers, as the service lists it today. Full: the
    // transcodings below. Preview: each of them only as a 30 s snippet for
    // subscribers ("policy" SNIP). Blocked: none at all ("policy" BLOCK).
    enum class Access { Full, Preview, Blocked };
    Access access = Access::Full;
    bool progressive = true; // a progressive MP3
    bool hls = true; // an MP3 on unencrypted HLS
    bool aac = false; // an AAC at 160 kbit/s on unencrypted HLS ("aac_160k")
    bool aac96 = false; // an AAC at 96 kbit/s on unencrypted HLS ("aac_96k")
    // An "abr_sq" transcoding, whose master playlist names a variant that
    // is not there, as the service's adaptive ones are broken.
    bool abr = false;
    // DRM: encrypted HLS transcodings (AAC) are listed, and the stream
    // address requests of the unencrypted ones are answered 404.
    bool encrypted = false;
    // The AAC streams: a tone of aacTone Hz (0: one of the track's own) for
    // durationMs, AAC-LC in fragmented MP4, made with FFmpeg's libraries when
    // first asked for, cut into fragments of about aacFragmentMs. The
    // playlist names its segments relative to its own address, or whole.
    double aacTone = 0;
    // Tones one after another instead (frequency in Hz, seconds), for a
    // stream whose places sound apart.
    QList<QPair<double, double>> aacTones;
    qint64 aacFragmentMs = 10000;
    bool aacRelativeSegments = true;
    qint64 audioSize = 64 * 1024; // bytes of its MP3 body
    // Real MP3 bytes to serve as its body (and its segments) instead of
    // filler, for tests that listen to it; audioSize is then its size.
    QByteArray audio;
    // Each version of the audio has other bytes and another ETag and
    // Last-Modified.
    int audioVersion = 0;
    // The HLS playlist cuts the same bytes into this many segments, and
    // names each one's length (EXT-X-BYTERANGE) when asked to.
    int hlsSegments = 4;
    bool hlsLengths = false;
};

// A playlist (or album) of the local catalogue. Its resolve reply carries
// the first fullTracks tracks whole and the rest as bare ids, as the service
// does for a long playlist.
struct CataloguePlaylist
{
    qint64 id = 0;
    QString title;
    QString permalink; // "artist/sets/name"
    QList<qint64> trackIds; // in playlist order
    int fullTracks = 5;
    // "album", "ep" and the like; null when empty. kind "album" is how an
    // album may answer a resolve.
    QString setType;
    QString kind = QStringLiteral("playlist");
};

// A profile of the local catalogue: its track list comes newest first (by
// display date), a page at a time.
struct CatalogueUser
{
    qint64 id = 0;
    QString username;
    QString permalink; // "artist"
    QList<qint64> trackIds;
    // What the user liked, newest like first: tracks, and playlists (by a
    // CataloguePlaylist's id) where playlist is set.
    struct Like
    {
        qint64 id = 0;
        bool playlist = false;
    };
    QList<Like> likes;
};

// A request as the server received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // path and query, as sent
    QByteArray version; // "HTTP/1.1"
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray path() const;
    // The query value, percent-decoded; empty when absent.
    QByteArray queryValue(const QByteArray &name) const;
    // The header's value (name compared without case); empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// A reply that replaces a route's own answer.
struct CannedReply
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// How a reply goes wrong on the wire.
enum class Fault {
    None,
    ResetMidBody, // half the body, a pause, then a TCP reset
    ShortBody, // Content-Length of the whole, half the body, then a clean close
    NoContentLength, // the whole body, ended by closing the connection
    Stall, // half the body, then silence until the server stops
    StallBeforeReply, // the request is read and never answered
    CutInHeaders, // the status line and half a header, then a clean close
    NoContentLengthShort, // half the body without a Content-Length, then a clean close
    Endless, // a body without a Content-Length that never ends
    LongHeaderLine, // a header line of 200 KB before the others
};

// The catalogue service's stand-in for tests: an HTTP or HTTPS server on
// 127.0.0.1 at a port of the system's choosing, serving from its own threads
// until it is destroyed. Its routes speak the service's shapes:
//   /search/tracks?q=&client_id=&limit=&offset=   a page of matching tracks
//   /search/queries?q=&client_id=&limit=&offset=  suggestions
//   /resolve?permalink_url=&client_id=&format=json the track, playlist or user at
//                                                 a web address
//   /tracks?ids=&client_id=                       the known tracks among at most 50
//                                                 ids, in the order of their ids
//   /users/<id>/tracks?client_id=&limit=&offset=  a page of a user's tracks, newest
//                                                 first; next_href names the next
//   /users/<id>/likes?client_id=&limit=&offset=   a page of a user's likes, newest
//                                                 first, each a track or a playlist;
//                                                 next_href names the next
//   /media/<id>/stream/progressive (and /hls)     {"url": the stream address}
//   /audio/<id>.mp3                               the track's MP3 bytes
//   /media/<id>/stream/hls                        {"url": the playlist's address}
//   /hls/<id>/playlist.m3u8?sig=                  the track's HLS media playlist
//   /hls/<id>/<n>.mp3?sig=                        its segment n: the MP3 bytes cut
//                                                 into hlsSegments pieces
//   /media/<id>/<preset>/stream/hls               {"url": the AAC playlist's address,
//                                                 on the media host}
//   /cdn/aac/<id>/<preset>/playlist.m3u8?sig=     the AAC stream's playlist (version 7):
//                                                 EXT-X-MAP names the init segment
//   /cdn/aac/<id>/<preset>/init.mp4?sig=          its init segment (ftyp, moov)
//   /cdn/aac/<id>/<preset>/<n>.m4s?sig=           its fragment n (moof, mdat)
// An HLS signature is good from the stream address that gave it until
// expireSignatures(); an AAC route asked without a good one answers 403.
//   /                                             the web app's page, linking
//   /assets/<n>.js                                its script bundles; the last one
//                                                 names the web app's client ID
//   /artworks/<id>-<size>.jpg or .png             artwork images
//   /bytes/<n>                                    n bytes of filler
// The audio and filler routes honour "Range: bytes=N-" with 206 and a
// Content-Range, or 416 when N is past the end. The audio names its version
// by ETag and Last-Modified, and answers a range whose If-Range names
// neither with the whole body.
//   /cookies/set?<name>=<value>                   sets that cookie
class CatalogueServer final
{
public:
    enum class Transport { Plain, Tls };
    enum class Certificate { Trusted, WrongHost, UnknownAuthority };

    // Port 0 lets the system choose. A fixed port serves a build whose hosts
    // (WAVECRATE_API_V2_HOST and the others) name 127.0.0.1 and that port.
    explicit CatalogueServer(Transport transport = Transport::Plain, Certificate certificate = Certificate::Trusted,
                             quint16 port = 0);
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer &) = delete;
    CatalogueServer &operator=(const CatalogueServer &) = delete;

    quint16 port() const;
    QString hostAndPort() const; // "127.0.0.1:<port>"
    QString origin() const; // "http(s)://127.0.0.1:<port>"
    QString url(const QString &target) const; // origin followed by target
    // PEM file of the CA to trust for the TLS server; empty for plain HTTP.
    QString caFile() const;
    // Writes that CA to a path of the caller's, e.g. WAVECRATE_EXTRA_CA_FILE.
    bool saveCaFile(const QString &path) const;

    void addTrack(const CatalogueTrack &track);
    // One with the id of one added before takes its place: a playlist
    // grows, a user uploads.
    void addPlaylist(const CataloguePlaylist &playlist);
    void addUser(const CatalogueUser &user);
    // Requests carrying another client_id are answered 401. Empty accepts any.
    void setClientId(const QString &clientId);
    // The host that the tracks' "permalink_url" names.
    void setWebHost(const QString &host);
    // The client ID that the web app's script bundle names; empty serves no
    // such bundle.
    void setWebAppClientId(const QString &clientId);

    QString transcodingAddress(qint64 trackId) const;
    QString streamAddress(qint64 trackId) const;
    static QString hlsSegmentPath(qint64 trackId, int segment);
    // The AAC transcoding's address as the track lists it, and the paths of
    // its stream on the media host.
    QString aacTranscodingAddress(qint64 trackId, AacPreset preset = AacPreset::Aac160k) const;
    static QString aacPlaylistPath(qint64 trackId, AacPreset preset = AacPreset::Aac160k);
    static QString aacInitPath(qint64 trackId, AacPreset preset = AacPreset::Aac160k);
    static QString aacSegmentPath(qint64 trackId, int segment, AacPreset preset = AacPreset::Aac160k);
    static QString aacPresetName(AacPreset preset);
    // The AAC stream the track's transcoding serves: its init segment and
    // fragments, and the frames they hold, to compare with a saved file.
    AacStream aacStream(qint64 trackId, AacPreset preset = AacPreset::Aac160k) const;
    // The same for a track of this description, without a server.
    static AacStream MakeTrackAacStream(const CatalogueTrack &track, AacPreset preset);
    // "host:port" of the host that serves the AAC playlists and segments, as
    // a CDN does: by default localhost, the same server under another name.
    void setMediaHost(const QString &hostAndPort);
    QString mediaOrigin() const;
    // Every HLS signature given so far stops being good: their playlists
    // and segments answer 403 until a new stream address is asked for.
    void expireSignatures();
    QString artworkAddress(qint64 trackId) const; // as the track's "artwork_url" gives it
    // The picture that every size of a track's artwork serves.
    static QByteArray artworkBody(qint64 trackId, CatalogueTrack::Artwork artwork);
    QByteArray audioBody(qint64 trackId) const;
    // The bytes of a filler body: MP3 frames of noise.
    static QByteArray fillerBytes(qint64 size);
    // Noise without any frames: no audio of any kind.
    static QByteArray noiseBytes(qint64 size);

    // Misbehaviour on demand, per path (the target without its query). A
    // count above 0 answers only that many requests so, and the route's own
    // answer comes back after them.
    void setReply(const QString &path, const CannedReply &reply, int times = 0);
    void setStatus(const QString &path, int status, int times = 0);
    // A count above 0 goes wrong only that many times.
    void setFault(const QString &path, Fault fault, int times = 0);
    // The track's audio becomes this many bytes; a new version has other
    // bytes and validators, the same version only grows or shrinks.
    void changeAudio(qint64 trackId, qint64 size, bool newVersion);
    static QByteArray audioETag(qint64 trackId, int version);
    // Sends that path's body at about this many bytes per second.
    void setPace(const QString &path, qint64 bytesPerSecond);
    // Sends that path's body in pieces of pieceBytes with a pause of pauseMs
    // after each: a server that crawls in bursts.
    void setPieces(const QString &path, qint64 pieceBytes, int pauseMs);
    // Holds that path's reply back this long after the request has arrived:
    // a service that is slow to answer rather than slow to send.
    void setReplyDelay(const QString &path, int delayMs);
    // Answers that path (every path when it is empty) with the whole body
    // even when a range was asked for, like a server without range support.
    void setIgnoreRanges(const QString &path, bool ignore = true);
    // Sends that path's body gzip-compressed with "Content-Encoding: gzip",
    // whatever the request asked for (its Accept-Encoding is recorded).
    void setGzip(const QString &path, bool gzip = true);
    void clearMisbehaviour();

    // The bytes in gzip's format, for canned bodies.
    static QByteArray gzip(const QByteArray &bytes);
    static QByteArray gunzip(const QByteArray &bytes);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
