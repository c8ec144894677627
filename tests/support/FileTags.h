/*
 * Reads an MP3 file twice: as raw bytes, to cut out the audio, and through TagLib, to flatten its
 * ID3v2 frames into plain Qt values. ReadFileTags gathers both in one FileTags. A file that cannot
 * be opened leaves the defaults, and one without such a tag yields only its bytes as audio.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <attachedpictureframe.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <urllinkframe.h>

// What TagLib reads from an MP3 file's ID3v2 tag, for tests to compare.
struct FileTags
{
    bool hasTag = false;
    unsigned int version = 0; // 4 for ID3v2.4
    // Text and link frames by their id ("TIT2", "WOAS", …).
    QMap<QString, QString> frames;
    // With several pictures in the tag, these describe the last one read; the count below covers
    // them all.
    QByteArray picture;
    QString pictureMimeType;
    bool frontCover = false;
    int pictures = 0;
    // The bytes after the tag: the audio.
    QByteArray audio;
};

inline QString fromTagLib(const TagLib::String &text)
{
    // The true asks TagLib for UTF-8, which fromStdString expects.
    return QString::fromStdString(text.to8Bit(true));
}

inline FileTags ReadFileTags(const QString &path)
{
    FileTags read;
    QByteArray audio;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return read;
        audio = file.readAll();
    }
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), /*readProperties=*/false);
    const TagLib::ID3v2::Tag *tag = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
    if (!tag) {
        read.audio = audio;
        return read;
    }
    read.hasTag = true;
    read.version = tag->header()->majorVersion();
    // The complete size includes the ten-byte header: a tag declaring 1000 bytes, without a
    // footer, puts the audio at offset 1010.
    read.audio = audio.mid(static_cast<qsizetype>(tag->header()->completeTagSize()));
    for (const TagLib::ID3v2::Frame *frame : tag->frameList()) {
        const QString id = QString::fromLatin1(frame->frameID().data(), frame->frameID().size());
        if (const auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame)) {
            ++read.pictures;
            read.picture = QByteArray(picture->picture().data(), picture->picture().size());
            read.pictureMimeType = fromTagLib(picture->mimeType());
            read.frontCover = picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover;
        } else if (const auto *link = dynamic_cast<const TagLib::ID3v2::UrlLinkFrame *>(frame)) {
            // A repeated id replaces the earlier entry.
            read.frames.insert(id, fromTagLib(link->url()));
        } else {
            read.frames.insert(id, fromTagLib(frame->toString()));
        }
    }
    return read;
}
