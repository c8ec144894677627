#pragma once

#include <QString>

#include <cstddef>
#include <optional>

#include "service/StreamKind.h"

class TJSON;
class TJSONListItems;

// The address of the MP3 transcoding to download from a track's list, or
// empty text when none is usable. A progressive MP3 (last path segment
// "progressive") comes first; failing that, an MP3 on unencrypted HLS.
// Previews (a "snipped" transcoding, or one with a "preview" path segment)
// and encrypted transcodings are never chosen: a preview saved as the track
// would look like a success. Fails like the JSON lookup when an element is
// not an object with a "url".
QString ExtractMP3URL(const TJSONListItems &Transcodings);

// The transcoding that ExtractMP3URL chooses, with the kind of stream that
// its address gives; none when no transcoding is usable.
struct ChosenStream
{
    QString transcodingAddress;
    StreamKind kind = StreamKind::ProgressiveMp3;
};
std::optional<ChosenStream> SelectStream(const TJSONListItems &Transcodings);

// Why a track gets no row, for the count of what a search left out.
enum class TrackOffer {
    Usable, // ExtractMP3URL finds a transcoding
    PreviewOnly, // only snipped transcodings, for subscribers
    Protected, // only encrypted transcodings
    Blocked, // the service blocks it here ("policy" BLOCK)
    NoMp3, // nothing else that this program can save
    // The chosen transcoding's address is not HTTPS on an API host, where
    // its stream address request would have to carry the client ID.
    ForeignTranscodingHost,
};
// The number of TrackOffer values, for arrays indexed by them.
inline constexpr std::size_t TrackOfferCount = static_cast<std::size_t>(TrackOffer::ForeignTranscodingHost) + 1;

// What a track object offers. Fails like ExtractMP3URL when the track has no
// "media" with "transcodings".
TrackOffer TrackOfferOf(const TJSON &Track);

// The stream address that a reply to the stream address request names, or
// empty text when it names none. Raises EJSONParseError when the reply is
// not a JSON object.
QString StreamURLFromReply(const QString &text);
