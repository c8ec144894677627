#pragma once

#include <QString>
#include <QtGlobal>

// Coded audio in, 16-bit PCM out, as the bytes come: the program decides
// where the bytes come from (a reply, a file) and when, and no decoder
// blocks or runs a thread of its own.
class AudioDecoder
{
    Q_DISABLE_COPY_MOVE(AudioDecoder)

public:
    AudioDecoder() = default;
    virtual ~AudioDecoder() = default;

    enum class Result {
        Decoded, // PCM came out (maybe no bytes of it), or the format came
        NeedMore, // everything fed is decoded
        Failed, // not this codec's audio, or broken beyond repair; see error()
    };

    // Fails only for lack of memory; error() says so.
    virtual bool isValid() const = 0;
    virtual QString error() const = 0;

    // Forgets what was fed: the next bytes start a new stream.
    virtual void reset() = 0;
    // The whole input's size, when known, lets duration() estimate a file's
    // length before its end was read.
    virtual void setInputSize(qint64 bytes) = 0;
    virtual void feed(const char *data, qint64 size) = 0;
    // Decodes into pcm, at most size bytes, interleaved, whole frames.
    virtual Result decode(char *pcm, qint64 size, qint64 *decoded) = 0;

    // Known once the first frame was decoded; 0 before.
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    bool hasFormat() const { return sampleRate() > 0; }
    // The stream's length as the decoder judges it, in ms; 0 when unknown.
    virtual qint64 duration() const = 0;
    // Where in the input to go on feeding from for the sound at positionMs
    // of a stream fed from its first byte; -1 if it cannot tell.
    virtual qint64 inputOffsetFor(qint64 positionMs) = 0;
};
