#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QIODevice;
class Throttle;

// One blocking HTTPS client: its own connection, its own in-memory cookies,
// a user agent and an Accept header. Requests run on the calling thread.
class HttpChannel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpChannel)

public:
    explicit HttpChannel(QString accept, QObject *parent = nullptr);
    ~HttpChannel() override;

    void setUserAgent(const QString &userAgent);
    QString userAgent() const;
    QString accept() const;

    // The throttle that paces this channel's transfers, or none.
    void setIntercept(Throttle *throttle);
    Throttle *intercept() const;

    // Text form: the body decoded by its declared charset (UTF-8 when none).
    QString Get(const QString &address);
    // Stream form: the body written into destination as it arrives.
    // Both forms throw HttpError when the request fails, and raise
    // disconnected() first when the failure broke a body that had begun.
    void Get(const QString &address, QIODevice &destination);

    // Callable from a work() handler: ends the transfer, emits disconnected(),
    // and the running Get returns normally with what was received so far.
    void Disconnect();

    // Limits that turn a silent server into a failed request: the time to
    // make the connection (TLS handshake included) and the longest stretch
    // without a byte from the server once it is made.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle);

    // Trusts the certificates of a PEM file besides the system's roots, for
    // this channel alone. Tests use it for the local server's CA.
    void addCaFile(const QString &path);

signals:
    // Once before the body, with its Content-Length or 0 when none is given.
    void workBegin(qint64 announcedSize);
    // After each block is written, with the body's running byte total.
    void work(qint64 bytesSoFar);
    void disconnected();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
