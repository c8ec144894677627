#pragma once

#include <QLatin1String>
#include <QString>

struct ServiceAddresses;

// Accept headers of the channels: the API and audio channels ask for JSON
// first, the artwork channel sends what a browser sends for a page.
inline constexpr QLatin1String JsonAccept{"application/json, text/javascript, */*; q=0.1"};
inline constexpr QLatin1String BrowserAccept{"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"};

// The beginnings by which a pasted text is recognised as a track's web address.
QString WebAddressPrefixHttps(const ServiceAddresses &hosts);
QString WebAddressPrefixHttp(const ServiceAddresses &hosts);

// Free text as a q= value: UTF-8 bytes, unreserved ASCII kept, all else %XX.
QString EncodeQueryValue(const QString &text);
// A pasted web address as the resolve request's permalink_url value: the
// whole text encoded as one query value.
QString EncodeTrackAddress(const QString &address);

// The service requests. Texts are encoded here; the client ID goes in as stored.
QString ResolveRequestAddress(const ServiceAddresses &hosts, const QString &address, const QString &clientId);
QString SearchPageRequestAddress(const ServiceAddresses &hosts, const QString &query, const QString &clientId,
                                 int offset);
QString SuggestionRequestAddress(const ServiceAddresses &hosts, const QString &text, const QString &clientId);
QString StreamAddressRequestAddress(const QString &transcodingAddress, const QString &clientId);
