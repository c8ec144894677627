#pragma once

#include <QByteArray>
#include <QtGlobal>

// The room a new file keeps for its tags where it is first written, so that
// they can later be written into it without copying the audio: the text
// frames and a 500 x 500 cover fit, as JPEG and mostly as PNG. A larger
// cover takes the copy.
inline constexpr qint64 ReservedTagBytes = 256 * 1024;

// An ID3v2.4 tag of that many bytes in all, its header included, that holds
// nothing but padding: the first bytes of an MP3 file whose tags come later.
// Less than a header's ten bytes gives none.
QByteArray Id3PaddingTag(qint64 bytes = ReservedTagBytes);
