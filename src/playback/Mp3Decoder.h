#pragma once

#include <QtGlobal>

#include <memory>

struct mpg123_handle_struct;

// MP3 bytes in, 16-bit PCM out, as the bytes come: libmpg123 in its feed
// mode, so the program decides where the bytes come from (a reply, a file)
// and when. Bytes may start anywhere in a stream: the decoder finds the
// next frame.
class Mp3Decoder final
{
    Q_DISABLE_COPY_MOVE(Mp3Decoder)

public:
    Mp3Decoder();
    ~Mp3Decoder();

    enum class Result {
        Decoded, // PCM came out (maybe no bytes of it), or the format came
        NeedMore, // everything fed is decoded
        Failed, // not MP3, or broken beyond resynchronising; see error()
    };

    // Fails only for lack of memory; error() says so.
    bool isValid() const { return m_handle != nullptr; }
    const char *error() const;

    // Forgets what was fed: the next bytes start a new stream.
    void reset();
    // The whole input's size, when known, lets duration() estimate a file's
    // length before its end was read.
    void setInputSize(qint64 bytes);
    void feed(const char *data, qint64 size);
    // Decodes into pcm, at most size bytes.
    Result decode(char *pcm, qint64 size, qint64 *decoded);

    // Known once the first frame was decoded; 0 before.
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    bool hasFormat() const { return m_rate > 0; }
    // The stream's length as the decoder judges it (the encoder's header,
    // or the input size at the bit rate), in ms; 0 when unknown.
    qint64 duration() const;
    // Where in the input to go on feeding from for the sound at positionMs
    // of a stream fed from its first byte; -1 if it cannot tell.
    qint64 inputOffsetFor(qint64 positionMs);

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
