#pragma once

#include "service/RetryPolicy.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceCall.h"
#include "service/HttpChannel.h"
#include "service/Throttle.h"
#include "settings/Preferences.h"

#include <QObject>
#include <QString>

class ClientIdRecovery;
class HttpChannel;
class Preferences;

// What the window's controllers share about the service: its addresses, the
// four channels and the download channel's throttle. The client ID, the
// user agent and the throttle's setting are the preferences', which the
// context follows. main() makes it before the window, which it outlives.
class ServiceContext final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceContext)

public:
    // Follows preferences, which must outlive it.
    ServiceContext(ServiceAddresses addresses, Preferences &preferences, QObject *parent = nullptr);
    // With preferences of its own, for a context without a window.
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
    bool throttlesDownload() const;

    Preferences &preferences() const { return *m_preferences; }
    QString clientId() const;
    QString userAgent() const;
    // The proxy that the preferences name, as every channel of a context
    // takes it: a manual proxy without a host is none.
    static HttpProxy proxyOf(const Preferences &preferences);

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
    void follow(Preferences::Key key);

    Preferences *m_preferences = nullptr;
    RetryPolicy m_retryPolicy;
    ClientIdRecovery *m_clientIdRecovery = nullptr;
};
