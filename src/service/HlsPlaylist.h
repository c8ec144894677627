#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// One media segment of an HLS playlist.
struct HlsSegment
{
    QString address; // absolute, resolved against the playlist's address
    qint64 durationMs = 0;
    qint64 length = -1; // bytes, when the playlist names them (EXT-X-BYTERANGE)
};

// A media playlist's segments, in order, and the initialisation segment
// that must come before them (#EXT-X-MAP) when its segments are fragmented
// MP4; empty when there is none.
struct HlsPlaylist
{
    QString initAddress;
    QList<HlsSegment> segments;
};

// A playlist that this program cannot turn into one file: not a media
// playlist, encrypted, or cut into byte ranges of a larger resource.
class EHlsPlaylistError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The segments of an HLS media playlist, in order, with their addresses
// (and the initialisation segment's) resolved against the playlist's.
// Raises EHlsPlaylistError for what cannot be appended segment after
// segment into one file.
HlsPlaylist ParseHlsPlaylist(const QString &text, const QString &playlistAddress);
