#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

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
    Artwork artwork = Artwork::Jpeg;
    bool progressive = true; // offers a progressive MP3 besides HLS
    qint64 audioSize = 64 * 1024; // bytes of its MP3 body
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
};

// The catalogue service's stand-in for tests: an HTTP or HTTPS server on
// 127.0.0.1 at a port of the system's choosing, serving from its own threads
// until it is destroyed. Its routes speak the service's shapes:
//   /search/tracks?q=&client_id=&limit=&offset=   a page of matching tracks
//   /search/queries?q=&client_id=&limit=&offset=  suggestions
//   /resolve?permalink_url=&client_id=&format=json the track at a web address
//   /media/<id>/stream/progressive (and /hls)     {"url": the stream address}
//   /audio/<id>.mp3                               the track's MP3 bytes
//   /artworks/<id>-<size>.jpg or .png             artwork images
//   /bytes/<n>                                    n bytes of filler
// The audio and filler routes honour "Range: bytes=N-" with 206 and a
// Content-Range, or 416 when N is past the end.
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
    // Requests carrying another client_id are answered 401. Empty accepts any.
    void setClientId(const QString &clientId);
    // The host that the tracks' "permalink_url" names.
    void setWebHost(const QString &host);

    QString transcodingAddress(qint64 trackId) const;
    QString streamAddress(qint64 trackId) const;
    QString artworkAddress(qint64 trackId) const; // as the track's "artwork_url" gives it
    QByteArray audioBody(qint64 trackId) const;
    static QByteArray fillerBytes(qint64 size);

    // Misbehaviour on demand, per path (the target without its query).
    void setReply(const QString &path, const CannedReply &reply);
    void setStatus(const QString &path, int status);
    void setFault(const QString &path, Fault fault);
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
    void clearMisbehaviour();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
