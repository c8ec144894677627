/*
 * Walks the top-level boxes of a file by their sizes and reads only the indexes, moov and moof,
 * into memory. The movie must come first, as it gives the track by which each fragment's samples
 * are read. The samples gather in one list, while the running sum of their durations serves to
 * check that each fragment starts where the last one ended. Once the walk is done, the samples'
 * byte ranges are held against the file's size.
 */
#include "media/Mp4FileIndex.h"

#include "media/Mp4Boxes.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <optional>

namespace {

// Boxes read whole: a two-hour plain file's index takes about 2 MB.
constexpr qint64 LargestIndexBox = 64 * 1024 * 1024;

QString text(const char *source)
{
    return QCoreApplication::translate("Mp4FileIndex", source);
}

} // namespace

bool Mp4FileIndex::read(QFile &file, QString *failure, const std::atomic<bool> *cancel)
{
    // Starting from nothing lets one object read several files. After a failure the members may
    // hold part of an index.
    m_track = Mp4Track();
    m_samples.clear();
    m_mediaDuration = 0;
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    const qint64 fileSize = file.size();
    bool haveMovie = false;
    // Where the fragments' decode times put the first sample, once the
    // first of them has said.
    std::optional<qint64> timeBase;
    const auto addDurations = [this](size_t from) {
        for (size_t i = from; i < m_samples.size(); ++i)
            m_mediaDuration += m_samples[i].duration;
    };
    // Each turn moves on by at least 8 bytes, the smallest size ReadBoxHeader accepts, so the walk
    // ends even on a damaged file.
    for (qint64 at = 0; at < fileSize;) {
        if (cancel && cancel->load())
            return fail({});
        if (!file.seek(at))
            return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The file cannot be read: %1")).arg(file.errorString()));
        const QByteArray head = file.read(16);
        Mp4BoxHeader header;
        const BoxHeaderRead got = ReadBoxHeader(head, &header);
        // The header is incomplete and the file has no more bytes to give: it ends inside a
        // header. A short read with bytes still to come falls to the next check.
        if (got == BoxHeaderRead::NeedMore && head.size() == fileSize - at)
            return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 file is cut short.")));
        if (got != BoxHeaderRead::Complete)
            return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The file is no MP4 audio.")));
        const bool movie = header.type == BoxType("moov");
        const bool fragment = header.type == BoxType("moof");
        // Only the first box decides whether this is an MP4 file. Later boxes of other types are
        // passed over by their size.
        if (at == 0 && header.type != BoxType("ftyp") && header.type != BoxType("styp") && !movie)
            return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The file is no MP4 audio.")));
        const qint64 size = header.size < 0 ? fileSize - at : header.size;
        if (size > fileSize - at)
            return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 file is cut short.")));
        if (movie || fragment) {
            if (size > LargestIndexBox)
                return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 file's index is too large.")));
            // Reading the head moved the file's position, and the box is wanted from its first
            // byte.
            if (!file.seek(at))
                return fail(
                    text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The file cannot be read: %1")).arg(file.errorString()));
            const QByteArray box = file.read(size);
            if (box.size() != size)
                return fail(
                    text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The file cannot be read: %1")).arg(file.errorString()));
            if (movie) {
                if (haveMovie)
                    return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 file holds two movies.")));
                if (!ReadMp4Movie(QByteArrayView(box).sliced(header.headerSize), &m_track, &m_samples, failure))
                    return false;
                addDurations(0);
                haveMovie = true;
            } else {
                // A plain movie lists its samples itself, so a fragment after it is refused too.
                if (!haveMovie || !m_track.fragmented)
                    return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 fragments come without their movie.")));
                const size_t first = m_samples.size();
                qint64 decodeTime = -1;
                // The fragment goes in whole and with its place in the file, the movie above
                // without its header.
                if (!ReadMp4Fragment(box, at, m_track, &m_samples, &decodeTime, failure))
                    return false;
                // A fragment written twice, or one missing, would sound as a
                // jump: the file is not the stream. Less than half a second
                // is a packager's rounding of its times.
                if (decodeTime >= 0) {
                    // m_mediaDuration is still the sum before this fragment. At a timescale of
                    // 48000, a first fragment at 960000 with nothing before it makes the base
                    // 960000. After 96 frames of 1024, the next should say 960000 + 98304 =
                    // 1058304, and is refused when it is 24000 or more away.
                    if (!timeBase)
                        timeBase = decodeTime - m_mediaDuration;
                    else if (std::abs(decodeTime - m_mediaDuration - *timeBase) >= m_track.mediaTimescale / 2)
                        return fail(text(QT_TRANSLATE_NOOP(
                            "Mp4FileIndex", "The fragments of the MP4 audio do not follow each other.")));
                }
                // Only after the check above, which needs the sum without this fragment.
                addDurations(first);
            }
        }
        at += size;
    }
    if (!haveMovie)
        return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The file is no MP4 audio.")));
    // An index can name bytes that are not there, so each sample must lie wholly within the file
    // before a caller seeks to it.
    for (const Mp4Sample &sample : m_samples) {
        if (sample.offset < 0 || sample.offset + qint64(sample.size) > fileSize)
            return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 file is cut short.")));
    }
    if (m_samples.empty())
        return fail(text(QT_TRANSLATE_NOOP("Mp4FileIndex", "The MP4 file holds no audio.")));
    return true;
}
