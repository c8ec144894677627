#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How a track's chosen stream reaches the program and what it carries. It is
// decided once, when the track is read from the catalogue, and travels with
// the track into its download row and the store.
enum class StreamKind {
    ProgressiveMp3, // one MP3 body
    HlsMp3, // an HLS playlist of MP3 segments
    HlsAac160, // an HLS playlist of fragmented MP4 holding AAC at 160 kbps
    HlsAac96, // the same at 96 kbps
};

enum class AudioCodec { Mp3, Aac };

// The kind of file that a download becomes.
enum class AudioFileFormat {
    Mp3, // ".mp3"
    M4a, // ".m4a": a plain MP4 holding AAC
};

bool IsHls(StreamKind kind);
AudioCodec CodecOf(StreamKind kind);
// What the service encodes the stream at.
int BitRateKbps(StreamKind kind);

// The name a kind or a format is stored under, and back; none for a name
// that this program does not know.
QString StreamKindName(StreamKind kind);
std::optional<StreamKind> StreamKindNamed(QStringView name);
QString AudioFileFormatName(AudioFileFormat format);
std::optional<AudioFileFormat> AudioFileFormatNamed(QStringView name);

// The file that a stream of this kind is saved as without conversion.
AudioFileFormat FileFormatOf(StreamKind kind);
// ".mp3", ".m4a"
QString FileSuffix(AudioFileFormat format);
