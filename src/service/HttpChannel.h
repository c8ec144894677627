#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class HttpReply;
class QIODevice;
class Throttle;

// One HTTPS client: its own connections, its own in-memory cookies, a user
// agent and an Accept header. Requests run on the event loop of the thread
// that owns the channel (libcurl's multi interface driven by socket notifiers
// and a timer), so none of them blocks that thread; several may run at once.
class HttpChannel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpChannel)

public:
    explicit HttpChannel(QString accept, QObject *parent = nullptr);
    // Aborts the requests still under way; their replies emit nothing more.
    ~HttpChannel() override;

    void setUserAgent(const QString &userAgent);
    QString userAgent() const;
    QString accept() const;

    // The throttle that limits this channel's receiving rate, or none. A
    // change of the throttle's rate, or of this choice, reaches the
    // transfers under way as well as later ones.
    void setIntercept(Throttle *throttle);
    Throttle *intercept() const;

    // Memory form: the body collects in the reply (HttpReply::body, text).
    // A body that announces or brings more than bodyLimit bytes (see
    // BodyLimit.h) fails the request and stops the transfer at once.
    [[nodiscard]] std::unique_ptr<HttpReply> get(const QString &address, qint64 bodyLimit);
    // Stream form: the body is written into destination as it arrives. With
    // resumeFrom above 0 the request asks for the bytes from that offset on;
    // a server that sends the whole body instead has the destination emptied
    // first (it must then be a QFileDevice or support seek(0)). A resuming
    // request with ifRange (an ETag or Last-Modified the first answer gave)
    // carries it as If-Range: a server whose resource changed since then
    // sends the whole new body. The destination must outlive the reply.
    [[nodiscard]] std::unique_ptr<HttpReply> get(const QString &address, QIODevice &destination, qint64 resumeFrom = 0,
                                                 const QByteArray &ifRange = {});

    // Limits that turn a silent server into a failed request: the time to
    // make the connection (TLS handshake included) and the longest stretch
    // without a byte from the server once it is made. Time that the throttle
    // holds a transfer back is not silence.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle);

    // Trusts the certificates of a PEM file besides the system's roots, for
    // this channel alone. Tests use it for the local server's CA.
    void addCaFile(const QString &path);

private:
    friend class HttpReply;
    friend struct HttpTransfer;
    struct Private;
    std::unique_ptr<Private> d;
};
