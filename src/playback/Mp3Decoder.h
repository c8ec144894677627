#pragma once

#include "playback/AudioDecoder.h"

#include <memory>

struct mpg123_handle_struct;

// MP3: libmpg123 in its feed mode. Bytes may start anywhere in a stream:
// the decoder finds the next frame; a stream broken beyond resynchronising
// fails. The length comes from the encoder's header, or from the input size
// at the bit rate.
class Mp3Decoder final : public AudioDecoder
{
public:
    Mp3Decoder();
    ~Mp3Decoder() override;

    bool isValid() const override { return m_handle != nullptr; }
    QString error() const override;

    void reset() override;
    void setInputSize(qint64 bytes) override;
    void feed(const char *data, qint64 size) override;
    Result decode(char *pcm, qint64 size, qint64 *decoded) override;

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 duration() const override;
    qint64 inputOffsetFor(qint64 positionMs) override;

private:
    struct Deleter
    {
        void operator()(mpg123_handle_struct *handle) const;
    };

    void open();

    std::unique_ptr<mpg123_handle_struct, Deleter> m_handle;
    qint64 m_inputSize = 0;
    int m_rate = 0;
    int m_channels = 0;
};
