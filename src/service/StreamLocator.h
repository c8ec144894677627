#pragma once

#include "service/HlsPlaylist.h"
#include "service/HttpError.h"
#include "service/ServiceCall.h"
#include "service/StreamKind.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class HttpChannel;

// Where a track's audio is to be fetched from now: the stream address that
// the service hands out for a transcoding and, for an HLS stream, the
// segments of the playlist there. Its addresses are signed and good for
// minutes: a new location is asked for before each transfer and whenever a
// signature has expired.
struct StreamLocation
{
    QString streamAddress;
    // HLS: in order, resolved against the playlist's address, and for
    // fragmented MP4 the initialisation segment that comes before them.
    QList<HlsSegment> segments;
    QString initAddress;
};

// Why no stream could be located.
struct StreamLocatorFailure
{
    enum class Kind {
        // The service hands out no stream for it: protected or removed.
        NotFound,
        // An answer could not be read: detail says why.
        Unreadable,
        // A request failed: error says how.
        Request,
    };
    Kind kind = Kind::Request;
    QString detail;
    std::optional<HttpError> error;
    // The failed reply's status; 0 when no answer came.
    int status = 0;
    // The failed request was the service's own, which carries the client
    // ID; otherwise it was the playlist's, on the audio's host.
    bool serviceRequest = false;
};

// Locates the stream of a transcoding, as a download and a listen both need
// it: the stream address request on the service's channel (with the client
// ID, its recovery and the 429 waits), then, for HLS, the playlist on the
// channel that will fetch the audio. One location at a time; each answer is
// an event, and located or failed ends it.
class StreamLocator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamLocator)

public:
    // Both channels must outlive the locator.
    StreamLocator(HttpChannel &service, ServiceCallSupport support, HttpChannel &media, QObject *parent = nullptr);
    ~StreamLocator() override;

    // Drops a location under way, without a word.
    void locate(const QString &transcodingAddress, StreamKind kind);
    void abandon();
    bool isLocating() const { return m_call != nullptr; }

signals:
    void located(const StreamLocation &location);
    void failed(const StreamLocatorFailure &failure);

private:
    void streamAddressArrived();
    void playlistArrived();
    void fail(const StreamLocatorFailure &failure);

    HttpChannel &m_service;
    HttpChannel &m_media;
    ServiceCallSupport m_support;
    StreamKind m_kind = StreamKind::ProgressiveMp3;
    QString m_streamAddress;
    std::unique_ptr<ServiceCall> m_call;
};
