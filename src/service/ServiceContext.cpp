/*
 * Builds the three channels and the client ID recovery, and keeps them in step with the
 * preferences. A change in the preferences arrives in follow(), which passes it on to the channels
 * or the throttle, while the getters read the preferences anew at each call. A recovered client ID
 * is stored there too, so the context keeps no copy of its own. Teardown has a set order because
 * the parts refer to one another.
 */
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
    if (!m_addresses.extraCaFile.isEmpty()) {
        for (HttpChannel *channel : {m_httpSearch, m_imageHTTP, m_httpDownload})
            channel->addCaFile(m_addresses.extraCaFile);
    }
    // The web app's page and scripts are what a browser asks for.
    m_clientIdRecovery = new ClientIdRecovery(
        *m_imageHTTP, m_addresses,
        [this](const QString &clientId) {
            m_preferences->setClientId(clientId);
            emit clientIdRecovered(clientId);
        },
        this);
    connect(m_preferences, &Preferences::changed, this, &ServiceContext::follow);
    // The connection reports later changes only, so the starting values are applied here, once the
    // channels that follow() writes to exist.
    for (const Preferences::Key key :
         {Preferences::Key::Useragent, Preferences::Key::ThrottleDownload, Preferences::Key::ThrottleSpeed})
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
    // It goes first because it was given a reference to the image channel deleted below.
    delete m_clientIdRecovery;
    delete m_httpDownload;
    delete m_imageHTTP;
    delete m_httpSearch;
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
        for (HttpChannel *channel : {m_imageHTTP, m_httpSearch, m_httpDownload})
            channel->setUserAgent(m_preferences->userAgent());
        break;
    case Preferences::Key::ThrottleDownload:
        m_httpDownload->setIntercept(m_preferences->throttleDownload() ? &m_throttle : nullptr);
        break;
    case Preferences::Key::ThrottleSpeed:
        m_throttle.setBitsPerSecond(static_cast<quint32>(ThrottleStepBits(m_preferences->throttleSpeed())));
        break;
    default: break;
    }
}
