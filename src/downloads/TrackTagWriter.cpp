/*
 * Puts a track's tags and cover into a downloaded MP3 or MP4 file, choosing for each file between
 * overwriting bytes it already has and building a full copy that then replaces it. The MP3 path
 * measures the ID3v2 tags at the front and renders new frames into that space; the MP4 path lets
 * TagLib edit an in-memory overlay and then looks at which pieces changed. Both fall back to a
 * copy named after the file with ".tagging" added. Helpers report through a bool and an optional
 * reason, and a cancel gives false with an empty reason.
 */
#include "downloads/TrackTagWriter.h"

#include "catalogue/TrackTags.h"
#include "downloads/DownloadFiles.h"
#include "downloads/OverlayStream.h"
#include "media/Mp4Boxes.h"
#include "media/OutputFile.h"
#include "media/TagRoom.h"

#include <algorithm>
#include <memory>

#include <attachedpictureframe.h>
#include <id3v2tag.h>
#include <mp4coverart.h>
#include <mp4file.h>
#include <mp4item.h>
#include <mp4tag.h>
#include <textidentificationframe.h>
#include <urllinkframe.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The temporary UTF-8 array lives until the return statement ends, which is long enough because
// TagLib copies the text.
TagLib::String tagText(const QString &text)
{
    return {text.toUtf8().constData(), TagLib::String::UTF8};
}

// The length is passed along because picture data contains zero bytes, which would end a plain C
// string.
TagLib::ByteVector bytesOf(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<unsigned int>(bytes.size())};
}

// Each text gets a frame of its own. The tag owns a frame once it is added, hence the release.
void addText(TagLib::ID3v2::Tag &tag, const char *id, const QString &text)
{
    if (text.isEmpty())
        return;
    auto frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>(TagLib::ByteVector(id), TagLib::String::UTF8);
    frame->setText(tagText(text));
    tag.addFrame(frame.release());
}

// The bytes of the ID3v2 tag that these first ten bytes of a file begin,
// footer included; 0 when they begin none.
qint64 id3v2Size(const QByteArray &head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    // The size is stored in four bytes of seven bits each, so a set top bar bit means this is no
    // tag. For example 00 00 02 01 gives 2 * 128 + 1 = 257.
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto byte = static_cast<unsigned char>(head.at(i));
        if (byte & 0x80)
            return 0;
        size = (size << 7) | byte;
    }
    // The stored size counts neither the ten-byte header nor the optional ten-byte footer: 257
    // makes 267 bytes in the file, or 277 with a footer.
    const bool footer = (static_cast<unsigned char>(head.at(5)) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

// The bytes of the ID3v2 tags the file begins with, one after another; -1
// when they claim more than the file holds.
qint64 leadingTagsSize(QFile &file)
{
    // The running size is also the offset where the next tag would begin. A found tag has at least
    // ten bytes, so the loop moves on each time and ends at the first bytes that begin no tag.
    qint64 size = 0;
    for (;;) {
        if (!file.seek(size))
            return -1;
        const qint64 tag = id3v2Size(file.read(10));
        if (tag == 0)
            return size;
        size += tag;
        if (size > file.size())
            return -1;
    }
}

void fillId3Tag(TagLib::ID3v2::Tag &tag, const TrackTags &tags, const CoverPicture &cover)
{
    addText(tag, "TIT2", tags.title);
    addText(tag, "TPE1", tags.artist);
    addText(tag, "TALB", tags.album);
    addText(tag, "TCON", tags.genre);
    addText(tag, "TDRC", tags.date);
    // Track 3 of 12 is written as "3/12", and as "3" when the count is not known. A number of 0 or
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
}

QString readFailure(const QFile &file)
{
    return QCoreApplication::translate("TrackTagWriter", "The file cannot be read: %1").arg(file.errorString());
}

QString inPlaceFailure(const QFile &file)
{
    return QCoreApplication::translate("TrackTagWriter", "The tags could not be written: %1").arg(file.errorString());
}

// The copy that replaces the file once it is whole.
bool replaceWithTaggedCopy(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure,
                           const std::atomic<bool> *cancel)
{
    // The copy lies in the file's own folder, "song.mp3" giving "song.mp3.tagging".
    // WriteTaggedCopy removes it itself when it fails, so only a failed move has to clean up here.
    const QString copyPath = path + u".tagging"_s;
    if (!WriteTaggedCopy(path, copyPath, tags, cover, failure, cancel))
        return false;
    // The caller may pass no place for the reason, so the move reports into a local text first.
    QString problem;
    if (!MoveIntoPlace(copyPath, path, /*replace=*/true, &problem)) {
        QFile::remove(copyPath);
        if (failure)
            *failure = problem;
        return false;
    }
    return true;
}

// Overlays the new tag on the bytes of the leading tags when it fits, and otherwise hands over to
// replaceWithTaggedCopy. Nothing is written until the size check, the rendering and the last look
// at cancel are done.
bool writeId3InPlace(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure,
                     const std::atomic<bool> *cancel)
{
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    QFile file(path);
    // Unbuffered: each write is seen to fail or not where it is made.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return fail(inPlaceFailure(file));
    const qint64 fileSize = file.size();
    const qint64 room = leadingTagsSize(file);
    if (room < 0)
        return fail(QCoreApplication::translate("TrackTagWriter", "The file's tag is longer than the file."));

    // The tag serves only to build the frames. They are rendered one by one, without a header or
    // padding from TagLib, because those come from the padding tag they are laid into.
    TagLib::ID3v2::Tag tag;
    fillId3Tag(tag, tags, cover);
    QByteArray frames;
    // New frames render as ID3v2.4's.
    for (const TagLib::ID3v2::Frame *frame : tag.frameList()) {
        const TagLib::ByteVector rendered = frame->render();
        // A frame that renders as its header alone holds nothing.
        if (rendered.size() > TagLib::ID3v2::Frame::headerSize(4))
            frames.append(rendered.data(), qsizetype(rendered.size()));
    }
    // The ten-byte tag header needs its place too: a room of 2048 bytes takes up to 2038 bytes of
    // frames. A file without a tag has a room of 0 and so takes the copy.
    if (room < 10 + frames.size()) {
        // Closed before the copy replaces it, as a system such as Windows can refuse to replace a
        // file that is held open.
        file.close();
        return replaceWithTaggedCopy(path, tags, cover, failure, cancel);
    }
    QByteArray region = Id3PaddingTag(room);
    if (region.isEmpty()) {
        file.close();
        return replaceWithTaggedCopy(path, tags, cover, failure, cancel);
    }
    // As many bytes are taken out as are put in, so the region keeps its length. Frames of 300
    // bytes fill offsets 10 to 309, and the padding goes on from 310.
    region.replace(10, frames.size(), frames);
    if (!file.seek(0))
        return fail(readFailure(file));
    // The header as it stands is kept for comparing. Cancel is looked at for the last time below,
    // since stopping between the writes would leave the old and new tag mixed.
    const QByteArray header = file.read(10);
    if (cancel && cancel->load())
        return fail({});
    // The frames and padding first, then the header, if it changes at all:
    // it says where the audio starts, and it is right before and after.
    if (!file.seek(10) || !WriteWhole(file, QByteArrayView(region).sliced(10)))
        return fail(inPlaceFailure(file));
    // When the header is already the right one, for instance when the same room is filled again,
    // it is not written at all.
    if (header != region.first(10) && (!file.seek(0) || !WriteWhole(file, QByteArrayView(region).first(10))))
        return fail(inPlaceFailure(file));
    // The error is asked for after closing, so that a failure reported only by the close counts as
    // well.
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(inPlaceFailure(file));
    // Only bytes within the room were replaced, so the size asked anew from the disk must be the
    // one seen at the start.
    if (QFileInfo(path).size() != fileSize)
        return fail(QCoreApplication::translate("TrackTagWriter", "The file changed its size while it was tagged."));
    return true;
}

TagLib::StringList mp4Text(const QString &text)
{
    return TagLib::StringList(tagText(text));
}

void fillMp4Tag(TagLib::MP4::Tag &tag, const TrackTags &tags, const CoverPicture &cover)
{
    // The file gets these tags and no others, as an MP3 does.
    TagLib::StringList keys;
    // The keys are gathered first because removing items while walking the map would invalidate
    // the walk.
    for (const auto &item : tag.itemMap())
        keys.append(item.first);
    for (const TagLib::String &key : keys)
        tag.removeItem(key);
    const auto setText = [&](const char *key, const QString &text) {
        if (!text.isEmpty())
            tag.setItem(key, mp4Text(text));
    };
    // The names begin with the byte 0xA9, written in octal because an octal escape ends after
    // three digits, while a hex one would run on into the letters of "alb".
    setText("\251nam", tags.title);
    setText("\251ART", tags.artist);
    setText("\251alb", tags.album);
    setText("\251gen", tags.genre);
    // Only the year is kept: "2021-05-03" becomes "2021".
    setText("\251day", tags.date.left(4));
    setText("\251cmt", tags.webAddress);
    // The item is a pair of numbers, so an unknown or negative count goes in as 0.
    if (tags.trackNumber > 0)
        tag.setItem("trkn", TagLib::MP4::Item(tags.trackNumber, std::max(tags.trackCount, 0)));
    // The cover item names its picture type. A cover of another MIME type is left out, while the
    // texts are still written.
    const TagLib::MP4::CoverArt::Format format = cover.mimeType == u"image/png"_s ? TagLib::MP4::CoverArt::PNG
        : cover.mimeType == u"image/jpeg"_s                                       ? TagLib::MP4::CoverArt::JPEG
                                                                                  : TagLib::MP4::CoverArt::Unknown;
    if (!cover.bytes.isEmpty() && format != TagLib::MP4::CoverArt::Unknown) {
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(format, bytesOf(cover.bytes)));
        tag.setItem("covr", covers);
    }
}

// Where the file's media data lies: the boxes a tag write must leave alone.
// Empty when the file does not begin as MP4 audio does.
QList<QPair<qint64, qint64>> mediaDataOf(QFile &file)
{
    QList<QPair<qint64, qint64>> ranges;
    const qint64 size = file.size();
    // Walks the top-level boxes by their lengths. The first must be "ftyp", and one unreadable
    // header gives up the whole list, as offsets after it could not be relied on.
    for (qint64 at = 0; at < size;) {
        Mp4BoxHeader header;
        // Sixteen bytes hold the plain eight-byte header and the 64-bit size that can follow it.
        if (!file.seek(at) || ReadBoxHeader(file.read(16), &header) != BoxHeaderRead::Complete
            || (at == 0 && header.type != BoxType("ftyp")))
            return {};
        // A negative size stands for a box that runs to the end of the file. In a file of 5000
        // bytes, such an "mdat" at 1032 gives the range 1032 to 5000, its end not included.
        const qint64 length = header.size < 0 ? size - at : header.size;
        if (header.type == BoxType("mdat"))
            ranges.append({at, at + length});
        at += length;
    }
    return ranges;
}

// Lets TagLib save into the overlay, then reads the result back as a list of pieces: those with a
// negative file offset carry new bytes, the others point into the file. The list decides between
// writing in place and a full copy.
bool writeMp4Tags(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure,
                  const std::atomic<bool> *cancel)
{
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    const auto canceled = [&] { return cancel && cancel->load(); };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(readFailure(file));
    const qint64 fileSize = file.size();
    const QList<QPair<qint64, qint64>> mediaData = mediaDataOf(file);
    if (mediaData.isEmpty())
        return fail(QCoreApplication::translate("TrackTagWriter", "The file is no MP4 audio."));
    OverlayStream overlay(file);
    {
        // The inner scope ends TagLib's use of the overlay before its pieces are read. The audio
        // properties are not needed, so they are not parsed.
        TagLib::MP4::File mp4(&overlay, /*readProperties=*/false);
        if (!mp4.isValid() || !mp4.tag())
            return fail(QCoreApplication::translate("TrackTagWriter", "The file is no MP4 audio."));
        fillMp4Tag(*mp4.tag(), tags, cover);
        // A failed read of the file counts even when the save reports success, since TagLib then
        // worked from incomplete bytes. It is also the reason named first.
        if (!mp4.save() || overlay.readFailed())
            return fail(overlay.readFailed() ? readFailure(file)
                                             : QCoreApplication::translate(
                                                 "TrackTagWriter", "TagLib could not write the tags into the file."));
    }
    // So far the changes are in memory only, so ending here leaves the file as it was.
    if (canceled())
        return fail({});

    // Here "at" is a piece's offset in the new content, the sum of the lengths before it. With
    // media data from 1032 on, new bytes at 900 may be 132 long; with 133 they would reach into
    // it, and the copy is taken.
    bool inPlace = overlay.keepsFileInPlace();
    qint64 at = 0;
    for (const OverlayStream::Piece &piece : overlay.pieces()) {
        for (const auto &[from, to] : mediaData) {
            if (piece.fileOffset < 0 && at < to && at + piece.length > from)
                inPlace = false;
        }
        at += piece.length;
    }
    if (inPlace) {
        QFile target(path);
        if (!target.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return fail(inPlaceFailure(target));
        // Pieces from the file already lie where they belong and are passed over, but their
        // lengths still count towards the offset of the next one.
        at = 0;
        for (const OverlayStream::Piece &piece : overlay.pieces()) {
            if (piece.fileOffset < 0 && (!target.seek(at) || !WriteWhole(target, piece.bytes)))
                return fail(inPlaceFailure(target));
            at += piece.length;
        }
        target.close();
        if (target.error() != QFileDevice::NoError)
            return fail(inPlaceFailure(target));
        if (QFileInfo(path).size() != fileSize)
            return fail(
                QCoreApplication::translate("TrackTagWriter", "The file changed its size while it was tagged."));
        return true;
    }

    // The movie grows: the file is written anew beside itself.
    const QString copyPath = path + u".tagging"_s;
    OutputFile copy(copyPath);
    if (!copy.open())
        return fail(copy.failure());
    // One block is used for all pieces, which bounds the memory needed and sets how often cancel
    // is looked at. A piece of 2.5 MiB takes at least three reads.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (const OverlayStream::Piece &piece : overlay.pieces()) {
        if (piece.fileOffset < 0) {
            if (!copy.write(piece.bytes))
                return fail(copy.failure());
            continue;
        }
        if (!file.seek(piece.fileOffset))
            return fail(readFailure(file));
        for (qint64 left = piece.length; left > 0;) {
            if (canceled())
                return fail({});
            const qint64 read = file.read(block.data(), std::min<qint64>(left, block.size()));
            // A read of 0 bytes means the file ended before the piece did. It counts as a failure,
            // as the loop would otherwise never finish.
            if (read <= 0)
                return fail(readFailure(file));
            if (!copy.write(QByteArrayView(block.constData(), read)))
                return fail(copy.failure());
            left -= read;
        }
    }
    // The copy may replace the file only if it has the full length of the overlay's content and
    // could be finished.
    if (copy.written() != overlay.size() || !copy.finish())
        return fail(copy.failure());
    // The source was needed open until the last piece was copied; it is closed before the move
    // replaces it.
    file.close();
    QString problem;
    if (!MoveIntoPlace(copyPath, path, /*replace=*/true, &problem)) {
        QFile::remove(copyPath);
        return fail(problem);
    }
    return true;
}

} // namespace

QString PictureMimeType(const QByteArray &bytes)
{
    // The texts returned here are the ones fillMp4Tag compares with to choose its cover type, so
    // the two must stay the same.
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
    // The copy is closed before it is removed. This also clears away an earlier file at copyPath
    // when the source cannot even be opened.
    const auto fail = [&](const QString &reason) {
        copy.close();
        QFile::remove(copyPath);
        if (failure)
            *failure = reason;
        return false;
    };
    if (!source.open(QIODevice::ReadOnly))
        return fail(readFailure(source));
    const qint64 audioStart = leadingTagsSize(source);
    // With an audioStart of -1 this number means nothing; the check below returns before it is
    // used.
    const qint64 audioSize = source.size() - audioStart;
    if (audioStart < 0 || !source.seek(audioStart))
        return fail(QCoreApplication::translate("TrackTagWriter", "The file's tag is longer than the file."));

    TagLib::ID3v2::Tag tag;
    fillId3Tag(tag, tags, cover);
    // The size is taken from the rendered bytes, which include what padding TagLib adds, because
    // the final length check depends on it.
    const TagLib::ByteVector rendered = tag.render(TagLib::ID3v2::v4);
    const auto tagSize = static_cast<qint64>(rendered.size());

    // A cut short write, a refused flush or a size that does not add up all
    // mean the copy is not the audio that arrived.
    const auto writeFailed = [&] {
        // Tells WriteProblem how many bytes are still to come: a tag of 2000 and audio of 5000000
        // with 1002000 written leave 4000000. The text is made before fail closes and removes the
        // copy.
        return fail(QCoreApplication::translate("TrackTagWriter", "The tagged copy could not be written: %1")
                        .arg(WriteProblem(copy, tagSize + audioSize - copy.size())));
    };
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailed();
    if (copy.write(rendered.data(), tagSize) != tagSize)
        return writeFailed();
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 left = audioSize; left > 0;) {
        if (cancel && cancel->load())
            return fail({});
        // The last read is cut to what is left, so the copy never gets more than the size measured
        // at the start, even if the source grows meanwhile.
        const qint64 read = source.read(block.data(), std::min<qint64>(left, block.size()));
        if (read <= 0)
            return fail(
                QCoreApplication::translate("TrackTagWriter", "The file cannot be read: %1").arg(source.errorString()));
        if (copy.write(block.constData(), read) != read)
            return writeFailed();
        left -= read;
    }
    // QFile buffers writes, so a full disk may show only here or at the close, after each write
    // has reported success.
    if (!copy.flush())
        return writeFailed();
    copy.close();
    if (copy.error() != QFileDevice::NoError)
        return writeFailed();
    // Asked of the disk by path, independent of what the QFile object counted.
    if (QFileInfo(copyPath).size() != tagSize + audioSize)
        return fail(QCoreApplication::translate("TrackTagWriter", "The tagged copy came out short."));
    return true;
}

bool WriteTrackTags(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure)
{
    return replaceWithTaggedCopy(path, tags, cover, failure, nullptr);
}

bool WriteTagsInPlace(const QString &path, AudioContainer container, const TrackTags &tags, const CoverPicture &cover,
                      QString *failure, const std::atomic<bool> *cancel)
{
    // There is no default case, so a compiler can warn when a container is added without a branch.
    // A value outside the enum ends in false and leaves the failure text untouched.
    switch (container) {
    case AudioContainer::Mp3: return writeId3InPlace(path, tags, cover, failure, cancel);
    case AudioContainer::Mp4: return writeMp4Tags(path, tags, cover, failure, cancel);
    }
    return false;
}
