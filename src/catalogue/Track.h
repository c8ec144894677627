#pragma once

#include <QDateTime>
#include <QString>

#include "service/StreamSelection.h"

class TJSON;
struct ServiceAddresses;

// How a track can be saved: the streams it offers that this program can
// save, or why there is none.
struct TrackStream
{
    // Empty when the track offers nothing this program can save.
    QList<StreamOffer> offers;
    TrackOffer offer = TrackOffer::NoSavableAudio;

    bool isUsable() const { return !offers.isEmpty(); }
    // What a download fetches and makes under the format setting.
    std::optional<ChosenStream> chosen(AudioFormat format) const { return ChooseStream(offers, format); }
    bool operator==(const TrackStream &) const = default;
};

// One track of the catalogue, read once from the service's track object:
// every part of the program that lists, sorts, tags or downloads a track
// takes it from here, never from the JSON.
struct Track
{
    // Text, as the service's ids outgrow any integer type they may be kept in.
    QString id;
    QString title;
    // The uploader's name; empty when the object names none.
    QString user;
    QString description;
    QString genre;
    qint64 durationMs = 0;
    // -1 when the service hides the count (null).
    qint64 likes = -1;
    qint64 playbacks = -1;
    // As the service wrote them, in the offset they name (local time when
    // they name none); invalid when absent or null. A date that is only a
    // day (a release date may be) is that day's midnight in UTC.
    QDateTime created;
    QDateTime displayDate;
    QDateTime releaseDate;
    // The 500 x 500 picture, and the address the track lists, which serves
    // when the larger one cannot be had. Both empty without artwork.
    QString artworkAddress;
    QString listedArtworkAddress;
    // The label's artist and album, trimmed; empty when it names none.
    QString labelArtist;
    QString album;
    // The track's page on the web host.
    QString webAddress;
    TrackStream stream;
    // Its place in the playlist or album it was listed from (from 1) and the
    // number of tracks there; both 0 when it was listed from neither.
    int setPosition = 0;
    int setSize = 0;
    // The title of the album it was listed from; empty for a playlist.
    QString setAlbum;

    bool operator==(const Track &) const = default;
};

// The track that a track object of the service describes. Fails with a
// JSONError (EConvertError for a date) when the object is no object, or
// when the members that every listed track has (id, title, description,
// duration, genre, likes_count, display_date, artwork_url, media with its
// transcodings) are missing or do not convert; nothing is made then. A
// likes_count too large for 64 bits is the largest count, one with a
// fraction the nearest whole one. The other members are optional: missing,
// null or unreadable leaves them empty. A stream whose transcoding address
// is not on one of hosts' API hosts over HTTPS is unusable
// (TrackOffer::ForeignTranscodingHost): its stream address could only be
// asked for with the client ID.
Track ReadTrack(const TJSON &object, const ServiceAddresses &hosts);

// The artwork address of the 500 x 500 picture: the first "-large.jpg", in any
// letter case, becomes "-t500x500.jpg".
QString TrackArtworkAddress(const QString &artworkUrl);
