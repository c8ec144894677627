/*
 * Takes an MP4 stream in pieces of whatever length and gives its frames one by one. The caller
 * feeds bytes and calls next() until it asks for more. next() switches between reading boxes and
 * reading the frames that the last index listed. Unread bytes start at m_head in m_data, and
 * m_headOffset is that same place counted in the file, so both must move together. m_skip counts
 * bytes to pass over that have not arrived, and nothing is parsed while it is above 0.
 */
#include "media/Mp4StreamReader.h"

#include "media/Mp4Boxes.h"

#include <QCoreApplication>

#include <limits>

namespace {

// A movie or a fragment's index is read whole; a two-hour plain file's
// movie takes about 2 MB.
constexpr qint64 LargestIndexBox = 16 * 1024 * 1024;
// Read bytes are dropped from the front once this many have gathered.
constexpr qsizetype CompactAfter = 256 * 1024;

QString text(const char *source)
{
    return QCoreApplication::translate("Mp4StreamReader", source);
}

} // namespace

void Mp4StreamReader::reset()
{
    *this = Mp4StreamReader();
}

void Mp4StreamReader::feed(QByteArrayView bytes)
{
    // Bytes to be passed over are never stored. With m_skip at 1000, a feed of 400 leaves it at
    // 600 and only moves m_headOffset on.
    if (m_skip > 0) {
        const qint64 passed = std::min<qint64>(m_skip, bytes.size());
        m_skip -= passed;
        m_headOffset += passed;
        bytes = bytes.sliced(passed);
    }
    if (bytes.isEmpty())
        return;
    // Moves the unread bytes to the front. m_headOffset stays, as it counts in the file and not in
    // the buffer. A frame given out earlier points into m_data and is not to be used after this.
    if (m_head >= CompactAfter) {
        m_data.remove(0, m_head);
        m_head = 0;
    }
    m_data.append(bytes);
}

void Mp4StreamReader::consume(qint64 count)
{
    // With 300 bytes here and a count of 1000, m_head moves by 300 and the other 700 go to m_skip.
    const qint64 taken = std::min(count, available());
    m_head += taken;
    m_headOffset += taken;
    // What is left to pass over has not arrived: it is passed as it comes.
    m_skip += count - taken;
    if (m_head == m_data.size()) {
        m_data.resize(0);
        m_head = 0;
    }
}

bool Mp4StreamReader::fail(const QString &reason)
{
    m_failure = reason;
    return false;
}

qint64 Mp4StreamReader::presentedDuration() const
{
    if (!m_haveTrack)
        return 0;
    // A fragmented stream's samples are known only one fragment at a time, so its length is what
    // the edit states, or 0 for unknown.
    if (m_track.fragmented)
        return m_track.hasEdit ? m_track.editDuration : 0;
    return PresentedDuration(m_track, m_mediaDuration);
}

Mp4StreamReader::Next Mp4StreamReader::next(Frame *frame)
{
    for (;;) {
        // A failure stays until reset() or restartAt() clears it.
        if (!m_failure.isEmpty())
            return Next::Failed;
        if (m_skip > 0)
            return Next::NeedMore;
        switch (m_state == State::Frames ? readFrame(frame) : readBox()) {
        case Step::Again: break;
        case Step::Frame: return Next::Frame;
        case Step::NeedMore: return Next::NeedMore;
        case Step::Failed: return Next::Failed;
        }
    }
}

Mp4StreamReader::Step Mp4StreamReader::readBox()
{
    Mp4BoxHeader header;
    // Nothing is consumed when bytes are missing, so the next call reads the same header again
    // from its start.
    const QByteArrayView rest(m_data.constData() + m_head, available());
    switch (ReadBoxHeader(rest, &header)) {
    case BoxHeaderRead::NeedMore: return Step::NeedMore;
    case BoxHeaderRead::Malformed:
        fail(text(QT_TRANSLATE_NOOP("Mp4StreamReader", "The stream is no MP4 audio.")));
        return Step::Failed;
    case BoxHeaderRead::Complete: break;
    }
    const bool movie = header.type == BoxType("moov");
    const bool fragment = header.type == BoxType("moof");
    if (header.type == BoxType("mdat")) {
        if (!m_haveTrack) {
            fail(text(QT_TRANSLATE_NOOP("Mp4StreamReader",
                                        "The MP4 audio comes before its index, which a stream cannot play.")));
            return Step::Failed;
        }
        // Worked out before consume(), which moves the position on from the box's start. -1 stands
        // for data that runs to the end of the stream.
        m_dataEnd = header.size < 0 ? -1 : position() + header.size;
        consume(header.headerSize);
        m_state = State::Frames;
        return Step::Again;
    }
    if (!movie && !fragment) {
        // A box without an end is passed over by a count that no stream reaches, so next() asks
        // for more from then on.
        consume(header.size < 0 ? std::numeric_limits<qint64>::max() / 2 : header.size);
        return Step::Again;
    }
    // An index is gathered whole in memory before it is parsed, so one that does not state its
    // size is refused as well.
    if (header.size < 0 || header.size > LargestIndexBox) {
        fail(text(QT_TRANSLATE_NOOP("Mp4StreamReader", "The MP4 audio's index is too large.")));
        return Step::Failed;
    }
    if (rest.size() < header.size)
        return Step::NeedMore;
    const QByteArrayView box = rest.first(header.size);
    QString problem;
    if (movie) {
        if (!ReadMp4Movie(box.sliced(header.headerSize), &m_track, &m_samples, &problem)) {
            fail(problem);
            return Step::Failed;
        }
        m_haveTrack = true;
        m_next = 0;
        m_time = 0;
        m_mediaDuration = 0;
        for (const Mp4Sample &sample : m_samples)
            m_mediaDuration += sample.duration;
        consume(header.size);
        // A plain file's frames are found by their offsets alone.
        if (!m_track.fragmented)
            m_state = State::Frames;
        return Step::Again;
    }
    if (!m_haveTrack || !m_track.fragmented) {
        fail(text(QT_TRANSLATE_NOOP("Mp4StreamReader", "The MP4 fragments come without their movie.")));
        return Step::Failed;
    }
    std::vector<Mp4Sample> samples;
    qint64 decodeTime = -1;
    // position() is still the fragment's first byte here, and box still points into m_data:
    // consume() has to wait until this is done.
    if (!ReadMp4Fragment(box, position(), m_track, &samples, &decodeTime, &problem)) {
        fail(problem);
        return Step::Failed;
    }
    // Replaces the list, so that only the current fragment's frames are held.
    m_samples = std::move(samples);
    m_next = 0;
    // Without a decode time of its own, the fragment goes on from the end of the last frame.
    if (decodeTime >= 0)
        m_time = decodeTime;
    consume(header.size);
    return Step::Again;
}

Mp4StreamReader::Step Mp4StreamReader::readFrame(Frame *frame)
{
    if (m_next >= m_samples.size()) {
        if (!m_track.fragmented) {
            // The last frame was read: what follows is no sound.
            consume(available());
            return Step::NeedMore;
        }
        // The fragment's frames are all read: what is left of its data is passed over, and the
        // next box follows.
        consume(m_dataEnd < 0 ? std::numeric_limits<qint64>::max() / 2 : m_dataEnd - position());
        m_state = State::Box;
        return Step::Again;
    }
    const Mp4Sample &sample = m_samples[m_next];
    // Bytes already passed cannot be had again, so the offsets must not go back. In a fragment a
    // frame must also end within the data box: one at 1490 with 20 bytes fails if the box ends at
    // 1500.
    if (sample.offset < position()
        || (m_track.fragmented && m_dataEnd >= 0 && sample.offset + qint64(sample.size) > m_dataEnd)) {
        fail(text(QT_TRANSLATE_NOOP("Mp4StreamReader", "The MP4 audio's frames are not where its index says.")));
        return Step::Failed;
    }
    if (sample.offset > position()) {
        // If the gap has not fully arrived, m_next stays where it is and the same frame is tried
        // again later.
        consume(sample.offset - position());
        if (m_skip > 0)
            return Step::NeedMore;
    }
    if (available() < qint64(sample.size))
        return Step::NeedMore;
    // A view into m_data and no copy: it must be used before the next feed(), which may move the
    // bytes.
    frame->bytes = QByteArrayView(m_data.constData() + m_head, sample.size);
    frame->time = m_time;
    frame->duration = sample.duration;
    m_time += sample.duration;
    ++m_next;
    // The frame's bytes stay where they are until the next call.
    m_head += sample.size;
    m_headOffset += sample.size;
    return Step::Frame;
}

// Sets the reader to the frame before the one that holds mediaTime and returns the file offset
// from which the caller must feed next. With frames of 1024 and a mediaTime of 5000, the frame
// from 4096 to 5120 holds it, so reading restarts at 3072. The first frame has none before it and
// is taken itself, and a time past the end counts as the last frame. On -1 nothing has changed.
qint64 Mp4StreamReader::restartAt(qint64 mediaTime, qint64 *frameTime)
{
    if (!knowsAllFrames() || m_samples.empty())
        return -1;
    size_t index = 0;
    qint64 start = 0;
    qint64 previousStart = 0;
    while (index + 1 < m_samples.size() && start + m_samples[index].duration <= mediaTime) {
        previousStart = start;
        start += m_samples[index].duration;
        ++index;
    }
    if (index > 0) {
        --index;
        start = previousStart;
    }
    // The buffered bytes belong to the old place. m_headOffset now claims the new one, which holds
    // only if the next bytes fed come from there.
    m_data.resize(0);
    m_head = 0;
    m_headOffset = m_samples[index].offset;
    m_skip = 0;
    m_next = index;
    m_time = start;
    m_state = State::Frames;
    m_failure.clear();
    *frameTime = start;
    return m_headOffset;
}
