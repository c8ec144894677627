#include "catalogue/TrackListing.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <numeric>
#include <utility>

#include "json/JSONErrors.h"
#include "json/TJSON.h"
#include "service/HttpReply.h"
#include "service/ServiceCall.h"
#include "service/ServiceContext.h"
#include "service/ServiceRequests.h"
#include "service/ServiceFailure.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int SearchPageSize = 200;

std::unique_ptr<TJSON> parseObject(const QString &reply)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(reply);
    if (!root || !root->IsObject())
        throw EJSONParseError(u"The reply is not a JSON object."_s);
    return root;
}

std::unique_ptr<TJSON> parseList(const QString &reply)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(reply);
    if (!root || !root->IsList())
        throw EJSONParseError(u"The reply is not a JSON list."_s);
    return root;
}

// The member that must be a list: missing, it fails like any missing
// member; null or an object is an answer of the wrong shape, not an empty
// list.
const TJSONListItems &listMember(const TJSONItems &members, QStringView name)
{
    const TJSON &member = members[name];
    if (!member.IsList())
        throw EJSONParseError(u"The answer's \u201c%1\u201d is not a list."_s.arg(name));
    return member.ListItems();
}

// A member's text, or empty text when it is absent, null or no text: a
// title is only ever shown.
QString textMember(const TJSONItems &members, QStringView name)
{
    if (!members.ContainsKey(name))
        return {};
    const TJSON &member = members[name];
    return member.IsObject() || member.IsList() || member.Value().IsNull() ? QString() : member.AsString();
}

// A playlist's resolve reply gives its first tracks whole and the others as
// bare ids, to be asked for by id.
bool isWholeTrack(const TJSON &entry)
{
    return entry.Items().ContainsKey(u"media");
}

QString idOf(const TJSON &entry)
{
    return entry.Items().ContainsKey(u"id") ? entry.Items()[u"id"].AsString() : QString();
}

// The reply's failure, or the failure of reading its text.
template<typename Read>
std::optional<ListingFailure> readAnswer(const HttpReply &reply, Read read)
{
    if (reply.error())
        return ListingFailure{reply.error(), {}};
    try {
        read(reply.text());
    } catch (const std::exception &error) {
        return ListingFailure{std::nullopt, QString::fromUtf8(error.what())};
    }
    return std::nullopt;
}

} // namespace

QString ListingEndText(ListingEnd end)
{
    switch (end) {
    case ListingEnd::Complete: return {};
    case ListingEnd::LimitReached:
        return QCoreApplication::translate("TrackListing", "The listing stopped at the results limit.");
    case ListingEnd::Stopped: return QCoreApplication::translate("TrackListing", "The listing was stopped.");
    case ListingEnd::PagesRepeat:
        return QCoreApplication::translate("TrackListing",
                                           "The listing stopped: the service named a page again that it had "
                                           "already given.");
    case ListingEnd::NoNewTracks:
        return QCoreApplication::translate("TrackListing",
                                           "The listing stopped: the service gave a page of tracks that were all "
                                           "listed already.");
    case ListingEnd::PageLimit:
        return QCoreApplication::translate("TrackListing", "The listing stopped after %n page(s) of the service's.",
                                           nullptr, MaxListingPages);
    }
    return {};
}

QString ListingFailureText(const ListingFailure &failure)
{
    // A refused or failed request says what the service or the network
    // said; anything else is an answer in a form this program cannot read.
    if (failure.request)
        return ServiceFailureText(*failure.request);
    return QCoreApplication::translate("TrackListing", "The service's answer could not be read: %1")
        .arg(failure.unreadable);
}

int LeftOut::total() const
{
    return std::accumulate(byOffer.begin(), byOffer.end(), 0) + unavailable + unreadable;
}

QStringList LeftOutReasons(const LeftOut &leftOut)
{
    const struct
    {
        int count;
        const char *text;
    } reasons[] = {
        {leftOut.offered(TrackOffer::PreviewOnly), QT_TRANSLATE_N_NOOP("TrackListing", "%n preview(s) only")},
        {leftOut.offered(TrackOffer::Protected), QT_TRANSLATE_N_NOOP("TrackListing", "%n protected")},
        {leftOut.offered(TrackOffer::Blocked), QT_TRANSLATE_N_NOOP("TrackListing", "%n blocked")},
        {leftOut.offered(TrackOffer::NoSavableAudio),
         QT_TRANSLATE_N_NOOP("TrackListing", "%n without audio that can be saved")},
        {leftOut.offered(TrackOffer::ForeignTranscodingHost),
         QT_TRANSLATE_N_NOOP("TrackListing", "%n streamed from a host not the service's")},
        {leftOut.unavailable, QT_TRANSLATE_N_NOOP("TrackListing", "%n unavailable")},
        {leftOut.unreadable, QT_TRANSLATE_N_NOOP("TrackListing", "%n unreadable")},
    };
    QStringList said;
    for (const auto &reason : reasons) {
        if (reason.count > 0)
            said << QCoreApplication::translate("TrackListing", reason.text, nullptr, reason.count);
    }
    return said;
}

TrackListing::TrackListing(ServiceContext &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

TrackListing::~TrackListing() = default;

void TrackListing::send(Address address, void (TrackListing::*arrived)())
{
    m_call = std::make_unique<ServiceCall>(m_service.httpSearch(), std::move(address), m_service.callSupport());
    connect(m_call.get(), &ServiceCall::finished, this, arrived);
}

void TrackListing::sendPage(Address address, Handler handler)
{
    m_handler = handler;
    ++m_run.pages;
    send(std::move(address), &TrackListing::pageArrived);
}

// Each answer is an event of its own: the window answers and paints between
// them, and the tracks of one answer are listed in one go.
void TrackListing::pageArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_call);
    QList<Track> listed;
    bool more = false;
    if (const std::optional<ListingFailure> failure =
            readAnswer(call->reply(), [&](const QString &text) { more = (this->*m_handler)(text, listed); })) {
        fail(*failure);
        return;
    }
    if (!report(listed))
        return;
    if (more)
        next();
    else
        finish();
}

void TrackListing::next()
{
    if (m_run.pages >= m_pageLimit) {
        m_run.leftOut.end = ListingEnd::PageLimit;
        finish();
        return;
    }
    switch (m_run.kind) {
    case Kind::Search: sendSearchPage(); break;
    case Kind::Playlist: continuePlaylist(); break;
    case Kind::Profile: sendProfilePage(); break;
    case Kind::Likes: sendLikesPage(); break;
    }
}

void TrackListing::begin(Kind kind)
{
    abandon();
    m_state = State::Listing;
    m_run.kind = kind;
}

bool TrackListing::announce()
{
    const quint64 run = m_generation;
    emit listingStarted(m_run.kind);
    if (run != m_generation)
        return false;
    emit progress(m_run.done, m_run.maximum);
    return run == m_generation;
}

bool TrackListing::report(const QList<Track> &listed)
{
    const quint64 run = m_generation;
    if (!listed.isEmpty()) {
        emit tracksArrived(listed);
        if (run != m_generation)
            return false;
    }
    emit progress(m_run.done, m_run.maximum);
    return run == m_generation;
}

void TrackListing::end()
{
    m_call.reset();
    m_state = State::Idle;
    ++m_generation;
    m_run.entries.clear();
    m_run.playlist.reset();
}

void TrackListing::finish()
{
    end();
    emit finished(m_run.leftOut);
}

void TrackListing::fail(const ListingFailure &failure)
{
    end();
    emit failed(failure, m_run.listed > 0);
}

void TrackListing::stop()
{
    if (m_state == State::Listing) {
        m_run.leftOut.end = ListingEnd::Stopped;
        finish();
    } else if (m_state == State::Resolving)
        abandon();
}

void TrackListing::abandon()
{
    end();
    m_run = Run{};
    m_resolvingLikes = false;
}

void TrackListing::search(const QString &query)
{
    begin(Kind::Search);
    m_run.query = query;
    if (announce())
        sendSearchPage();
}

void TrackListing::sendSearchPage()
{
    sendPage(
        [this, query = m_run.query, offset = m_run.offset](const QString &clientId) {
            return SearchPageRequestAddress(m_service.addresses(), query, clientId, offset);
        },
        &TrackListing::searchPageArrived);
}

bool TrackListing::searchPageArrived(const QString &reply, QList<Track> &listed)
{
    const std::unique_ptr<TJSON> page = parseObject(reply);
    const TJSONItems &members = page->Items();
    const bool firstPage = m_run.offset == 0;
    if (!members.ContainsKey(u"collection"))
        return false;
    const int total = members.ContainsKey(u"total_results") ? members[u"total_results"].AsInteger() : 0;
    // A later page that names no total leaves the first one's in force.
    if (total > 0)
        m_run.maximum = total;
    else if (firstPage)
        return false;
    const TJSONListItems &collection = listMember(members, u"collection");
    int newItems = 0;
    for (const TJSON &item : collection) {
        if (isNewItem(item)) {
            ++newItems;
            if (listItem(item, listed))
                return false;
        } else {
            ++m_run.done;
        }
        if (m_run.done >= m_run.maximum)
            return false;
    }
    if (noNewItems(collection.Count(), newItems))
        return false;
    m_run.offset += SearchPageSize;
    // An empty page in the middle of the results is the service's gap, not
    // their end: the pages go on by offset while the total says that rows
    // are still to come.
    if (collection.Count() == 0)
        return m_run.offset < m_run.maximum;
    return members.ContainsKey(u"next_href");
}

void TrackListing::resolve(const QString &address)
{
    abandon();
    m_state = State::Resolving;
    send([this,
          address](const QString &clientId) { return ResolveRequestAddress(m_service.addresses(), address, clientId); },
         &TrackListing::resolveArrived);
}

void TrackListing::resolveLikes(const QString &profileAddress)
{
    resolve(profileAddress);
    m_resolvingLikes = true;
}

void TrackListing::resolveArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_call);
    m_state = State::Idle;
    const bool likes = std::exchange(m_resolvingLikes, false);
    std::unique_ptr<TJSON> resource;
    QString kind;
    std::vector<const TJSON *> entries;
    QString album;
    QString userId;
    QString title;
    int trackCount = 0;
    std::optional<Track> track;
    const auto count = [](const TJSONItems &members, QStringView name) {
        return members.ContainsKey(name) && !members[name].Value().IsNull() ? members[name].AsInteger() : 0;
    };
    // Everything the answer must hold is read before anything is reported.
    const std::optional<ListingFailure> failure = readAnswer(call->reply(), [&](const QString &text) {
        resource = parseObject(text);
        const TJSONItems &members = resource->Items();
        kind = QLocale().toLower(members[u"kind"].AsString());
        // An album may come as a kind of its own, or as a playlist that
        // names itself one.
        const bool albumKind = kind == u"album"_s;
        if (albumKind)
            kind = u"playlist"_s;
        if (likes && kind != u"user"_s)
            return;
        if (kind == u"playlist"_s) {
            for (const TJSON &entry : listMember(members, u"tracks"))
                entries.push_back(&entry);
            const bool albumType = members.ContainsKey(u"set_type") && !members[u"set_type"].Value().IsNull()
                && QLocale().toLower(members[u"set_type"].AsString()) == u"album"_s;
            title = textMember(members, u"title");
            if (albumKind || albumType)
                album = members[u"title"].AsString();
        } else if (kind == u"user"_s) {
            userId = members[u"id"].AsString();
            title = textMember(members, u"username");
            // A user's likes are counted apart for tracks and for playlists.
            trackCount = likes ? count(members, u"likes_count") + count(members, u"playlist_likes_count")
                               : count(members, u"track_count");
        } else if (kind == u"track"_s) {
            track = ReadTrack(*resource, m_service.addresses());
        }
    });
    // Likes are a profile's alone: whatever else the address names is
    // another kind.
    if (failure)
        emit resolveFailed(*failure);
    else if (kind == u"user"_s && likes)
        listLikes(userId, trackCount, title);
    else if (kind == u"user"_s)
        listProfile(userId, trackCount, title);
    else if (kind == u"playlist"_s && !likes)
        listPlaylist(std::move(resource), std::move(entries), album, title);
    else if (track && !likes)
        emit trackResolved(*track);
    else
        emit otherKindResolved();
}

void TrackListing::listPlaylist(std::unique_ptr<TJSON> playlist, std::vector<const TJSON *> entries,
                                const QString &album, const QString &title)
{
    begin(Kind::Playlist);
    m_run.title = title;
    m_run.album = album;
    m_run.playlist = std::move(playlist);
    m_run.entries = std::move(entries);
    m_run.maximum = static_cast<int>(m_run.entries.size());
    if (announce())
        continuePlaylist();
}

// Lists the playlist's whole tracks up to the next bare id, then asks for
// the run of bare ids from there; their answer lists them and comes back
// here, so that rows keep the playlist's order.
void TrackListing::continuePlaylist()
{
    const std::vector<const TJSON *> &entries = m_run.entries;
    QList<Track> listed;
    bool ended = false;
    while (!ended && m_run.next < entries.size() && isWholeTrack(*entries[m_run.next])) {
        ++m_run.next;
        ended = listItem(*entries[m_run.next - 1], listed, static_cast<int>(m_run.next));
    }
    if (!report(listed))
        return;
    if (ended || m_run.next >= entries.size()) {
        finish();
        return;
    }
    m_run.batch.clear();
    QStringList ids;
    for (std::size_t i = m_run.next;
         i < entries.size() && m_run.batch.size() < PlaylistBatchSize && !isWholeTrack(*entries[i]); ++i) {
        m_run.batch << idOf(*entries[i]);
        if (!m_run.batch.last().isEmpty())
            ids << m_run.batch.last();
    }
    sendPage(
        [this, ids](const QString &clientId) { return TracksByIdRequestAddress(m_service.addresses(), ids, clientId); },
        &TrackListing::playlistBatchArrived);
}

bool TrackListing::playlistBatchArrived(const QString &reply, QList<Track> &listed)
{
    const std::unique_ptr<TJSON> tracks = parseList(reply);
    // The service answers in an order of its own and leaves out the tracks
    // it no longer gives.
    QHash<QString, const TJSON *> byId;
    for (const TJSON &track : *tracks) {
        if (const QString id = idOf(track); !id.isEmpty())
            byId.insert(id, &track);
    }
    for (const QString &id : std::as_const(m_run.batch)) {
        ++m_run.next;
        const TJSON *track = byId.value(id);
        if (!track || id.isEmpty()) {
            ++m_run.leftOut.unavailable;
            ++m_run.done;
        } else if (listItem(*track, listed, static_cast<int>(m_run.next))) {
            return false;
        }
    }
    return true;
}

void TrackListing::listProfile(const QString &userId, int trackCount, const QString &name)
{
    begin(Kind::Profile);
    m_run.title = name;
    m_run.userId = userId;
    m_run.maximum = trackCount;
    if (announce())
        sendProfilePage();
}

void TrackListing::sendProfilePage()
{
    sendPage(
        [this, id = m_run.userId, next = m_run.nextHref, offset = m_run.offset](const QString &clientId) {
            const ServiceAddresses &hosts = m_service.addresses();
            // The service's next page is named by a cursor of its own; an
            // offset is the way on only where it names none to follow.
            if (QString followed = NextPageRequestAddress(hosts, next, clientId); !followed.isEmpty())
                return followed;
            return UserTracksRequestAddress(hosts, id, clientId, offset);
        },
        &TrackListing::profilePageArrived);
}

bool TrackListing::profilePageArrived(const QString &reply, QList<Track> &listed)
{
    const std::unique_ptr<TJSON> page = parseObject(reply);
    const TJSONItems &members = page->Items();
    const TJSONListItems &collection = listMember(members, u"collection");
    // The last page names its next one as null.
    m_run.nextHref = members.ContainsKey(u"next_href") ? members[u"next_href"].AsString() : QString();
    m_run.offset += collection.Count();
    int newItems = 0;
    for (const TJSON &item : collection) {
        if (!isNewItem(item)) {
            ++m_run.done;
            continue;
        }
        ++newItems;
        if (listItem(item, listed))
            return false;
    }
    if (noNewItems(collection.Count(), newItems))
        return false;
    return !m_run.nextHref.isEmpty() && collection.Count() > 0 && followsNewPage(m_run.nextHref);
}

void TrackListing::listLikes(const QString &userId, int likeCount, const QString &name)
{
    begin(Kind::Likes);
    m_run.title = name;
    m_run.userId = userId;
    m_run.maximum = likeCount;
    if (announce())
        sendLikesPage();
}

void TrackListing::sendLikesPage()
{
    sendPage(
        [this, id = m_run.userId, next = m_run.nextHref](const QString &clientId) {
            const ServiceAddresses &hosts = m_service.addresses();
            return next.isEmpty() ? UserLikesRequestAddress(hosts, id, clientId)
                                  : NextPageRequestAddress(hosts, next, clientId);
        },
        &TrackListing::likesPageArrived);
}

// Each like holds the liked track or playlist; a playlist is counted, not
// opened, so that one like never brings in a thousand tracks.
bool TrackListing::likesPageArrived(const QString &reply, QList<Track> &listed)
{
    const std::unique_ptr<TJSON> page = parseObject(reply);
    const TJSONItems &members = page->Items();
    const TJSONListItems &collection = listMember(members, u"collection");
    const QString next = members.ContainsKey(u"next_href") ? members[u"next_href"].AsString() : QString();
    // A cursor of the service's own is the only way on, and it is followed
    // only where the client ID may go.
    m_run.nextHref = NextPageRequestAddress(m_service.addresses(), next, QString()).isEmpty() ? QString() : next;
    int newItems = 0;
    for (const TJSON &like : collection) {
        const TJSON *track = like.IsObject() ? like.Items().TryGetValue(u"track") : nullptr;
        const TJSON *playlist = like.IsObject() ? like.Items().TryGetValue(u"playlist") : nullptr;
        const TJSON *liked = track && track->IsObject() ? track : playlist && playlist->IsObject() ? playlist : nullptr;
        if (liked && !isNewItem(*liked)) {
            ++m_run.done;
            continue;
        }
        ++newItems;
        if (liked && liked == track) {
            if (listItem(*track, listed))
                return false;
            continue;
        }
        if (liked)
            ++m_run.leftOut.playlists;
        else
            ++m_run.leftOut.unreadable;
        if (++m_run.done > m_run.maximum)
            m_run.maximum = m_run.done;
    }
    if (noNewItems(collection.Count(), newItems))
        return false;
    return !m_run.nextHref.isEmpty() && collection.Count() > 0 && followsNewPage(m_run.nextHref);
}

bool TrackListing::isNewItem(const TJSON &item)
{
    QString id;
    try {
        const TJSON *kind = item.IsObject() ? item.Items().TryGetValue(u"kind") : nullptr;
        if (!kind || QLocale().toLower(kind->AsString()) != u"track"_s || !item.Items().ContainsKey(u"id"))
            return true;
        id = item.Items()[u"id"].AsString();
    } catch (const std::exception &) {
        // listItem counts it as unreadable.
        return true;
    }
    if (m_run.seen.contains(id))
        return false;
    m_run.seen.insert(id);
    return true;
}

bool TrackListing::followsNewPage(const QString &nextHref)
{
    // The service may name the client ID it was sent, which changes when it
    // is replaced; the page is the same.
    const QString page = ScrubClientId(nextHref);
    if (m_run.followed.contains(page)) {
        m_run.leftOut.end = ListingEnd::PagesRepeat;
        return false;
    }
    m_run.followed.insert(page);
    return true;
}

bool TrackListing::noNewItems(qsizetype items, int newItems)
{
    if (items == 0 || newItems > 0)
        return false;
    m_run.leftOut.end = ListingEnd::NoNewTracks;
    return true;
}

bool TrackListing::listItem(const TJSON &item, QList<Track> &listed, int position)
{
    try {
        if (QLocale().toLower(item.Items()[u"kind"].AsString()) == u"track"_s) {
            Track track = ReadTrack(item, m_service.addresses());
            if (position > 0) {
                track.setPosition = position;
                track.setSize = static_cast<int>(m_run.entries.size());
                track.setAlbum = m_run.album;
            }
            if (track.stream.isUsable()) {
                listed.append(std::move(track));
                ++m_run.listed;
            } else {
                ++m_run.leftOut.byOffer[std::size_t(track.stream.offer)];
            }
        }
    } catch (const std::exception &) {
        // An item the service sent in a form this program cannot read is
        // left out and counted; the rest goes on.
        ++m_run.leftOut.unreadable;
    }
    ++m_run.done;
    // A profile's count of tracks may fall behind what it lists.
    if (m_run.kind != Kind::Search && m_run.done > m_run.maximum)
        m_run.maximum = m_run.done;
    if (m_limit > 0 && m_run.listed >= m_limit) {
        m_run.leftOut.end = ListingEnd::LimitReached;
        return true;
    }
    return false;
}
