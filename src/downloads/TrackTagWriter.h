#pragma once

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
// its cover. Texts go in UTF-8. An ID3v2 tag the file already begins with is
// replaced; what follows it is copied byte for byte, so the audio is the one
// that arrived. Empty fields write no frame. The file at path is only read:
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
