#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

#include "settings/Settings.h"

class HttpError;
class HttpReply;
class QIODevice;
class Throttle;

// Where a channel's connections go. Manual: an HTTP proxy at host:port, with
// a user and password when user is not empty; the environment's no_proxy
// does not apply to it. System: what the environment names (https_proxy,
// http_proxy, all_proxy, and no_proxy for the hosts to reach directly).
struct HttpProxy
{
    ProxyMode mode = ProxyMode::None;
    QString host;
    int port = 0;
    QString user;
    QString password;

    bool operator==(const HttpProxy &) const = default;
};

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

    // A reply that fails at once, on the event loop, without a request: for
    // an address that may not be asked for.
    [[nodiscard]] std::unique_ptr<HttpReply> refuse(const QString &address, const HttpError &error);

    // Limits that turn a silent or crawling server into a failed request
    // (HttpError::Kind::Timeout): the time to make the connection (TLS
    // handshake included), and the stall rule: once connected, a transfer
    // that receives fewer than leastBytesPerSecond on average over a whole
    // window (headers and body alike, silence included) has stalled. Time
    // that the throttle holds a transfer back starts the window anew: the
    // throttle's lowest rate is far above the least one.
    static constexpr std::chrono::milliseconds DefaultConnectTimeout{30000};
    static constexpr std::chrono::milliseconds DefaultStallWindow{30000};
    static constexpr qint64 DefaultLeastBytesPerSecond = 1000;
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stallWindow);
    void setStallRule(std::chrono::milliseconds window, qint64 leastBytesPerSecond);

    // Compressed: the replies are asked for gzip or deflate and decoded, the
    // body limit applying to the decoded body, and a body that decodes to
    // far more than it sent (BodyLimit::DecodedRatio) fails as TooLarge.
    // Identity (the default): no encoding is asked for, and a reply that
    // comes encoded all the same fails as HttpError::Kind::Encoding, before
    // any of its body reaches the destination.
    enum class Encoding { Identity, Compressed };
    void setEncoding(Encoding encoding);
    Encoding encoding() const;

    // The hosts (host[:port], see IsHttpsAddressOn) that an address naming
    // client_id anywhere may go to, over HTTPS: a request for any other
    // fails at once (HttpError::Kind::Address) and is never sent. Empty, the
    // default, checks nothing; the service context names the API hosts.
    void setClientIdHosts(const QStringList &hosts);

    // For the requests sent from now on. None by default: the environment's
    // proxy variables are ignored. The password never appears in an error.
    void setProxy(const HttpProxy &proxy);
    HttpProxy proxy() const;

    // Trusts the certificates of a PEM file besides the system's roots, for
    // this channel alone. Tests use it for the local server's CA.
    void addCaFile(const QString &path);

private:
    friend class HttpReply;
    friend struct HttpTransfer;
    struct Private;
    std::unique_ptr<Private> d;
};
