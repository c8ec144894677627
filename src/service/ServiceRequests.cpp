#include "service/ServiceRequests.h"

#include "service/ServiceAddresses.h"

#include <QByteArray>
#include <QStringView>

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

bool needsEscapeInAddress(char32_t c, bool keepPlus)
{
    // DEL is a control character too: a raw one in the request line is
    // refused by servers, or changes what they read.
    if (c <= 32 || c >= 127)
        return true;
    if (c == U'+')
        return !keepPlus;
    constexpr QStringView unsafe = u"*<>#%\"{}|\\^[]`";
    return unsafe.contains(QChar(static_cast<char16_t>(c)));
}

// Walks by code point so that a character outside the BMP is escaped as its
// four UTF-8 bytes rather than as two stray surrogates.
QString encodeAddressPart(QStringView part, bool keepPlus)
{
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        qsizetype length = 1;
        char32_t c = part[i].unicode();
        if (part[i].isHighSurrogate() && i + 1 < part.size() && part[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(part[i], part[i + 1]);
            length = 2;
        }
        const QStringView character = part.mid(i, length);
        if (needsEscapeInAddress(c, keepPlus))
            appendEscapedBytes(out, character.toUtf8());
        else
            out += character;
        i += length - 1;
    }
    return out;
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
    const qsizetype schemeEnd = address.indexOf(u"://"_s);
    if (schemeEnd < 0)
        return address;
    const QString scheme = address.left(schemeEnd);
    QString rest = address.mid(schemeEnd + 3);

    qsizetype queryOrFragment = 0;
    while (queryOrFragment < rest.size() && rest[queryOrFragment] != u'?' && rest[queryOrFragment] != u'#')
        ++queryOrFragment;
    for (qsizetype i = 0; i < queryOrFragment; ++i) {
        if (rest[i] == u'\\')
            rest[i] = u'/';
    }

    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest.truncate(hash);
    QString query;
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        query = rest.mid(question + 1);
        rest.truncate(question);
    }

    const qsizetype pathStart = rest.indexOf(u'/');
    QString authority = pathStart < 0 ? rest : rest.left(pathStart);
    const QString pathAndFile = pathStart < 0 ? QString() : rest.mid(pathStart);

    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    QString host = authority;
    QString port;
    const qsizetype hostEnd = authority.startsWith(u'[') ? authority.indexOf(u']') + 1 : 0;
    if (const qsizetype colon = authority.indexOf(u':', hostEnd); colon >= 0) {
        host = authority.left(colon);
        port = authority.mid(colon + 1);
    }
    const QString lowerScheme = scheme.toLower();
    const bool defaultPort =
        (lowerScheme == u"http"_s && port == u"80"_s) || (lowerScheme == u"https"_s && port == u"443"_s);

    QString out = scheme + u"://"_s + host;
    if (!port.isEmpty() && !defaultPort)
        out += u':' + port;
    out += encodeAddressPart(pathAndFile, false);
    if (!query.isEmpty())
        out += u'?' + encodeAddressPart(query, true);
    return out;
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
