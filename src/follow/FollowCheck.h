#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "catalogue/Track.h"
#include "store/FollowedAddress.h"

class ServiceContext;
class TrackListing;

// One check of a followed address: the address is listed again, on a
// listing of its own beside the window's, a page at a time with the results
// limit and the listing's end rules, and what it lists comes back whole.
// Its requests are events like any other; nothing waits.
class FollowCheck final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FollowCheck)

public:
    struct Outcome
    {
        // What the listing found the address to be, and its title; the
        // address's own when it could not tell.
        FollowedAddress::Kind kind = FollowedAddress::Kind::Playlist;
        QString title;
        // The tracks listed, in the service's order; those of a listing that
        // failed part of the way too.
        QList<Track> tracks;
        // Why the check failed, for the user; empty when it worked.
        QString problem;
        // The address names something that cannot be followed (a track, or
        // neither a playlist nor a profile): it is never worth checking
        // again.
        bool unfollowable = false;
    };

    // limit: the most tracks listed, 0 for no limit.
    FollowCheck(ServiceContext &service, const FollowedAddress &followed, int limit, QObject *parent = nullptr);
    ~FollowCheck() override;

    const FollowedAddress &followed() const { return m_followed; }

    // Lists the address; finished comes once, from the event loop.
    void start();

signals:
    void finished(const FollowCheck::Outcome &outcome);

private:
    void end(const std::optional<QString> &problem, bool unfollowable = false);

    ServiceContext &m_service;
    FollowedAddress m_followed;
    std::unique_ptr<TrackListing> m_listing;
    Outcome m_outcome;
};

// How a followed address is kept and compared: the pasted text tidied, on
// the web host; empty when the text names nothing that can be followed, and
// then refusal says why.
QString FollowableAddress(const ServiceAddresses &hosts, const QString &address, FollowedAddress::Kind *kind,
                          QString *refusal);
