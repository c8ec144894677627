#pragma once

#include "media/AacFrameDecoder.h"
#include "media/Mp4StreamReader.h"
#include "playback/AudioDecoder.h"

#include <QByteArray>

// AAC in MP4: an HLS stream's init segment and fragments (after a seek, the
// init segment and any fragment), or the plain .m4a file of a finished
// download, its movie before its media data. Mp4StreamReader finds the
// frames as the bytes come, libavcodec decodes them. The encoder's priming
// is dropped at the stream's start, and the padding after the end that the
// file states; a plain file tells its length and where a place is.
class AacDecoder final : public AudioDecoder
{
public:
    AacDecoder();
    ~AacDecoder() override;

    bool isValid() const override { return true; }
    QString error() const override { return m_error; }

    void reset() override;
    void setInputSize(qint64) override {}
    void feed(const char *data, qint64 size) override;
    Result decode(char *pcm, qint64 size, qint64 *decoded) override;

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 duration() const override;
    qint64 inputOffsetFor(qint64 positionMs) override;

private:
    bool decodeFrame(const Mp4StreamReader::Frame &frame);

    Mp4StreamReader m_reader;
    AacFrameDecoder m_frames;
    QByteArray m_pcm; // decoded, not yet handed out
    qsizetype m_pcmRead = 0;
    QString m_error;
    int m_rate = 0;
    int m_channels = 0;
    // The media time from which the sound is heard: after the priming, or at
    // the place sought; -1 until the movie has said.
    qint64 m_soundFrom = -1;
    int m_badFrames = 0;
};
