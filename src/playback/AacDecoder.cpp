#include "playback/AacDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A frame that does not decode is skipped, as a player skips a glitch; this
// many in a row are no AAC stream.
constexpr int BadFramesThatFail = 8;

} // namespace

AacDecoder::AacDecoder() = default;
AacDecoder::~AacDecoder() = default;

void AacDecoder::reset()
{
    m_reader.reset();
    // The next stream's set-up may differ: the decoder opens for it.
    m_frames.close();
    m_pcm.clear();
    m_pcmRead = 0;
    m_error.clear();
    m_rate = 0;
    m_channels = 0;
    m_soundFrom = -1;
    m_badFrames = 0;
}

void AacDecoder::feed(const char *data, qint64 size)
{
    if (size > 0)
        m_reader.feed(QByteArrayView(data, size));
}

qint64 AacDecoder::duration() const
{
    const qint64 timescale = m_reader.track().mediaTimescale;
    return timescale > 0 ? m_reader.presentedDuration() * 1000 / timescale : 0;
}

AudioDecoder::Result AacDecoder::decode(char *pcm, qint64 size, qint64 *decoded)
{
    *decoded = 0;
    for (;;) {
        const qsizetype frameBytes = qsizetype(m_channels) * 2;
        if (m_pcmRead < m_pcm.size() && frameBytes > 0) {
            qint64 count = std::min<qint64>(size - *decoded, m_pcm.size() - m_pcmRead);
            count -= count % frameBytes;
            if (count <= 0)
                return Result::Decoded;
            std::memcpy(pcm + *decoded, m_pcm.constData() + m_pcmRead, size_t(count));
            *decoded += count;
            m_pcmRead += count;
            continue;
        }
        if (*decoded > 0)
            return Result::Decoded;
        Mp4StreamReader::Frame frame;
        switch (m_reader.next(&frame)) {
        case Mp4StreamReader::Next::NeedMore: return Result::NeedMore;
        case Mp4StreamReader::Next::Failed: m_error = m_reader.failure(); return Result::Failed;
        case Mp4StreamReader::Next::Frame: break;
        }
        if (!decodeFrame(frame))
            return Result::Failed;
    }
}

bool AacDecoder::decodeFrame(const Mp4StreamReader::Frame &frame)
{
    const Mp4Track &track = m_reader.track();
    if (!m_frames.isOpen() && !m_frames.open(track.audioSpecificConfig, &m_error))
        return false;
    if (m_soundFrom < 0)
        m_soundFrom = track.hasEdit ? track.editStart : 0;
    QString problem;
    if (!m_frames.decode(frame.bytes, &problem)) {
        if (++m_badFrames < BadFramesThatFail)
            return true;
        m_error = problem;
        return false;
    }
    m_badFrames = 0;
    const int rate = m_frames.sampleRate();
    const int channels = m_frames.channels();
    const int count = m_frames.samples();
    if (rate <= 0 || channels <= 0 || count <= 0)
        return true;
    m_rate = rate;
    m_channels = channels;

    // The frame's samples that sound: not before the priming's end or the
    // place sought, not past the end the file states or the frame's own
    // length. The media's times may count at another rate than the sound
    // (HE-AAC).
    const qint64 timescale = track.mediaTimescale;
    const qint64 presented = m_reader.presentedDuration();
    const qint64 soundTo = presented > 0 ? (track.hasEdit ? track.editStart : 0) + presented
                                         : std::numeric_limits<qint64>::max() / (2 * qint64(rate));
    const qint64 first = std::clamp<qint64>((m_soundFrom - frame.time) * rate / timescale, 0, count);
    const qint64 last = std::min({qint64(count), std::max<qint64>(0, (soundTo - frame.time) * rate / timescale),
                                  qint64(frame.duration) * rate / timescale});
    m_pcm.resize(std::max<qint64>(0, last - first) * channels * 2);
    m_pcmRead = 0;
    auto *out = reinterpret_cast<qint16 *>(m_pcm.data());
    for (qint64 i = first; i < last; ++i) {
        for (int c = 0; c < channels; ++c)
            *out++ = qint16(std::lrint(std::clamp(m_frames.channel(c)[i], -1.0F, 1.0F) * 32767.0F));
    }
    return true;
}

qint64 AacDecoder::inputOffsetFor(qint64 positionMs)
{
    const Mp4Track &track = m_reader.track();
    if (!m_reader.knowsAllFrames() || track.mediaTimescale == 0)
        return -1;
    const qint64 target = (track.hasEdit ? track.editStart : 0) + positionMs * track.mediaTimescale / 1000;
    qint64 frameTime = 0;
    const qint64 offset = m_reader.restartAt(target, &frameTime);
    if (offset < 0)
        return -1;
    // The frame before the place is decoded and not heard: it completes the
    // sound of the first one heard.
    m_frames.flush();
    m_pcm.clear();
    m_pcmRead = 0;
    m_soundFrom = target;
    return offset;
}
