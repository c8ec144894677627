#pragma once

#include "media/Mp4Track.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Reads MP4 audio as its bytes arrive, in order and without seeking: an HLS
// stream's init segment followed by its fragments (by any fragment, after a
// seek), or a plain file whose movie comes before its media data. It gives
// each AAC frame once its bytes are all there, and keeps only the bytes it
// still needs: the box under way of the movie or a fragment's index, and
// the frame under way. Other boxes pass unread.
class Mp4StreamReader final
{
public:
    struct Frame
    {
        QByteArrayView bytes; // valid until the next feed() or next()
        qint64 time = 0; // its decode time, in the media's units
        quint32 duration = 0;
    };
    enum class Next {
        Frame,
        NeedMore, // everything fed is read
        Failed, // see failure()
    };

    // Forgets what was fed: the next bytes start a new stream.
    void reset();
    void feed(QByteArrayView bytes);
    Next next(Frame *frame);

    bool hasTrack() const { return m_haveTrack; }
    const Mp4Track &track() const { return m_track; }
    // A plain file's movie lists every frame; a fragmented stream's, none.
    bool knowsAllFrames() const { return m_haveTrack && !m_track.fragmented; }
    // The length that sounds, in the media's units; 0 while unknown.
    qint64 presentedDuration() const;
    QString failure() const { return m_failure; }

    // For a plain file: the reader expects the bytes from the returned
    // offset on, which begin with the frame before the one that sounds at
    // mediaTime (its sound makes the next one's whole), whose decode time
    // goes to *frameTime. -1 when it cannot tell.
    qint64 restartAt(qint64 mediaTime, qint64 *frameTime);

private:
    enum class State { Box, Frames };
    enum class Step { Again, Frame, NeedMore, Failed };
    qint64 available() const { return m_data.size() - m_head; }
    qint64 position() const { return m_headOffset; }
    void consume(qint64 count);
    bool fail(const QString &reason);
    Step readBox();
    Step readFrame(Frame *frame);

    QByteArray m_data;
    qsizetype m_head = 0; // the first byte not yet read
    qint64 m_headOffset = 0; // its offset in the stream
    qint64 m_skip = 0; // bytes still to pass over as they come
    State m_state = State::Box;
    qint64 m_dataEnd = -1; // for Frames of a fragment: where its media data ends, -1 at the stream's
    bool m_haveTrack = false;
    Mp4Track m_track;
    std::vector<Mp4Sample> m_samples; // a plain file's all, or the current fragment's
    size_t m_next = 0;
    qint64 m_time = 0;
    qint64 m_mediaDuration = 0; // a plain file's, all its samples'
    QString m_failure;
};
