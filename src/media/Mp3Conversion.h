#pragma once

#include <QString>

#include <atomic>

// Decodes the AAC audio of an MP4 file (fragmented, as an HLS stream's init
// segment and fragments are written one after another, or plain) and
// encodes it as MP3 with LAME: VBR quality 2 (about 190 kbit/s), at the
// source's rate and channels. The AAC encoder's priming and the stream's
// end padding are cut, so that the MP3 sounds as long as the source; its
// first frame is LAME's info frame (the Xing/LAME header), which states the
// MP3 encoder's own delay and padding for players that take them off.
//
// With reservedTagBytes the output begins with an ID3v2.4 tag of that many
// bytes that holds only padding (Id3PaddingTag), room for the tags to be
// written in place later (WriteTagsInPlace). Reads only the input; every
// write is checked, and the output is removed when it cannot be made whole.
// False, with the reason, on failure; a set cancel ends it early (false,
// without a reason). Needs no event loop: it runs on a worker thread.
bool ConvertToMp3(const QString &inputPath, const QString &outputPath, QString *failure,
                  const std::atomic<bool> *cancel = nullptr, qint64 reservedTagBytes = 0);
