#pragma once

#include <QString>

struct Track;

// What a downloaded file's tags say about its track, taken from the track
// when it is added to the downloads: a download keeps it from that moment,
// whatever becomes of the list it came from.
struct TrackTags
{
    QString title;
    // The label's artist when the track names one, else the uploader.
    QString artist;
    // The track's own album, else the album it was listed from.
    QString album;
    QString genre;
    // "yyyy-MM-dd" of the release date, else of the date the service shows;
    // empty when neither reads as a date.
    QString date;
    QString webAddress;
    // The 500 x 500 picture, and the address the track lists, which serves
    // when the larger one cannot be had. Both empty without artwork.
    QString artworkAddress;
    QString listedArtworkAddress;
    // Its place in the playlist or album it came from, and the number of
    // tracks there; 0 when it came from neither.
    int trackNumber = 0;
    int trackCount = 0;

    bool operator==(const TrackTags &) const = default;
};

TrackTags MakeTrackTags(const Track &track);
