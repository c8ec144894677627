/*
 * Gives read access to state that the channel's side fills in while a request runs, and ends the
 * request on demand. The getters copy or refer to the shared Private and wait for nothing, so
 * before the end they show what has arrived so far.
 */
#include "service/HttpReply.h"

#include <QStringDecoder>

#include "service/HttpReplyPrivate.h"

#include <utility>

HttpReply::HttpReply(std::unique_ptr<Private> d)
    : d(std::move(d))
{
}

HttpReply::~HttpReply()
{
    // Does nothing for a finished or already aborted request, so deleting the reply from a slot of
    // finished() is harmless.
    abort();
}

QString HttpReply::address() const
{
    return d->address;
}

bool HttpReply::isFinished() const
{
    return d->finished;
}

const std::optional<HttpError> &HttpReply::error() const
{
    return d->error;
}

int HttpReply::status() const
{
    return d->status;
}

QByteArray HttpReply::body() const
{
    return d->body;
}

QString HttpReply::text() const
{
    QStringDecoder decoder(d->charset.isEmpty() ? "UTF-8" : d->charset.constData());
    // A charset name that QStringDecoder does not know falls back to UTF-8 instead of yielding no
    // text.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(d->body);
}

qint64 HttpReply::startOffset() const
{
    return d->startOffset;
}

QByteArray HttpReply::retryAfter() const
{
    return d->retryAfter;
}

QByteArray HttpReply::contentType() const
{
    return d->contentType;
}

QByteArray HttpReply::etag() const
{
    return d->etag;
}

QByteArray HttpReply::lastModified() const
{
    return d->lastModified;
}

qint64 HttpReply::rangeTotal() const
{
    return d->rangeTotal;
}

QString HttpReply::redirectAddress() const
{
    return d->redirectAddress;
}

qint64 HttpReply::received() const
{
    return d->received;
}

void HttpReply::abort()
{
    if (d->finished || d->aborted)
        return;
    // An aborted reply never becomes finished: isFinished() stays false. Clearing the pointer
    // while taking it means the transfer is released once.
    d->aborted = true;
    if (HttpTransfer *transfer = std::exchange(d->transfer, nullptr))
        releaseTransfer(*transfer);
}
