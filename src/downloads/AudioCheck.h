#pragma once

#include <QByteArrayView>

#include "service/StreamKind.h"

// What the first bytes of a body are, as far as saving its audio goes. Read
// before a row finishes, so that a page, a playlist or an empty answer that
// came with a status of success is never saved as a track.
enum class BodyContent {
    Audio, // it can begin audio of the codec expected
    Empty,
    Playlist, // an HLS playlist
    Page, // HTML or XML
    Json,
    Compressed, // gzip: never the audio itself
    NotAudio, // none of these, and no audio of the codec either
};

// A whole body: an MP3 begins with an ID3 tag or a frame and holds frames
// (a second frame follows the first where the bytes reach that far); an
// MP4 begins with its boxes.
BodyContent WholeBodyContent(QByteArrayView head, AudioCodec codec);

// One HLS segment: anything but a page, a playlist, JSON, compressed or
// empty bytes passes for an MP3 segment, which may begin inside a frame; an
// MP4 fragment (or its initialisation segment) begins with its boxes.
BodyContent SegmentContent(QByteArrayView head, AudioCodec codec);

// How many bytes of a body's start the checks look at.
inline constexpr qsizetype AudioCheckBytes = 64 * 1024;
