#pragma once

#include <QByteArray>
#include <QString>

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

// Writes an ID3v2.4 tag at the start of an MP3 file: the track's title,
// artist, album, genre, date, web address and, when given, its cover. Texts
// go in UTF-8. An ID3v2 tag the file already begins with is replaced; what
// follows it is left byte for byte as it was, so the audio is the one that
// arrived. Empty fields write no frame. False, with the reason, when the
// file cannot be read or written.
bool WriteTrackTags(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure);
