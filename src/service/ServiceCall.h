#pragma once

#include "service/BodyLimit.h"
#include "service/RetryPolicy.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class ClientIdRecovery;
class HttpChannel;
class HttpReply;

// What a service request needs around it to weather the service's moods.
struct ServiceCallSupport
{
    // The client ID to send now; empty function: the request carries none.
    std::function<QString()> clientId;
    RetryPolicy retry;
    // Reads the current client ID when the one sent is refused; none: the
    // refusal stands.
    ClientIdRecovery *recovery = nullptr;
    // The most that the answer may bring (BodyLimit.h).
    qint64 bodyLimit = BodyLimit::Json;
};

// One request to the service that outlasts the service's passing refusals.
// A 429 Too Many Requests is sent again after the server's Retry-After (or
// the policy's wait) up to the policy's number of times; a 401 or 403 to a
// request that carries the client ID is sent once more with a current one,
// read from the web app when no other request has already done so. The
// waits are timers: nothing blocks. finished() comes once, after the last
// answer; deleting the call drops it.
class ServiceCall final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceCall)

public:
    // The request's address with a client ID in it (ignored by a request
    // that carries none).
    using Address = std::function<QString(const QString &clientId)>;

    ServiceCall(HttpChannel &channel, Address address, ServiceCallSupport support, QObject *parent = nullptr);
    ~ServiceCall() override;

    // The last answer: valid once finished() was emitted.
    const HttpReply &reply() const { return *m_reply; }

signals:
    void finished();

private:
    void send();
    void answered();

    HttpChannel &m_channel;
    Address m_address;
    ServiceCallSupport m_support;
    QString m_sentClientId;
    std::unique_ptr<HttpReply> m_reply;
    QTimer m_wait;
    int m_retries = 0;
    bool m_clientIdRenewed = false;
};
