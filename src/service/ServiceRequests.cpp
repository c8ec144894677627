#include "service/ServiceRequests.h"

#include "service/ServiceAddresses.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void appendEscapedBytes(QString &out, const QByteArray &utf8)
{
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        out += u'%';
        out += QLatin1Char(HexDigits[byte >> 4]);
        out += QLatin1Char(HexDigits[byte & 0x0F]);
    }
}

} // namespace

QString WebAddressPrefixHttps(const ServiceAddresses &hosts)
{
    return u"https://"_s + hosts.webHost + u'/';
}

QString WebAddressPrefixHttp(const ServiceAddresses &hosts)
{
    return u"http://"_s + hosts.webHost + u'/';
}

QString EncodeQueryValue(const QString &text)
{
    QString out;
    for (const char c : text.toUtf8()) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_';
        if (unreserved)
            out += QLatin1Char(c);
        else
            appendEscapedBytes(out, QByteArray(1, c));
    }
    return out;
}

QString EncodeTrackAddress(const QString &address)
{
    // The address travels as one query value, so that the service decodes
    // exactly the pasted text: its own "&", "+" and escapes stay part of
    // the address instead of becoming parameters of the resolve request.
    return EncodeQueryValue(address);
}

QString ResolveRequestAddress(const ServiceAddresses &hosts, const QString &address, const QString &clientId)
{
    return u"https://"_s + hosts.mobileApiHost + u"/resolve?permalink_url="_s + EncodeTrackAddress(address)
        + u"&client_id="_s + clientId + u"&format=json"_s;
}

QString SearchPageRequestAddress(const ServiceAddresses &hosts, const QString &query, const QString &clientId,
                                 int offset)
{
    return u"https://"_s + hosts.apiV2Host + u"/search/tracks?q="_s + EncodeQueryValue(query) + u"&client_id="_s
        + clientId + u"&limit=200&offset="_s + QString::number(offset);
}

QString SuggestionRequestAddress(const ServiceAddresses &hosts, const QString &text, const QString &clientId)
{
    return u"https://"_s + hosts.apiV2Host + u"/search/queries?q="_s + EncodeQueryValue(text) + u"&client_id="_s
        + clientId + u"&limit=10&offset=0"_s;
}

QString StreamAddressRequestAddress(const QString &transcodingAddress, const QString &clientId)
{
    return transcodingAddress + u"?client_id="_s + clientId;
}
