/*
 * Finds a usable client ID by fetching the web host's page, collecting the script links on it and
 * searching one script after another until one holds an ID. The chain runs on reply signals: each
 * handler either requests the next script or goes to end(), which closes the reading and wakes
 * everyone waiting on it. One reading is shared, so callers that arrive while it runs join it
 * instead of starting a second.
 */
#include "service/ClientIdRecovery.h"

#include "service/BodyLimit.h"
#include "service/HttpChannel.h"
#include "service/HttpReply.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QString ClientIdInScript(const QString &script)
{
    // The closing quote must follow the 32nd character, so a value of 31 or 33 does not match and
    // the result is empty.
    static const QRegularExpression pattern(u"client_id:\"([A-Za-z0-9]{32})\""_s);
    return pattern.match(script).captured(1);
}

QStringList WebAppScriptAddresses(const QString &page, const QString &pageAddress, const ServiceAddresses &hosts)
{
    static const QRegularExpression script(u"<script\\b[^>]*\\bsrc\\s*=\\s*[\"']([^\"']+)[\"']"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QUrl base(pageAddress);
    QStringList addresses;
    for (auto match = script.globalMatch(page); match.hasNext();) {
        const QUrl url = base.resolved(QUrl(match.next().captured(1)));
        QString host = url.host();
        // An explicit port counts as part of the host, so host:8443 matches only if the configured
        // host names that port too.
        if (url.port() >= 0)
            host += u':' + QString::number(url.port());
        // Only the service's own hosts: a page that links elsewhere must
        // not make the program fetch, let alone trust, another's script.
        const bool own = host.compare(hosts.webHost, Qt::CaseInsensitive) == 0
            || host.compare(hosts.assetHost, Qt::CaseInsensitive) == 0;
        if (url.scheme() == u"https"_s && own)
            addresses << url.toString(QUrl::FullyEncoded);
    }
    return addresses;
}

ClientIdRecovery::ClientIdRecovery(HttpChannel &channel, ServiceAddresses hosts,
                                   std::function<void(const QString &)> adopt, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_hosts(std::move(hosts))
    , m_adopt(std::move(adopt))
{
}

ClientIdRecovery::~ClientIdRecovery() = default;

bool ClientIdRecovery::recover(QObject *context, const std::function<void(bool found)> &done)
{
    if (!m_reading) {
        // The interval runs from the start of the last reading, not its end; the timer is invalid
        // before the first one, which therefore always goes ahead.
        if (m_lastReading.isValid() && std::chrono::milliseconds(m_lastReading.elapsed()) < m_interval)
            return false;
        m_reading = true;
        m_lastReading.start();
        m_reply = m_channel.get(u"https://"_s + m_hosts.webHost + u'/', BodyLimit::WebApp);
        connect(m_reply.get(), &HttpReply::finished, this, &ClientIdRecovery::pageArrived);
    }
    connect(this, &ClientIdRecovery::ended, context, done, Qt::SingleShotConnection);
    return true;
}

void ClientIdRecovery::pageArrived()
{
    // Taken out of m_reply because readNextScript() may store the next request there while this
    // one is still in use.
    const std::unique_ptr<HttpReply> reply = std::move(m_reply);
    if (reply->error()) {
        end({});
        return;
    }
    m_scripts = WebAppScriptAddresses(reply->text(), reply->address(), m_hosts);
    // The bundle that sets the app up comes last on the page.
    std::reverse(m_scripts.begin(), m_scripts.end());
    readNextScript();
}

void ClientIdRecovery::readNextScript()
{
    if (m_scripts.isEmpty()) {
        end({});
        return;
    }
    m_reply = m_channel.get(m_scripts.takeFirst(), BodyLimit::WebApp);
    connect(m_reply.get(), &HttpReply::finished, this, &ClientIdRecovery::scriptArrived);
}

void ClientIdRecovery::scriptArrived()
{
    const std::unique_ptr<HttpReply> reply = std::move(m_reply);
    // A script that fails to load counts as one without an ID, so the search goes on.
    const QString found = reply->error() ? QString() : ClientIdInScript(reply->text());
    if (found.isEmpty())
        readNextScript();
    else
        end(found);
}

void ClientIdRecovery::end(const QString &found)
{
    m_reading = false;
    m_scripts.clear();
    // Adopted before ended() goes out, so a waiting caller that retries at once already finds the
    // new ID in place.
    if (!found.isEmpty() && m_adopt)
        m_adopt(found);
    emit ended(!found.isEmpty());
}
