/*
 * Returns the hosts and the extra certificate file from macros that the build must define as
 * string literals.
 */
#include "service/ServiceHosts.h"

#include "service/ServiceRequests.h"

QString ApiV2Host()
{
    return QStringLiteral(WAVECRATE_API_V2_HOST);
}

QString MobileApiHost()
{
    return QStringLiteral(WAVECRATE_MOBILE_API_HOST);
}

QString WebHost()
{
    return QStringLiteral(WAVECRATE_WEB_HOST);
}

const char *BuiltInExtraCaFile()
{
    return WAVECRATE_EXTRA_CA_FILE;
}
