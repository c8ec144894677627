/*
 * Fills the address set either from build-time macros or from one server given by the caller.
 */
#include "service/ServiceAddresses.h"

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
