#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/Track.h"
#include "service/HttpError.h"

class ServiceCall;
class ServiceContext;
class TJSON;

// Why a listing or a resolve failed: the request's failure, or an answer in
// a form this program cannot read.
struct ListingFailure
{
    std::optional<HttpError> request;
    // What could not be read, when the request itself succeeded.
    QString unreadable;
};

// What the user is told of a failure, translated.
QString ListingFailureText(const ListingFailure &failure);

// How a run that finished came to its end.
enum class ListingEnd {
    Complete, // the service listed no more
    LimitReached, // the results limit
    Stopped, // stop()
    // The service named a next page that the run had already followed.
    PagesRepeat,
    // A page brought no track, nor anything else, that the run had not
    // already seen.
    NoNewTracks,
    // MaxListingPages requests were made.
    PageLimit,
};

// The most requests one run makes.
inline constexpr int MaxListingPages = 1000;

// What the status bar says of an end, translated; empty for Complete. The
// text says only why the run ended: what it listed is told apart.
QString ListingEndText(ListingEnd end);

// The tracks of a run that got no row, so that a short list is never a
// mystery, and why the run ended.
struct LeftOut
{
    // By their TrackOffer (Usable stays 0).
    std::array<int, TrackOfferCount> byOffer{};
    // Tracks of a playlist that the service no longer gives.
    int unavailable = 0;
    // Items in a form this program cannot read.
    int unreadable = 0;
    // Liked playlists, which a listing of likes counts but does not open;
    // they are no tracks, so total() leaves them out.
    int playlists = 0;
    ListingEnd end = ListingEnd::Complete;

    int offered(TrackOffer offer) const { return byOffer[std::size_t(offer)]; }
    int total() const;
};

// Why the tracks left out got no row, translated: a text of its count for
// each reason that has one ("3 previews only"), always in the same order.
// Each is a numerus text of its own, so that a language can make its word
// agree with its count. The playlists are no tracks and stay out.
QStringList LeftOutReasons(const LeftOut &leftOut);

// A search, a playlist's or a profile's tracks or likes, listed a page at a time
// through ServiceCall (which weathers 429 and a replaced client ID), or the
// resolve of a pasted web address, which may turn into a playlist's or a
// profile's listing. One run at a time; each answer is an event of its own,
// and nothing waits.
//
// A run reports listingStarted, then tracksArrived and progress for each
// answer, and ends with exactly one of finished or failed. A resolve that
// names a track ends with trackResolved, one that names something else with
// otherKindResolved, one that fails with resolveFailed.
class TrackListing final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackListing)

public:
    enum class Kind { Search, Playlist, Profile, Likes };

    explicit TrackListing(ServiceContext &service, QObject *parent = nullptr);
    ~TrackListing() override;

    // The number of tracks after which a run ends; 0 for no limit. Counts
    // from the next track of the run under way.
    void setLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }
    // The most requests a run makes (MaxListingPages); tests lower it.
    void setPageLimit(int pages) { m_pageLimit = pages; }

    // Each drops any run or resolve under way without a word.
    void search(const QString &query);
    // The address is one that ClassifyWebAddress says to resolve.
    void resolve(const QString &address);
    // Resolves a profile's address and lists the tracks that user liked,
    // newest like first; an address that names no profile ends as
    // otherKindResolved.
    void resolveLikes(const QString &profileAddress);

    // A run or a resolve is under way.
    bool isRunning() const { return m_state != State::Idle; }
    bool isResolving() const { return m_state == State::Resolving; }
    Kind kind() const { return m_run.kind; }
    // A resolved run's playlist title or profile name (for likes, the
    // profile's); empty for a search.
    const QString &title() const { return m_run.title; }
    const LeftOut &leftOut() const { return m_run.leftOut; }

    // Ends a run with what it has listed (finished follows); drops a resolve
    // without a word.
    void stop();
    // Drops whatever is under way without a word.
    void abandon();

signals:
    void listingStarted(TrackListing::Kind kind);
    // The tracks of one answer that got a row, in the service's order.
    void tracksArrived(const QList<Track> &tracks);
    // Items examined of those the service announced; the maximum grows when
    // the service lists more than it announced.
    void progress(int done, int maximum);
    void finished(const LeftOut &leftOut);
    // anythingListed: rows of this run are in the list, which may be
    // incomplete; else the run found nothing before it failed.
    void failed(const ListingFailure &failure, bool anythingListed);

    void trackResolved(const Track &track);
    // The address names neither a track, a playlist nor a profile.
    void otherKindResolved();
    void resolveFailed(const ListingFailure &failure);

private:
    enum class State { Idle, Resolving, Listing };
    using Address = std::function<QString(const QString &clientId)>;
    // Reads one answer into the run, with the tracks to list from it;
    // false when the run ends with it.
    using Handler = bool (TrackListing::*)(const QString &reply, QList<Track> &listed);

    // The one place where the run's requests are made.
    void send(Address address, void (TrackListing::*arrived)());
    void sendPage(Address address, Handler handler);
    void pageArrived();
    void begin(Kind kind);
    // Tells the window that a run has begun; false when a slot stopped or
    // replaced it meanwhile.
    bool announce();
    void next();
    // Reports the tracks listed from one answer, and the progress; false
    // when a slot stopped or replaced the run meanwhile.
    bool report(const QList<Track> &listed);
    void end();
    void finish();
    void fail(const ListingFailure &failure);

    void sendSearchPage();
    bool searchPageArrived(const QString &reply, QList<Track> &listed);
    void resolveArrived();
    // album: the playlist's title when it is an album, else empty.
    void listPlaylist(std::unique_ptr<TJSON> playlist, std::vector<const TJSON *> entries, const QString &album,
                      const QString &title);
    void continuePlaylist();
    bool playlistBatchArrived(const QString &reply, QList<Track> &listed);
    void listProfile(const QString &userId, int trackCount, const QString &name);
    void sendProfilePage();
    bool profilePageArrived(const QString &reply, QList<Track> &listed);
    void listLikes(const QString &userId, int likeCount, const QString &name);
    void sendLikesPage();
    bool likesPageArrived(const QString &reply, QList<Track> &listed);
    // Lists one item of an answer and counts it; true when the results limit
    // is reached. position: its place in the playlist, from 1; 0 outside one.
    bool listItem(const TJSON &item, QList<Track> &listed, int position = 0);
    // For the paged listings: whether the item is a track the run has not
    // seen yet (by its id), remembering it. Anything but a track with an id
    // counts as new: a user may like a playlist twice.
    bool isNewItem(const TJSON &item);
    // Ends the run with that reason unless the next_href was followed
    // before; true when it goes on.
    bool followsNewPage(const QString &nextHref);
    // Ends a page's handling that saw no new item although it had some.
    bool noNewItems(qsizetype items, int newItems);

    ServiceContext &m_service;
    int m_limit = 0;
    int m_pageLimit = MaxListingPages;
    State m_state = State::Idle;
    // The resolve under way is for a profile's likes.
    bool m_resolvingLikes = false;

    struct Run
    {
        Kind kind = Kind::Search;
        QString query;
        QString title;
        // Search: the next page's offset. Profile: the tracks examined, for a
        // next page that the service does not name in a form to follow.
        int offset = 0;
        int done = 0;
        int maximum = 0;
        int listed = 0;
        LeftOut leftOut;
        // The playlist's resolve reply, which holds its first tracks whole;
        // entries point into it, in playlist order.
        std::unique_ptr<TJSON> playlist;
        std::vector<const TJSON *> entries;
        std::size_t next = 0;
        // The ids of the batch asked for, one per entry (empty: it has none).
        QStringList batch;
        // The playlist's title when it is an album.
        QString album;
        QString userId;
        QString nextHref;
        // The requests made, the next_href addresses followed and the ids
        // of the tracks seen in this run.
        int pages = 0;
        QSet<QString> followed;
        QSet<QString> seen;
    };
    Run m_run;
    // Counts runs, so that a report can tell that a slot it called has
    // stopped or replaced its run.
    quint64 m_generation = 0;
    std::unique_ptr<ServiceCall> m_call;
    Handler m_handler = nullptr;
};
