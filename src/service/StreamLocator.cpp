#include "service/StreamLocator.h"

#include "service/BodyLimit.h"
#include "service/HttpReply.h"
#include "service/ServiceRequests.h"
#include "service/StreamSelection.h"

#include <exception>
#include <utility>

StreamLocator::StreamLocator(HttpChannel &service, ServiceCallSupport support, HttpChannel &media, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_media(media)
    , m_support(std::move(support))
{
}

StreamLocator::~StreamLocator() = default;

void StreamLocator::locate(const QString &transcodingAddress, StreamKind kind)
{
    abandon();
    m_kind = kind;
    m_call = std::make_unique<ServiceCall>(
        m_service,
        [transcodingAddress](const QString &clientId) {
            return StreamAddressRequestAddress(transcodingAddress, clientId);
        },
        m_support);
    connect(m_call.get(), &ServiceCall::finished, this, &StreamLocator::streamAddressArrived);
}

void StreamLocator::abandon()
{
    m_call.reset();
}

void StreamLocator::streamAddressArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_call);
    const HttpReply &reply = call->reply();
    if (const std::optional<HttpError> &error = reply.error()) {
        // The service answers so for tracks whose audio it no longer hands
        // out unencrypted, and for tracks taken down.
        const bool notFound = error->kind() == HttpError::Kind::Status && error->status() == 404;
        fail({.kind = notFound ? StreamLocatorFailure::Kind::NotFound : StreamLocatorFailure::Kind::Request,
              .error = error,
              .status = reply.status(),
              .serviceRequest = true});
        return;
    }
    QString address;
    try {
        address = StreamURLFromReply(reply.text());
    } catch (const std::exception &error) {
        fail({.kind = StreamLocatorFailure::Kind::Unreadable,
              .detail =
                  tr("The service's answer for the stream could not be read: %1").arg(QString::fromUtf8(error.what())),
              .status = reply.status(),
              .serviceRequest = true});
        return;
    }
    if (address.isEmpty()) {
        fail({.kind = StreamLocatorFailure::Kind::Unreadable,
              .detail = tr("The service gave no stream address."),
              .status = reply.status(),
              .serviceRequest = true});
        return;
    }
    if (!IsHls(m_kind)) {
        emit located({.streamAddress = std::move(address), .segments = {}, .initAddress = {}});
        return;
    }
    // The playlist's address is signed: it carries no client ID.
    ServiceCallSupport support;
    support.retry = m_support.retry;
    support.bodyLimit = BodyLimit::Playlist;
    m_streamAddress = address;
    m_call = std::make_unique<ServiceCall>(
        m_media, [address = std::move(address)](const QString &) { return address; }, std::move(support));
    connect(m_call.get(), &ServiceCall::finished, this, &StreamLocator::playlistArrived);
}

void StreamLocator::playlistArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_call);
    const HttpReply &reply = call->reply();
    if (const std::optional<HttpError> &error = reply.error()) {
        fail({.kind = StreamLocatorFailure::Kind::Request, .error = error, .status = reply.status()});
        return;
    }
    StreamLocation location{.streamAddress = std::move(m_streamAddress), .segments = {}, .initAddress = {}};
    try {
        HlsPlaylist playlist = ParseHlsPlaylist(reply.text(), reply.address());
        location.segments = std::move(playlist.segments);
        location.initAddress = std::move(playlist.initAddress);
    } catch (const EHlsPlaylistError &error) {
        fail({.kind = StreamLocatorFailure::Kind::Unreadable,
              .detail = QString::fromUtf8(error.what()),
              .status = reply.status()});
        return;
    }
    emit located(location);
}

void StreamLocator::fail(const StreamLocatorFailure &failure)
{
    emit failed(failure);
}
