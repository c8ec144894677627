#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// An HTTP proxy for tests: a thread on 127.0.0.1, at a port of the system's
// choosing, that answers CONNECT host:port with 200 and then pipes the bytes
// both ways until either side closes. With credentials set it answers 407
// to a CONNECT without the matching "Proxy-Authorization: Basic". It answers
// every other method 405. It serves until it is destroyed.
class ConnectProxy final
{
public:
    ConnectProxy();
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy &) = delete;
    ConnectProxy &operator=(const ConnectProxy &) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>", as a proxy variable names it.
    QString address() const;

    void requireCredentials(const QString &user, const QString &password);

    // The targets of the CONNECT requests that it tunnelled ("host:port").
    QList<QByteArray> tunnels() const;
    // Every request head it received, as sent.
    QList<QByteArray> heads() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
