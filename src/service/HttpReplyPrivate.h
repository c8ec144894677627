#pragma once

#include "service/HttpError.h"
#include "service/HttpReply.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The channel's side of a request under way: its libcurl handle and the
// state of its callbacks. It outlives the reply when the reply is aborted
// inside one of those callbacks.
struct HttpTransfer;

// Detaches the transfer from its reply and ends it: at once, or once libcurl
// has returned when it is inside one of its callbacks.
void releaseTransfer(HttpTransfer &transfer);

struct HttpReply::Private
{
    QString address;
    // Set while the request is under way; the channel clears it when the
    // request ends or the channel goes away.
    HttpTransfer *transfer = nullptr;
    bool finished = false;
    bool aborted = false;
    std::optional<HttpError> error;
    int status = 0;
    QByteArray body;
    QByteArray charset;
    qint64 startOffset = 0;
    qint64 received = 0;
    QByteArray retryAfter;
    QByteArray contentType;
    QByteArray etag;
    QByteArray lastModified;
    qint64 rangeTotal = -1;
    QString redirectAddress;
};
