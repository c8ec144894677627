#include "service/ServiceContext.h"

#include <utility>

#include "service/ClientIdRecovery.h"
#include "service/HttpChannel.h"
#include "service/ServiceRequests.h"
#include "settings/SettingsStore.h"

using namespace Qt::StringLiterals;

ServiceContext::ServiceContext(ServiceAddresses addresses, QObject *parent)
    : ServiceContext(std::move(addresses), *new Preferences, parent)
{
    // The delegated constructor has finished by now, so the context can take the new preferences
    // as its child; QObject's destructor deletes them after the destructor below has run.
    m_preferences->setParent(this);
}

ServiceContext::ServiceContext(ServiceAddresses addresses, Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_addresses(std::move(addresses))
    , m_preferences(&preferences)
{
    m_httpSearch = new HttpChannel(JsonAccept, this);
    m_httpSearch->setObjectName(u"httpSearch"_s);
    m_imageHTTP = new HttpChannel(BrowserAccept, this);
    m_imageHTTP->setObjectName(u"imageHTTP"_s);
    m_httpDownload = new HttpChannel(JsonAccept, this);
    m_httpDownload->setObjectName(u"httpDownload"_s);
    m_httpListen = new HttpChannel(JsonAccept, this);
    m_httpListen->setObjectName(u"httpListen"_s);
    for (HttpChannel *channel : {m_httpSearch, m_imageHTTP, m_httpDownload, m_httpListen}) {
        if (!m_addresses.extraCaFile.isEmpty())
            channel->addCaFile(m_addresses.extraCaFile);
        channel->setClientIdHosts(m_addresses.apiHosts());
    }
    // The service's JSON compresses some ten times; audio and artwork are
    // compressed already, and a body written as it came must be the file.
    m_httpSearch->setEncoding(HttpChannel::Encoding::Compressed);
    // The web app's page and scripts are what a browser asks for.
    m_clientIdRecovery = new ClientIdRecovery(
        *m_imageHTTP, m_addresses,
        [this](const QString &clientId) {
            m_preferences->setClientId(clientId);
            emit clientIdRecovered(clientId);
        },
        this);
    connect(m_preferences, &Preferences::changed, this, &ServiceContext::follow);
    for (const Preferences::Key key : {Preferences::Key::Useragent, Preferences::Key::ThrottleDownload,
                                       Preferences::Key::ThrottleSpeed, Preferences::Key::ProxyMode})
        follow(key);
}

ServiceCallSupport ServiceContext::callSupport(bool carriesClientId) const
{
    ServiceCallSupport support;
    support.retry = m_retryPolicy;
    if (carriesClientId) {
        // A function, not a value: a request sent again asks once more and picks up an ID replaced
        // in the meantime. It captures the context, which must outlive the support.
        support.clientId = [this] { return clientId(); };
        support.recovery = m_clientIdRecovery;
    }
    return support;
}

// The channels abort their requests before the throttle that one of them
// may use goes.
ServiceContext::~ServiceContext()
{
    delete m_clientIdRecovery;
    delete m_httpListen;
    delete m_httpDownload;
    delete m_imageHTTP;
    delete m_httpSearch;
}

HttpProxy ServiceContext::proxyOf(const Preferences &preferences)
{
    HttpProxy proxy;
    proxy.mode = preferences.proxyMode();
    // A manual proxy without a host is no proxy at all: the requests would
    // fail as if the network were down.
    if (proxy.mode == ProxyMode::Manual && preferences.proxyHost().isEmpty())
        proxy.mode = ProxyMode::None;
    if (proxy.mode == ProxyMode::Manual) {
        proxy.host = preferences.proxyHost();
        proxy.port = preferences.proxyPort();
        proxy.user = preferences.proxyUser();
        proxy.password = preferences.proxyPassword();
    }
    return proxy;
}

bool ServiceContext::throttlesDownload() const
{
    return m_preferences->throttleDownload();
}

QString ServiceContext::clientId() const
{
    return m_preferences->clientId();
}

QString ServiceContext::userAgent() const
{
    return m_preferences->userAgent();
}

void ServiceContext::follow(Preferences::Key key)
{
    switch (key) {
    case Preferences::Key::Useragent:
        for (HttpChannel *channel : {m_imageHTTP, m_httpSearch, m_httpDownload, m_httpListen})
            channel->setUserAgent(m_preferences->userAgent());
        break;
    case Preferences::Key::ThrottleDownload:
        m_httpDownload->setIntercept(m_preferences->throttleDownload() ? &m_throttle : nullptr);
        break;
    case Preferences::Key::ThrottleSpeed:
        m_throttle.setBitsPerSecond(static_cast<quint32>(ThrottleStepBits(m_preferences->throttleSpeed())));
        break;
    case Preferences::Key::ProxyMode:
    case Preferences::Key::ProxyHost:
    case Preferences::Key::ProxyPort:
    case Preferences::Key::ProxyUser:
    case Preferences::Key::ProxyPassword: {
        const HttpProxy proxy = proxyOf(*m_preferences);
        for (HttpChannel *channel : {m_imageHTTP, m_httpSearch, m_httpDownload, m_httpListen})
            channel->setProxy(proxy);
        break;
    }
    default: break;
    }
}
