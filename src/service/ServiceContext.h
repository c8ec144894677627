#pragma once

#include "service/DefaultUserAgent.h"
#include "service/RetryPolicy.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceCall.h"
#include "service/Throttle.h"

#include <QObject>
#include <QString>

class ClientIdRecovery;
class HttpChannel;

// What the window's controllers share about the service: its addresses, the
// three channels, the download channel's throttle, the client ID and the
// user agent. main() makes it before the window, which it outlives.
class ServiceContext final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceContext)

public:
    explicit ServiceContext(ServiceAddresses addresses = ServiceAddresses::builtIn(), QObject *parent = nullptr);
    ~ServiceContext() override;

    const ServiceAddresses &addresses() const { return m_addresses; }

    // Search, suggestions, imports and stream addresses.
    HttpChannel &httpSearch() const { return *m_httpSearch; }
    // Artwork.
    HttpChannel &imageHTTP() const { return *m_imageHTTP; }
    // Audio.
    HttpChannel &httpDownload() const { return *m_httpDownload; }
    // Audio listened to in the window: its own connections, never throttled,
    // so that listening and downloading leave each other alone.
    HttpChannel &httpListen() const { return *m_httpListen; }

    Throttle &throttle() { return m_throttle; }
    const Throttle &throttle() const { return m_throttle; }
    // Whether the throttle limits the download channel.
    bool throttlesDownload() const { return m_throttlesDownload; }
    void setThrottlesDownload(bool on);

    QString clientId() const { return m_clientId; }
    void setClientId(const QString &clientId) { m_clientId = clientId; }

    QString userAgent() const { return m_userAgent; }
    void setUserAgent(const QString &userAgent);

    // When requests refused with 429 are sent again; tests shorten the waits.
    const RetryPolicy &retryPolicy() const { return m_retryPolicy; }
    void setRetryPolicy(const RetryPolicy &policy) { m_retryPolicy = policy; }
    ClientIdRecovery &clientIdRecovery() const { return *m_clientIdRecovery; }
    // What a service request that carries the client ID (or, with
    // carriesClientId false, one that does not) needs to be retried.
    ServiceCallSupport callSupport(bool carriesClientId = true) const;

signals:
    // The web app named a new client ID, which is in use from now on: the
    // old one was refused, so it is stored at once.
    void clientIdRecovered(const QString &clientId);

private:
    ServiceAddresses m_addresses;
    Throttle m_throttle;
    HttpChannel *m_httpSearch = nullptr;
    HttpChannel *m_imageHTTP = nullptr;
    HttpChannel *m_httpDownload = nullptr;
    HttpChannel *m_httpListen = nullptr;
    bool m_throttlesDownload = false;
    QString m_clientId;
    QString m_userAgent = DefaultUserAgent.toString();
    RetryPolicy m_retryPolicy;
    ClientIdRecovery *m_clientIdRecovery = nullptr;
};
