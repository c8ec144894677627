#include "service/ServiceRequests.h"

#include "service/ServiceAddresses.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void appendEscapedBytes(QString &out, const QByteArray &utf8)
{
    for (const char c : utf8) {
        // char may be signed: without the cast a byte such as 0xC3 would be negative and index
        // outside HexDigits. As 195 it gives 12 and 3, hence "%C3".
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

namespace {

// The forms of the web host's addresses, each with the scheme and host
// that the resolve request is given instead. People type the host without a
// scheme as often as with one; such an address is the secure one.
QList<QPair<QString, QString>> webAddressForms(const ServiceAddresses &hosts)
{
    QList<QPair<QString, QString>> forms;
    for (const QString &scheme : {u"https://"_s, u"http://"_s, QString()}) {
        const QString canonical = (scheme.isEmpty() ? u"https://"_s : scheme) + hosts.webHost + u'/';
        for (const QString &prefix : {QString(), u"www."_s, u"m."_s})
            forms.append({scheme + prefix + hosts.webHost + u'/', canonical});
    }
    return forms;
}

bool isShareLink(const ServiceAddresses &hosts, const QString &tidied)
{
    return tidied.startsWith(u"https://"_s + hosts.shareHost + u'/')
        || tidied.startsWith(u"http://"_s + hosts.shareHost + u'/');
}

} // namespace

QString TidyPastedAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype fragment = trimmed.indexOf(u'#');
    return fragment < 0 ? trimmed : trimmed.left(fragment);
}

bool IsServiceWebAddress(const ServiceAddresses &hosts, const QString &text)
{
    const QString tidied = TidyPastedAddress(text);
    const auto forms = webAddressForms(hosts);
    return isShareLink(hosts, tidied)
        || std::any_of(forms.begin(), forms.end(), [&](const auto &form) { return tidied.startsWith(form.first); });
}

QString EncodeQueryValue(const QString &text)
{
    QString out;
    // Works on UTF-8 bytes, so a letter outside ASCII becomes several escapes: "é" is C3 A9 and
    // gives "%C3%A9". A space becomes "%20", never "+".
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
    // Expects a transcoding address without a query of its own, since the client ID is added
    // behind a new "?".
    return transcodingAddress + u"?client_id="_s + clientId;
}

QString TracksByIdRequestAddress(const ServiceAddresses &hosts, const QStringList &ids, const QString &clientId)
{
    // The commas between the ids are encoded as well: 12 and 34 travel as "12%2C34". Keeping the
    // list within PlaylistBatchSize is left to the caller.
    return u"https://"_s + hosts.apiV2Host + u"/tracks?ids="_s + EncodeQueryValue(ids.join(u',')) + u"&client_id="_s
        + clientId;
}

QString UserTracksRequestAddress(const ServiceAddresses &hosts, const QString &userId, const QString &clientId,
                                 int offset)
{
    return u"https://"_s + hosts.apiV2Host + u"/users/"_s + EncodeQueryValue(userId) + u"/tracks?client_id="_s
        + clientId + u"&limit=200&offset="_s + QString::number(offset);
}

QString UserLikesRequestAddress(const ServiceAddresses &hosts, const QString &userId, const QString &clientId)
{
    return u"https://"_s + hosts.apiV2Host + u"/users/"_s + EncodeQueryValue(userId) + u"/likes?client_id="_s + clientId
        + u"&limit=200&offset=0"_s;
}

QString NextPageRequestAddress(const ServiceAddresses &hosts, const QString &nextHref, const QString &clientId)
{
    // The slash after the host is part of the test: without it a longer host name with the same
    // beginning would pass and be sent the client ID.
    if (!nextHref.startsWith(u"https://"_s + hosts.apiV2Host + u'/'))
        return {};
    // The service leaves its client ID out of the addresses it hands on, or
    // names the one it was sent, which may have been replaced since.
    const qsizetype query = nextHref.indexOf(u'?');
    QStringList parameters;
    if (query >= 0) {
        for (const QString &parameter : nextHref.mid(query + 1).split(u'&', Qt::SkipEmptyParts)) {
            // Both "client_id=x" and a bare "client_id" are dropped, but a longer name such as
            // "client_id2" stays. The rest is copied still encoded, so nothing is escaped twice.
            if (!parameter.startsWith(u"client_id="_s) && parameter != u"client_id"_s)
                parameters << parameter;
        }
    }
    parameters << u"client_id="_s + clientId;
    // With the new ID "abc", "?client_id=old&offset=200" becomes "?offset=200&client_id=abc"; an
    // address without a query gets just "?client_id=abc".
    return (query >= 0 ? nextHref.left(query) : nextHref) + u'?' + parameters.join(u'&');
}

PastedWebAddress ClassifyWebAddress(const ServiceAddresses &hosts, const QString &pasted)
{
    const QString tidied = TidyPastedAddress(pasted);
    QString prefix;
    QString address;
    for (const auto &[form, canonical] : webAddressForms(hosts)) {
        if (prefix.isEmpty() && tidied.startsWith(form)) {
            prefix = canonical;
            address = canonical + tidied.mid(form.size());
        }
    }
    if (prefix.isEmpty()) {
        return {isShareLink(hosts, tidied) ? PastedWebAddress::Kind::ShareLink : PastedWebAddress::Kind::Resource,
                tidied};
    }
    QStringView path = QStringView(address).mid(prefix.size());
    // Only the path decides the kind: "ann/tracks?x=1" is cut to "ann/tracks", which has two
    // segments.
    path = path.left(std::find(path.begin(), path.end(), u'?') - path.begin());
    const QStringList segments = path.toString().split(u'/', Qt::SkipEmptyParts);
    // One segment is a profile, and three or more name something below a page, as
    // "ann/sets/summer" does. Only a pair can be one of the profile's own pages.
    if (segments.size() != 2)
        return {PastedWebAddress::Kind::Resource, address};
    // The web host keeps these names for a profile's own pages, so no track
    // is ever called so.
    const QString page = segments[1].toLower();
    if (page == u"tracks"_s)
        return {PastedWebAddress::Kind::Resource, prefix + segments[0]};
    if (page == u"likes"_s)
        return {PastedWebAddress::Kind::ProfileLikes, prefix + segments[0]};
    static const QStringList profileLists = {u"reposts"_s,   u"sets"_s,     u"albums"_s,        u"followers"_s,
                                             u"following"_s, u"comments"_s, u"popular-tracks"_s};
    if (profileLists.contains(page))
        return {PastedWebAddress::Kind::ProfileList, address};
    return {PastedWebAddress::Kind::Resource, address};
}
