/*
 * Builds the tagged file as a second file: a freshly rendered tag, then everything in the source
 * after its old leading tag. The size read from the source's first ten bytes decides where that
 * copying starts. WriteTaggedCopy sends each failure through one exit that removes the copy and
 * reports the reason. WriteTrackTags runs it on a neighbouring path and moves the result over the
 * source only after it succeeds.
 */
#include "downloads/TrackTagWriter.h"

#include "catalogue/TrackTags.h"
#include "downloads/DownloadFiles.h"

#include <algorithm>
#include <memory>

#include <attachedpictureframe.h>
#include <id3v2tag.h>
#include <textidentificationframe.h>
#include <urllinkframe.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

TagLib::String tagText(const QString &text)
{
    return {text.toUtf8().constData(), TagLib::String::UTF8};
}

TagLib::ByteVector bytesOf(const QByteArray &bytes)
{
    // The length is passed explicitly, so zero bytes inside a picture do not end it early.
    return {bytes.constData(), static_cast<unsigned int>(bytes.size())};
}

void addText(TagLib::ID3v2::Tag &tag, const char *id, const QString &text)
{
    if (text.isEmpty())
        return;
    auto frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>(TagLib::ByteVector(id), TagLib::String::UTF8);
    frame->setText(tagText(text));
    // The tag takes ownership of the frame and deletes it, hence the release.
    tag.addFrame(frame.release());
}

// The bytes of the ID3v2 tag that these first ten bytes of a file begin,
// footer included; 0 when they begin none.
qint64 id3v2Size(const QByteArray &head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto byte = static_cast<unsigned char>(head.at(i));
        // Size bytes carry seven bits each; a set top bit means this is no valid tag header, and
        // the file is then copied from its first byte.
        if (byte & 0x80)
            return 0;
        // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the tag spans 267 bytes with its
        // header, or 277 with a footer.
        size = (size << 7) | byte;
    }
    const bool footer = (static_cast<unsigned char>(head.at(5)) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

QString PictureMimeType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return u"image/jpeg"_s;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return u"image/png"_s;
    return {};
}

bool WriteTaggedCopy(const QString &path, const QString &copyPath, const TrackTags &tags, const CoverPicture &cover,
                     QString *failure, const std::atomic<bool> *cancel)
{
    QFile source(path);
    QFile copy(copyPath);
    // Closes the copy before removing it, since Windows does not delete a file that is held open.
    // It returns false so that callers can return its result directly.
    const auto fail = [&](const QString &reason) {
        copy.close();
        QFile::remove(copyPath);
        if (failure)
            *failure = reason;
        return false;
    };
    if (!source.open(QIODevice::ReadOnly))
        return fail(
            QCoreApplication::translate("TrackTagWriter", "The file cannot be read: %1").arg(source.errorString()));
    const qint64 audioStart = id3v2Size(source.read(10));
    const qint64 audioSize = source.size() - audioStart;
    // Reading the header moved the position to 10, so the seek is needed even when there is no old
    // tag and audioStart is 0.
    if (audioSize < 0 || !source.seek(audioStart))
        return fail(QCoreApplication::translate("TrackTagWriter", "The file's tag is longer than the file."));

    TagLib::ID3v2::Tag tag;
    addText(tag, "TIT2", tags.title);
    addText(tag, "TPE1", tags.artist);
    addText(tag, "TALB", tags.album);
    addText(tag, "TCON", tags.genre);
    addText(tag, "TDRC", tags.date);
    // Track 3 of 12 is written as "3/12", or as "3" when the count is unknown; a number of 0 or
    // less writes no frame.
    if (tags.trackNumber > 0)
        addText(tag, "TRCK",
                tags.trackCount > 0 ? u"%1/%2"_s.arg(tags.trackNumber).arg(tags.trackCount)
                                    : QString::number(tags.trackNumber));
    if (!tags.webAddress.isEmpty()) {
        auto frame = std::make_unique<TagLib::ID3v2::UrlLinkFrame>(TagLib::ByteVector("WOAS"));
        frame->setUrl(tagText(tags.webAddress));
        tag.addFrame(frame.release());
    }
    if (!cover.bytes.isEmpty()) {
        auto frame = std::make_unique<TagLib::ID3v2::AttachedPictureFrame>();
        frame->setTextEncoding(TagLib::String::UTF8);
        frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        frame->setMimeType(tagText(cover.mimeType));
        frame->setPicture(bytesOf(cover.bytes));
        tag.addFrame(frame.release());
    }
    const TagLib::ByteVector rendered = tag.render(TagLib::ID3v2::v4);
    const auto tagSize = static_cast<qint64>(rendered.size());

    // A cut short write, a refused flush or a size that does not add up all
    // mean the copy is not the audio that arrived.
    const auto writeFailed = [&] {
        // The error text is taken before fail closes the copy, so it describes the step that
        // failed.
        return fail(QCoreApplication::translate("TrackTagWriter", "The tagged copy could not be written: %1")
                        .arg(copy.errorString()));
    };
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailed();
    if (copy.write(rendered.data(), tagSize) != tagSize)
        return writeFailed();
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 left = audioSize; left > 0;) {
        // Checked before each block of at most 1 MiB; the empty reason tells a cancel from an
        // error.
        if (cancel && cancel->load())
            return fail({});
        const qint64 read = source.read(block.data(), std::min<qint64>(left, block.size()));
        // A source that shrinks during the copy ends here with a read of 0 instead of looping
        // forever.
        if (read <= 0)
            return fail(
                QCoreApplication::translate("TrackTagWriter", "The file cannot be read: %1").arg(source.errorString()));
        if (copy.write(block.constData(), read) != read)
            return writeFailed();
        left -= read;
    }
    // QFile buffers writes, so a full disk may show up only at this point.
    if (!copy.flush())
        return writeFailed();
    copy.close();
    if (copy.error() != QFileDevice::NoError)
        return writeFailed();
    if (QFileInfo(copyPath).size() != tagSize + audioSize)
        return fail(QCoreApplication::translate("TrackTagWriter", "The tagged copy came out short."));
    return true;
}

bool WriteTrackTags(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure)
{
    const QString copyPath = path + u".tagging"_s;
    if (!WriteTaggedCopy(path, copyPath, tags, cover, failure))
        return false;
    QString problem;
    // WriteTaggedCopy has returned, so its own handles on both files are closed before the move.
    if (!MoveIntoPlace(copyPath, path, /*replace=*/true, &problem)) {
        QFile::remove(copyPath);
        if (failure)
            *failure = problem;
        return false;
    }
    return true;
}
