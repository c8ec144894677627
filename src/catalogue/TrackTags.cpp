#include "catalogue/TrackTags.h"

#include "catalogue/Track.h"

using namespace Qt::StringLiterals;

namespace {

// The calendar day that a date of the service names, as it stands in the
// text: a tag carries the release day, not a moment.
QString dayOf(const QDateTime &date)
{
    return date.isValid() ? date.date().toString(Qt::ISODate) : QString();
}

} // namespace

TrackTags MakeTrackTags(const Track &track)
{
    TrackTags tags;
    tags.title = track.title;
    tags.genre = track.genre;
    tags.webAddress = track.webAddress;
    tags.artist = track.labelArtist.isEmpty() ? track.user : track.labelArtist;
    tags.album = track.album.isEmpty() ? track.setAlbum : track.album;
    tags.date = dayOf(track.releaseDate);
    if (tags.date.isEmpty())
        tags.date = dayOf(track.displayDate);
    tags.artworkAddress = track.artworkAddress;
    tags.listedArtworkAddress = track.listedArtworkAddress;
    tags.trackNumber = track.setPosition;
    tags.trackCount = track.setSize;
    return tags;
}
