#pragma once

#include "media/AudioContainer.h"

#include <QByteArray>
#include <QString>

#include <atomic>

struct TrackTags;

// A cover picture for the tags: its bytes and their MIME type.
struct CoverPicture
{
    QByteArray bytes;
    QString mimeType;
};

// The MIME type of a JPEG or PNG picture from its first bytes, or empty text
// when they are neither.
QString PictureMimeType(const QByteArray &bytes);

// Writes a copy of an MP3 file (at copyPath) that begins with an ID3v2.4 tag:
// the track's title, artist, album, genre, date, web address and, when given,
// its cover. Texts go in UTF-8. The ID3v2 tags the file already begins with
// (room kept for the tags, and the audio's own tag after it) are replaced;
// what follows them is copied byte for byte, so the audio is the one that
// arrived. Empty fields write no frame. The file at path is only read:
// every write goes to the copy and is checked, down to the copy's size, so
// that a disk that fills up costs the tags and never the audio. False, with
// the reason, when the copy could not be made whole; the copy is then gone.
// A set cancel ends the work early (false, without a reason).
bool WriteTaggedCopy(const QString &path, const QString &copyPath, const TrackTags &tags, const CoverPicture &cover,
                     QString *failure, const std::atomic<bool> *cancel = nullptr);

// The same tag written into the file at path itself, through a copy that
// replaces it in one step once it is whole: the file is either tagged or
// left as it was.
bool WriteTrackTags(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure);

// Writes the track's tags into the file at path, without copying its audio
// when it can:
// - MP3: when the file begins with ID3v2 tags (the room of Id3PaddingTag, a
//   tag of the audio's own after it, or both) and the new ID3v2.4 tag fits in
//   their bytes, it takes their place, padded to their size. The frames are
//   written first and the header last, and nothing past those bytes is
//   written: the audio is never touched, and until the header is written
//   the file's first tag still ends where it did. A file that begins with no
//   tag, or whose tags are too small, takes a tagged copy (WriteTaggedCopy)
//   that replaces it in one step. Either way the file keeps one tag.
// - MP4 (.m4a): TagLib writes the items (title, artist, album, track n/N,
//   year, genre, cover typed JPEG or PNG, the web address as the comment)
//   over the file as it reads it, and the changes stay in memory. When they
//   fit in the room the movie keeps (RemuxToPlainMp4 leaves it), they are
//   written into the movie in place, away from the media data; otherwise a
//   copy with them replaces the file in one step.
// Every write is checked. False, with the reason, when the tags could not be
// written; the audio is then as it was. A set cancel ends the work early
// (false, without a reason).
bool WriteTagsInPlace(const QString &path, AudioContainer container, const TrackTags &tags, const CoverPicture &cover,
                      QString *failure, const std::atomic<bool> *cancel = nullptr);
