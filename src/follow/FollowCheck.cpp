#include "follow/FollowCheck.h"

#include "catalogue/TrackListing.h"
#include "service/ServiceContext.h"
#include "service/ServiceRequests.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

FollowedAddress::Kind kindOf(TrackListing::Kind kind)
{
    switch (kind) {
    case TrackListing::Kind::Profile: return FollowedAddress::Kind::Profile;
    case TrackListing::Kind::Likes: return FollowedAddress::Kind::Likes;
    case TrackListing::Kind::Playlist:
    case TrackListing::Kind::Search: break;
    }
    return FollowedAddress::Kind::Playlist;
}

} // namespace

QString FollowableAddress(const ServiceAddresses &hosts, const QString &address, FollowedAddress::Kind *kind,
                          QString *refusal)
{
    const auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return QString();
    };
    if (!IsServiceWebAddress(hosts, address))
        return refuse(
            FollowCheck::tr("Only the address of a playlist, of a profile or of a profile's likes can be followed."));
    const PastedWebAddress pasted = ClassifyWebAddress(hosts, address);
    // The address without its query and fragment: the same page pasted
    // twice, once from a share button, is one follow.
    QString tidied = pasted.resolve.left(pasted.resolve.indexOf(QRegularExpression(u"[?#]"_s)));
    while (tidied.endsWith(u'/'))
        tidied.chop(1);
    switch (pasted.kind) {
    case PastedWebAddress::Kind::ShareLink:
        return refuse(FollowCheck::tr("A short link cannot be followed: open it, and follow what it lists."));
    case PastedWebAddress::Kind::ProfileList:
        return refuse(FollowCheck::tr("Of a profile's pages, only its tracks and its likes can be followed."));
    case PastedWebAddress::Kind::ProfileLikes: *kind = FollowedAddress::Kind::Likes; return tidied + u"/likes"_s;
    case PastedWebAddress::Kind::Resource: break;
    }
    // A profile is a name alone; anything longer is taken for a playlist
    // until its first check tells.
    const qsizetype path = tidied.indexOf(u'/', tidied.indexOf(u"//"_s) + 2);
    *kind = tidied.mid(path + 1).contains(u'/') ? FollowedAddress::Kind::Playlist : FollowedAddress::Kind::Profile;
    return tidied;
}

FollowCheck::FollowCheck(ServiceContext &service, const FollowedAddress &followed, int limit, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_followed(followed)
    , m_listing(std::make_unique<TrackListing>(service))
{
    m_outcome.kind = followed.kind;
    m_outcome.title = followed.title;
    m_listing->setLimit(limit);
    connect(m_listing.get(), &TrackListing::listingStarted, this, [this](TrackListing::Kind kind) {
        m_outcome.kind = kindOf(kind);
        if (!m_listing->title().isEmpty())
            m_outcome.title = m_listing->title();
    });
    connect(m_listing.get(), &TrackListing::tracksArrived, this,
            [this](const QList<Track> &tracks) { m_outcome.tracks << tracks; });
    connect(m_listing.get(), &TrackListing::finished, this, [this](const LeftOut &leftOut) {
        // A listing cut short by the service's answers brought what it
        // could; the next check goes on where this one could not.
        const bool cut = leftOut.end == ListingEnd::PagesRepeat || leftOut.end == ListingEnd::NoNewTracks;
        end(cut && m_outcome.tracks.isEmpty() ? std::optional(ListingEndText(leftOut.end)) : std::nullopt);
    });
    connect(m_listing.get(), &TrackListing::failed, this,
            [this](const ListingFailure &failure, bool) { end(ListingFailureText(failure)); });
    connect(m_listing.get(), &TrackListing::resolveFailed, this,
            [this](const ListingFailure &failure) { end(ListingFailureText(failure)); });
    connect(m_listing.get(), &TrackListing::trackResolved, this,
            [this] { end(tr("The address names a track: follow its playlist or its artist instead."), true); });
    connect(m_listing.get(), &TrackListing::otherKindResolved, this,
            [this] { end(tr("The address names neither a playlist nor a profile."), true); });
}

FollowCheck::~FollowCheck() = default;

void FollowCheck::start()
{
    const PastedWebAddress pasted = ClassifyWebAddress(m_service.addresses(), m_followed.address);
    if (m_followed.kind == FollowedAddress::Kind::Likes)
        m_listing->resolveLikes(pasted.resolve);
    else
        m_listing->resolve(pasted.resolve);
}

void FollowCheck::end(const std::optional<QString> &problem, bool unfollowable)
{
    m_outcome.problem = problem.value_or(QString());
    m_outcome.unfollowable = unfollowable;
    // The listing that reported this is left to return first.
    QMetaObject::invokeMethod(
        this, [this] { emit finished(m_outcome); }, Qt::QueuedConnection);
}
