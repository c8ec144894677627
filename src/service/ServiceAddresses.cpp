#include "service/ServiceAddresses.h"

#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

ServiceAddresses ServiceAddresses::builtIn()
{
    // The values are positional and all QString: a swapped pair would still compile, so keep the
    // order of the struct's fields.
    return {QStringLiteral(WAVECRATE_API_V2_HOST), QStringLiteral(WAVECRATE_MOBILE_API_HOST),
            QStringLiteral(WAVECRATE_WEB_HOST),    QStringLiteral(WAVECRATE_EXTRA_CA_FILE),
            QStringLiteral(WAVECRATE_ASSET_HOST),  QStringLiteral(WAVECRATE_SHARE_HOST)};
}

ServiceAddresses ServiceAddresses::singleHost(const QString &hostAndPort, const QString &extraCaFile)
{
    return {hostAndPort, hostAndPort, hostAndPort, extraCaFile, hostAndPort, hostAndPort};
}

bool ServiceAddresses::isApiAddress(const QString &address) const
{
    return IsHttpsAddressOn(address, apiHosts());
}

bool IsHttpsAddressOn(const QString &address, const QStringList &hosts)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || !url.userInfo().isEmpty() || url.host().isEmpty())
        return false;
    return std::any_of(hosts.begin(), hosts.end(), [&](const QString &host) {
        const QUrl allowed(u"https://"_s + host);
        return allowed.isValid() && !host.isEmpty() && allowed.host() == url.host()
            && allowed.port(443) == url.port(443);
    });
}
