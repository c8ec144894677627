#pragma once

#include <QtGlobal>

// The most that a reply kept in memory may bring, by kind of request. A
// server that sends more, by mistake or without end, fails the request
// instead of taking the program's memory; the limits stand far above
// anything the service sends for that kind.
namespace BodyLimit {

inline constexpr qint64 MiB = 1024 * 1024;
// Search pages, resolves, batches of tracks, suggestions, stream addresses.
inline constexpr qint64 Json = 8 * MiB;
// The web app's page and its script bundles, read for the client ID.
inline constexpr qint64 WebApp = 16 * MiB;
// HLS playlists: a long mix names thousands of signed segment addresses.
inline constexpr qint64 Playlist = 16 * MiB;
// Artwork, up to the original upload's size.
inline constexpr qint64 Artwork = 32 * MiB;

// A compressed body that decodes to more than DecodedRatio times the bytes
// it sent, once past DecodedRatioFrom bytes, is a bomb rather than JSON,
// which compresses some ten times.
inline constexpr qint64 DecodedRatio = 200;
inline constexpr qint64 DecodedRatioFrom = 1 * MiB;

} // namespace BodyLimit
