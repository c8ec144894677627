#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

#include "service/StreamKind.h"
#include "settings/AudioFormat.h"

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

// A transcoding that this program can save, and what it delivers.
struct StreamOffer
{
    QString transcodingAddress;
    StreamKind kind = StreamKind::ProgressiveMp3;

    bool operator==(const StreamOffer &) const = default;
};

// Every transcoding that can be saved, in the service's order: a
// progressive MP3, an MP3 or an AAC (160 or 96 kbps) on unencrypted HLS.
// Previews, encrypted streams and the broken "abr_" presets are never among
// them. Fails like ExtractMP3URL.
QList<StreamOffer> UsableStreams(const TJSONListItems &Transcodings);

// What a download of a track fetches and the file it makes, by the format
// setting:
// - Mp3First: a progressive MP3, else an MP3 on HLS, else the AAC (160
//   before 96 kbps) as an .m4a;
// - BestQuality: the 160 kbps AAC as an .m4a, else as Mp3First;
// - Mp3Only: the MP3 as Mp3First finds it, else the best AAC, converted
//   into an .mp3.
// Of offers of one kind the first wins. None when nothing is offered.
struct ChosenStream
{
    QString transcodingAddress;
    StreamKind kind = StreamKind::ProgressiveMp3;
    AudioFileFormat fileFormat = AudioFileFormat::Mp3;

    bool operator==(const ChosenStream &) const = default;
};
std::optional<ChosenStream> ChooseStream(const QList<StreamOffer> &offers, AudioFormat format);

// Why a track gets no row, for the count of what a search left out.
enum class TrackOffer {
    Usable, // ExtractMP3URL finds a transcoding
    PreviewOnly, // only snipped transcodings, for subscribers
    Protected, // only encrypted transcodings
    Blocked, // the service blocks it here ("policy" BLOCK)
    NoSavableAudio, // nothing else that this program can save
    // Its savable transcodings' addresses are not HTTPS on an API host,
    // where their stream address requests would have to carry the client ID.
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
