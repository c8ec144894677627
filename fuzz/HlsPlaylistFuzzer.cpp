#include <cstdint>
#include <cstdlib>

#include <QString>

#include "service/HlsPlaylist.h"

// Whatever a CDN answers for a playlist, reading it either refuses it with
// EHlsPlaylistError or gives segments that the queue can fetch one after
// another: each with an address, a duration that is no negative count and a
// length that is known or -1.
namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const QList<HlsSegment> segments =
            ParseHlsPlaylist(text, QStringLiteral("https://cdn.example/media/1/playlist.m3u8?sig=a")).segments;
        check(!segments.isEmpty());
        for (const HlsSegment &segment : segments) {
            check(!segment.address.isEmpty());
            check(segment.durationMs >= 0);
            check(segment.length >= -1);
        }
    } catch (const EHlsPlaylistError &) {
        // Refused: the row fails with the reason.
    }
    return 0;
}
