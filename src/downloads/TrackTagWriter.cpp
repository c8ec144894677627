#include "downloads/TrackTagWriter.h"

#include "catalogue/TrackTags.h"

#include <memory>

#include <attachedpictureframe.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>
#include <urllinkframe.h>

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

TagLib::String tagText(const QString &text)
{
    return {text.toUtf8().constData(), TagLib::String::UTF8};
}

TagLib::ByteVector bytesOf(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<unsigned int>(bytes.size())};
}

void addText(TagLib::ID3v2::Tag &tag, const char *id, const QString &text)
{
    if (text.isEmpty())
        return;
    auto frame = std::make_unique<TagLib::ID3v2::TextIdentificationFrame>(TagLib::ByteVector(id), TagLib::String::UTF8);
    frame->setText(tagText(text));
    tag.addFrame(frame.release());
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

bool WriteTrackTags(const QString &path, const TrackTags &tags, const CoverPicture &cover, QString *failure)
{
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
#ifdef Q_OS_WIN
    TagLib::MPEG::File file(reinterpret_cast<const wchar_t *>(path.utf16()), /*readProperties=*/false);
#else
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), /*readProperties=*/false);
#endif
    if (!file.isOpen() || file.readOnly())
        return fail(QCoreApplication::translate("TrackTagWriter", "The file cannot be opened for writing."));
    TagLib::ID3v2::Tag &tag = *file.ID3v2Tag(/*create=*/true);
    // The tag says what this download is; whatever the file carried before
    // goes, frames of other kinds included.
    for (const auto &[id, frames] : TagLib::ID3v2::FrameListMap(tag.frameListMap()))
        tag.removeFrames(id);
    addText(tag, "TIT2", tags.title);
    addText(tag, "TPE1", tags.artist);
    addText(tag, "TALB", tags.album);
    addText(tag, "TCON", tags.genre);
    addText(tag, "TDRC", tags.date);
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
    // Only the ID3v2 tag is written: an ID3v1 or APE tag at the end stays
    // as the audio came, and so do the bytes between.
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4, TagLib::File::DoNotDuplicate))
        return fail(QCoreApplication::translate("TrackTagWriter", "The tags could not be saved into the file."));
    return true;
}
