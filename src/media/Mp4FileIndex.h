#pragma once

#include "media/Mp4Track.h"

#include <QString>

#include <atomic>
#include <vector>

class QFile;

// The AAC frames of an MP4 file, found by reading its boxes and skipping
// the audio itself: a plain file, or a fragmented one such as an HLS
// stream's init segment followed by its fragments, which must follow each
// other without a gap or a repeat.
class Mp4FileIndex final
{
public:
    // False, with the reason, when the file is no MP4 audio or is cut short;
    // a set cancel ends it early (false, without a reason).
    bool read(QFile &file, QString *failure, const std::atomic<bool> *cancel = nullptr);

    const Mp4Track &track() const { return m_track; }
    // In the order they sound.
    const std::vector<Mp4Sample> &samples() const { return m_samples; }
    // In the media's units: all the samples', and the part that sounds.
    qint64 mediaDuration() const { return m_mediaDuration; }
    qint64 presentedDuration() const { return PresentedDuration(m_track, m_mediaDuration); }

private:
    Mp4Track m_track;
    std::vector<Mp4Sample> m_samples;
    qint64 m_mediaDuration = 0;
};
