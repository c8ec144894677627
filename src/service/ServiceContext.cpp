#include "service/ServiceContext.h"

#include <utility>

#include "service/ClientIdRecovery.h"
#include "service/HttpChannel.h"
#include "service/ServiceRequests.h"

using namespace Qt::StringLiterals;

ServiceContext::ServiceContext(ServiceAddresses addresses, QObject *parent)
    : QObject(parent)
    , m_addresses(std::move(addresses))
{
    m_httpSearch = new HttpChannel(JsonAccept, this);
    m_httpSearch->setObjectName(u"httpSearch"_s);
    m_imageHTTP = new HttpChannel(BrowserAccept, this);
    m_imageHTTP->setObjectName(u"imageHTTP"_s);
    m_httpDownload = new HttpChannel(JsonAccept, this);
    m_httpDownload->setObjectName(u"httpDownload"_s);
    m_httpListen = new HttpChannel(JsonAccept, this);
    m_httpListen->setObjectName(u"httpListen"_s);
    if (!m_addresses.extraCaFile.isEmpty()) {
        for (HttpChannel *channel : {m_httpSearch, m_imageHTTP, m_httpDownload, m_httpListen})
            channel->addCaFile(m_addresses.extraCaFile);
    }
    // The web app's page and scripts are what a browser asks for.
    m_clientIdRecovery = new ClientIdRecovery(
        *m_imageHTTP, m_addresses,
        [this](const QString &clientId) {
            m_clientId = clientId;
            emit clientIdRecovered(clientId);
        },
        this);
}

ServiceCallSupport ServiceContext::callSupport(bool carriesClientId) const
{
    ServiceCallSupport support;
    support.retry = m_retryPolicy;
    if (carriesClientId) {
        support.clientId = [this] { return m_clientId; };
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

void ServiceContext::setThrottlesDownload(bool on)
{
    m_throttlesDownload = on;
    m_httpDownload->setIntercept(on ? &m_throttle : nullptr);
}

void ServiceContext::setUserAgent(const QString &userAgent)
{
    m_userAgent = userAgent;
    m_imageHTTP->setUserAgent(userAgent);
    m_httpSearch->setUserAgent(userAgent);
    m_httpDownload->setUserAgent(userAgent);
    m_httpListen->setUserAgent(userAgent);
}
