/*
 * Turns fed MP3 bytes into 16-bit PCM through one libmpg123 handle that lives as long as the
 * decoder. Bytes go in through feed() and come out of decode(), which also learns the rate and
 * channels. Until that has happened the rate is 0, and both duration() and inputOffsetFor()
 * decline to answer. reset() reopens the same handle for another stream.
 */
#include "playback/Mp3Decoder.h"

#include <cstdio>

#include <mpg123.h>

void Mp3Decoder::Deleter::operator()(mpg123_handle_struct *handle) const
{
    mpg123_delete(handle);
}

Mp3Decoder::Mp3Decoder()
{
#if MPG123_API_VERSION < 46
    // Before version 1.27 the library had to be set up once per process.
    static const bool ready = mpg123_init() == MPG123_OK;
    Q_UNUSED(ready)
#endif
    m_handle.reset(mpg123_new(nullptr, nullptr));
    if (!m_handle)
        return;
    mpg123_param(m_handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // One output encoding whatever the stream: the sound output is opened
    // for 16-bit samples at the stream's rate and channels.
    mpg123_format_none(m_handle.get());
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(m_handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    open();
}

Mp3Decoder::~Mp3Decoder() = default;

QString Mp3Decoder::error() const
{
    return QString::fromUtf8(m_handle ? mpg123_strerror(m_handle.get()) : "out of memory");
}

void Mp3Decoder::open()
{
    // Both callers have checked the handle. The feed must be open before the size is told or bytes
    // are fed.
    mpg123_open_feed(m_handle.get());
    if (m_inputSize > 0)
        mpg123_set_filesize(m_handle.get(), static_cast<off_t>(m_inputSize));
    m_rate = 0;
    m_channels = 0;
}

void Mp3Decoder::reset()
{
    if (!m_handle)
        return;
    mpg123_close(m_handle.get());
    // Cleared before open(), which would otherwise give the new stream the old one's size; a
    // caller that knows the new size sets it after reset().
    m_inputSize = 0;
    open();
}

void Mp3Decoder::setInputSize(qint64 bytes)
{
    m_inputSize = bytes;
    if (m_handle)
        mpg123_set_filesize(m_handle.get(), static_cast<off_t>(bytes));
}

void Mp3Decoder::feed(const char *data, qint64 size)
{
    if (m_handle && size > 0)
        mpg123_feed(m_handle.get(), reinterpret_cast<const unsigned char *>(data), static_cast<size_t>(size));
}

Mp3Decoder::Result Mp3Decoder::decode(char *pcm, qint64 size, qint64 *decoded)
{
    *decoded = 0;
    if (!m_handle)
        return Result::Failed;
    size_t done = 0;
    const int status = mpg123_read(m_handle.get(), pcm, static_cast<size_t>(size), &done);
    *decoded = static_cast<qint64>(done);
    // The library tells a format only when it differs from the last one the
    // handle put out, even across streams: it is asked whenever unknown.
    if (m_rate == 0 && (status == MPG123_NEW_FORMAT || done > 0)) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(m_handle.get(), &rate, &channels, &encoding) == MPG123_OK) {
            m_rate = static_cast<int>(rate);
            m_channels = channels;
        }
    }
    switch (status) {
    case MPG123_OK:
    case MPG123_NEW_FORMAT: return Result::Decoded;
    case MPG123_NEED_MORE:
    // Samples can arrive together with the request for more input. They are reported as Decoded
    // first, because AudioSink writes nothing on NeedMore; the next call then asks for input.
    case MPG123_DONE: return done > 0 ? Result::Decoded : Result::NeedMore;
    default: return Result::Failed;
    }
}

qint64 Mp3Decoder::duration() const
{
    if (!m_handle || m_rate == 0)
        return 0;
    const off_t samples = mpg123_length(m_handle.get());
    // Widened before multiplying: 441000 samples at 44100 Hz give 10000 ms. A negative length,
    // meaning unknown, becomes 0.
    return samples > 0 ? static_cast<qint64>(samples) * 1000 / m_rate : 0;
}

qint64 Mp3Decoder::inputOffsetFor(qint64 positionMs)
{
    if (!m_handle || m_rate == 0)
        return -1;
    off_t input = 0;
    // Takes a sample number, so 2000 ms at 44100 Hz asks for 88200, and sets input to the byte
    // offset where feeding must resume.
    const off_t sample =
        mpg123_feedseek(m_handle.get(), static_cast<off_t>(positionMs * m_rate / 1000), SEEK_SET, &input);
    return sample >= 0 ? static_cast<qint64>(input) : -1;
}
