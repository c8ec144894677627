#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// AAC frames in, planar float samples out: libavcodec's decoder set up by a
// stream's AudioSpecificConfig. One frame gives its samples at once; the
// first of a stream gives the encoder's priming, which the caller drops.
class AacFrameDecoder final
{
    Q_DISABLE_COPY_MOVE(AacFrameDecoder)

public:
    AacFrameDecoder();
    ~AacFrameDecoder();

    bool open(QByteArrayView audioSpecificConfig, QString *failure);
    bool isOpen() const { return m_context != nullptr; }
    void close();
    // Decodes one frame: its samples are in channel() until the next call.
    // A frame that does not decode gives none (false, with the reason).
    bool decode(QByteArrayView frame, QString *failure);
    // Forgets the frames before: the next one starts anew, as after a seek.
    void flush();

    int sampleRate() const;
    int channels() const;
    int samples() const { return m_samples; }
    // The decoded samples of one channel, from -1 to 1.
    const float *channel(int index) const;

private:
    struct Deleter
    {
        void operator()(AVCodecContext *context) const;
        void operator()(AVFrame *frame) const;
        void operator()(AVPacket *packet) const;
    };
    bool takeFrame();

    std::unique_ptr<AVCodecContext, Deleter> m_context;
    std::unique_ptr<AVFrame, Deleter> m_frame;
    std::unique_ptr<AVPacket, Deleter> m_packet;
    std::unique_ptr<float[]> m_planes;
    int m_capacity = 0; // samples per channel that m_planes holds
    int m_samples = 0;
    int m_channels = 0;
};
