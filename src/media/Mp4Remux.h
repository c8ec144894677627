#pragma once

#include "media/TagRoom.h"

#include <QString>

#include <atomic>

// Writes the AAC audio of a fragmented MP4 file (an HLS stream's init
// segment followed by its fragments, one after another) as a plain MP4
// audio file (.m4a): one movie box, before the one media data box, no
// fragments. The frames are copied as they are; the edit that states the
// encoder's priming is kept, and the length is the stream's. The movie
// keeps reservedTagBytes of free room where tags go (udta/meta/ilst), so
// that they can be written in place later; 0 keeps none. A plain MP4 file
// as input is written anew the same way.
//
// Reads only the input; every write to the output is checked, and the
// output is removed when it cannot be made whole. False, with the reason,
// when the input is no such audio or the output cannot be written; a set
// cancel ends it early (false, without a reason). Needs no event loop: it
// runs on a worker thread.
bool RemuxToPlainMp4(const QString &fragmentedPath, const QString &outputPath, QString *failure,
                     const std::atomic<bool> *cancel = nullptr, qint64 reservedTagBytes = ReservedTagBytes);
