#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

struct ServiceAddresses;

// Accept headers of the channels: the API and audio channels ask for JSON
// first, the artwork channel sends what a browser sends for a page.
inline constexpr QLatin1String JsonAccept{"application/json, text/javascript, */*; q=0.1"};
inline constexpr QLatin1String BrowserAccept{"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"};

// The beginnings by which a pasted text is recognised as a track's web address.
QString WebAddressPrefixHttps(const ServiceAddresses &hosts);
QString WebAddressPrefixHttp(const ServiceAddresses &hosts);

// A pasted text without the blanks and line breaks around it and without its
// fragment: "#t=1:23" of a share link names a moment, not another resource.
QString TidyPastedAddress(const QString &text);
// Whether a pasted text (tidied or not) is an address of the web host, in
// any of its forms (www., m.), or a short share link.
bool IsServiceWebAddress(const ServiceAddresses &hosts, const QString &text);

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
// Full track objects for the bare ids of a playlist; the service takes at
// most PlaylistBatchSize ids a request.
inline constexpr int PlaylistBatchSize = 50;
QString TracksByIdRequestAddress(const ServiceAddresses &hosts, const QStringList &ids, const QString &clientId);
// A page of a user's tracks, newest first.
QString UserTracksRequestAddress(const ServiceAddresses &hosts, const QString &userId, const QString &clientId,
                                 int offset);
// The first page of the tracks and playlists a user liked, newest like first.
QString UserLikesRequestAddress(const ServiceAddresses &hosts, const QString &userId, const QString &clientId);
// The address of a "next_href" to ask for with this client ID, or empty text
// when it does not lead to the API host: the client ID goes nowhere else.
QString NextPageRequestAddress(const ServiceAddresses &hosts, const QString &nextHref, const QString &clientId);

// What a pasted address of the web host asks for.
struct PastedWebAddress
{
    enum class Kind {
        Resource, // a track, a playlist or a profile: resolved as it is
        ProfileList, // a profile's reposts, playlists and the like
        ProfileLikes, // a profile's likes: the profile is resolved, then its likes listed
        ShareLink, // a short share link: resolved where it redirects, once
    };
    Kind kind = Kind::Resource;
    // The address to resolve, tidied and on the web host itself: a profile's
    // track list and its likes are the profile itself. For a share link, the
    // link to follow.
    QString resolve;
};
// The text is tidied first; a text that is no address of the service's is a
// resource to resolve as it stands.
PastedWebAddress ClassifyWebAddress(const ServiceAddresses &hosts, const QString &address);
