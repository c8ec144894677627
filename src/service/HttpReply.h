#pragma once

#include "service/HttpError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class HttpChannel;
class QIODevice;

// One request of a channel, from the moment it is sent until it has finished
// or been aborted. Replies are events on the event loop of the thread that
// made them: nothing blocks while a request is under way.
//
// The caller owns the reply (a std::unique_ptr or deleteLater). Deleting it
// aborts the request. It may be deleted from a slot of finished(); from a
// slot of workBegin() or work() it may only be aborted, not deleted. No slot
// may run an event loop of its own: workBegin() comes from inside libcurl,
// which the channel does not enter again.
class HttpReply final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpReply)

public:
    ~HttpReply() override;

    QString address() const;
    bool isFinished() const;

    // Set once finished() was emitted for a failed request.
    const std::optional<HttpError> &error() const;

    // The HTTP status of the reply, 0 before one arrived.
    int status() const;

    // The memory form's body, and that body decoded by its declared charset
    // (UTF-8 when none is declared).
    QByteArray body() const;
    QString text() const;

    // For a stream form request that asked to resume: the offset at which the
    // body started in the destination. Equal to the offset asked for when the
    // server answered 206, 0 when it sent the whole body again (the
    // destination was then emptied first).
    qint64 startOffset() const;

    // The server's Retry-After header, as sent; empty when there was none.
    QByteArray retryAfter() const;

    // What the server said of the body, once workBegin() was emitted: its
    // Content-Type as sent, its validators (ETag, Last-Modified; empty when
    // absent), and for a 206 the whole resource's size that Content-Range
    // names (-1 when it names none).
    QByteArray contentType() const;
    QByteArray etag() const;
    QByteArray lastModified() const;
    qint64 rangeTotal() const;

    // Where a redirect (a 3xx status, which fails the request: the channel
    // follows none) points, as an absolute address; empty when it names none.
    QString redirectAddress() const;

    // Bytes of the body received so far by this request.
    qint64 received() const;

    // Ends the request at once, also from a slot of workBegin() or work().
    // No signal of this reply is emitted afterwards; the destination keeps
    // what was written to it.
    void abort();

signals:
    // Once before the body, with the size of the whole resource in bytes:
    // startOffset() plus the announced Content-Length; 0 when none is
    // announced.
    void workBegin(qint64 totalSize);
    // After each block is written, with startOffset() plus the bytes of the
    // body written so far.
    void work(qint64 bytesSoFar);
    // The request is over: error() tells whether it failed. Emitted last.
    void finished();

private:
    friend class HttpChannel;
    struct Private;
    explicit HttpReply(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
