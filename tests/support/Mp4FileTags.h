/*
 * Flattens the items TagLib finds in an MP4 file into plain Qt values. One pass over the item map
 * records each key, then fills the track numbers, the cover fields or the text map, depending on
 * the key and on whether the item holds strings. A file that TagLib cannot read gives the
 * defaults, with valid false.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mp4coverart.h>
#include <mp4file.h>
#include <mp4item.h>
#include <mp4tag.h>

// What TagLib reads from an MP4 audio file's items, for tests to compare.
struct Mp4FileTags
{
    bool valid = false;
    QStringList keys; // every item's, in TagLib's order
    QMap<QString, QString> texts; // the text items by key ("©nam", …)
    int trackNumber = 0;
    int trackCount = 0;
    QByteArray cover;
    QString coverType; // "image/jpeg" or "image/png"
    int covers = 0;
};

inline Mp4FileTags ReadMp4FileTags(const QString &path)
{
    Mp4FileTags read;
    TagLib::MP4::File file(QFile::encodeName(path).constData(), /*readProperties=*/false);
    if (!file.isValid() || !file.tag())
        return read;
    read.valid = true;
    for (const auto &[key, item] : file.tag()->itemMap()) {
        // to8Bit(true) gives UTF-8, which fromStdString expects; as Latin-1 the © of a key would
        // be lost.
        const QString name = QString::fromStdString(key.to8Bit(true));
        read.keys.append(name);
        if (name == QStringLiteral("trkn")) {
            read.trackNumber = item.toIntPair().first;
            read.trackCount = item.toIntPair().second;
        } else if (name == QStringLiteral("covr")) {
            const TagLib::MP4::CoverArtList covers = item.toCoverArtList();
            read.covers = int(covers.size());
            if (!covers.isEmpty()) {
                const TagLib::MP4::CoverArt &cover = covers.front();
                // Copied by size, as image data holds zero bytes, and the copy outlives the file.
                read.cover = QByteArray(cover.data().data(), cover.data().size());
                read.coverType = cover.format() == TagLib::MP4::CoverArt::PNG ? QStringLiteral("image/png")
                    : cover.format() == TagLib::MP4::CoverArt::JPEG           ? QStringLiteral("image/jpeg")
                                                                              : QStringLiteral("other");
            }
        } else if (!item.toStringList().isEmpty()) {
            // Only the first string is kept. An item without strings, such as a plain number,
            // shows up in keys alone.
            read.texts.insert(name, QString::fromStdString(item.toStringList().front().to8Bit(true)));
        }
    }
    return read;
}
