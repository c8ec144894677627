/*
 * Turns AAC frames into planar float samples with libavcodec. open builds the decoder context from
 * the stream's set-up; decode then sends one packet, receives the frames that come of it, and has
 * takeFrame append each to m_planes. All channels share that one array, each starting m_capacity
 * samples after the one before. m_samples counts what the current decode call has gathered and
 * starts from 0 with each call.
 */
#include "media/AacFrameDecoder.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

QString libraryError(int code)
{
    // av_strerror writes a terminated text into a buffer of the caller's, of the size the library
    // gives for it.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// One sample of any of the formats the decoders give, as a float.
float sampleAt(const AVFrame &frame, int channel, int index, int channels)
{
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // Planar formats keep a plane per channel; packed ones interleave all channels in plane 0. In
    // packed stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
    const uint8_t *plane = frame.extended_data[planar ? channel : 0];
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float *>(plane)[at];
    // Integer samples are divided by the size of their negative limit, so -32768 becomes -1 and
    // 16384 becomes 0.5. A format not listed here reads as silence.
    case AV_SAMPLE_FMT_S16: return float(reinterpret_cast<const int16_t *>(plane)[at]) / 32768.0F;
    case AV_SAMPLE_FMT_S32: return float(double(reinterpret_cast<const int32_t *>(plane)[at]) / 2147483648.0);
    default: return 0;
    }
}

} // namespace

void AacFrameDecoder::Deleter::operator()(AVCodecContext *context) const
{
    // The library takes the address of the pointer to clear it; that clears only this parameter.
    // Freeing the context frees its extradata as well.
    avcodec_free_context(&context);
}

void AacFrameDecoder::Deleter::operator()(AVFrame *frame) const
{
    av_frame_free(&frame);
}

void AacFrameDecoder::Deleter::operator()(AVPacket *packet) const
{
    av_packet_free(&packet);
}

AacFrameDecoder::AacFrameDecoder() = default;
AacFrameDecoder::~AacFrameDecoder() = default;

bool AacFrameDecoder::open(QByteArrayView audioSpecificConfig, QString *failure)
{
    m_context.reset();
    m_samples = 0;
    // Every failure past this point drops the context, so that isOpen() is false after an open
    // that did not succeed. The reason is optional.
    const auto fail = [&](const QString &reason) {
        m_context.reset();
        if (failure)
            *failure =
                QCoreApplication::translate("AacFrameDecoder", "The AAC audio cannot be decoded: %1").arg(reason);
        return false;
    };
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    if (!codec)
        return fail(QCoreApplication::translate("AacFrameDecoder", "no AAC decoder"));
    m_context.reset(avcodec_alloc_context3(codec));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_context || !m_frame || !m_packet)
        return fail(libraryError(AVERROR(ENOMEM)));
    if (!audioSpecificConfig.isEmpty()) {
        // The decoder reads its set-up with padding after it.
        const auto size = int(audioSpecificConfig.size());
        // Allocated with the library's own allocator because the context takes ownership and frees
        // it with its own function. The zeroing covers the padding, which the copy below does not
        // reach.
        auto *extradata = static_cast<uint8_t *>(av_mallocz(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!extradata)
            return fail(libraryError(AVERROR(ENOMEM)));
        std::memcpy(extradata, audioSpecificConfig.data(), size_t(size));
        m_context->extradata = extradata;
        m_context->extradata_size = size;
    }
    // The set-up has to be in the context before this call, as the decoder reads it while opening.
    if (const int opened = avcodec_open2(m_context.get(), codec, nullptr); opened < 0)
        return fail(libraryError(opened));
    return true;
}

bool AacFrameDecoder::decode(QByteArrayView frame, QString *failure)
{
    m_samples = 0;
    if (!m_context)
        return false;
    const auto fail = [&](int code) {
        if (failure)
            *failure = QCoreApplication::translate("AacFrameDecoder", "The AAC audio cannot be decoded: %1")
                           .arg(libraryError(code));
        return false;
    };
    if (av_new_packet(m_packet.get(), int(frame.size())) < 0)
        return fail(AVERROR(ENOMEM));
    std::memcpy(m_packet->data, frame.data(), size_t(frame.size()));
    const int sent = avcodec_send_packet(m_context.get(), m_packet.get());
    // The decoder holds its own reference to the data where it needs one, so the packet can be
    // emptied at once and used again for the next frame.
    av_packet_unref(m_packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return fail(sent);
    for (;;) {
        const int received = avcodec_receive_frame(m_context.get(), m_frame.get());
        // Not an error: the decoder has nothing more to give until the next packet. This is the
        // normal way out of the loop.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return fail(received);
        if (!takeFrame())
            return fail(AVERROR(ENOMEM));
        av_frame_unref(m_frame.get());
    }
}

// Appends the frame to the planes, as floats whatever the decoder's format.
bool AacFrameDecoder::takeFrame()
{
    const int channels = m_frame->ch_layout.nb_channels;
    const int count = m_frame->nb_samples;
    if (channels <= 0 || count < 0)
        return true;
    // Samples of one call must share a layout, so a change of channel count within it discards
    // those gathered before.
    if (m_samples > 0 && channels != m_channels)
        m_samples = 0;
    m_channels = channels;
    if ((m_samples + count) > m_capacity) {
        const int capacity = std::max(m_samples + count, 2048);
        auto planes = std::make_unique<float[]>(size_t(capacity) * size_t(channels));
        // The distance between channels changes with the capacity, so each channel is copied to
        // its new start on its own; m_capacity must keep the old value until this is done.
        for (int c = 0; c < channels && m_samples > 0; ++c)
            std::memcpy(&planes[size_t(c) * size_t(capacity)], &m_planes[size_t(c) * size_t(m_capacity)],
                        size_t(m_samples) * sizeof(float));
        m_planes = std::move(planes);
        m_capacity = capacity;
    }
    const bool planarFloat = m_frame->format == AV_SAMPLE_FMT_FLTP;
    for (int c = 0; c < channels; ++c) {
        // Writing continues after the samples already there: with a capacity of 2048 and 1024
        // samples gathered, channel 1 goes on at 3072.
        float *plane = &m_planes[size_t(c) * size_t(m_capacity) + size_t(m_samples)];
        // Planar floats already have the layout of m_planes and are copied whole; other formats
        // are converted sample by sample.
        if (planarFloat) {
            std::memcpy(plane, m_frame->extended_data[c], size_t(count) * sizeof(float));
        } else {
            for (int i = 0; i < count; ++i)
                plane[i] = sampleAt(*m_frame, c, i, channels);
        }
    }
    m_samples += count;
    return true;
}

void AacFrameDecoder::close()
{
    // Only the context goes; the frame, the packet and the sample memory stay until open replaces
    // them or the object ends.
    m_context.reset();
    m_samples = 0;
}

void AacFrameDecoder::flush()
{
    if (m_context)
        avcodec_flush_buffers(m_context.get());
    m_samples = 0;
}

int AacFrameDecoder::sampleRate() const
{
    // Taken from the context, so it is the rate the decoder reports, which need not be the one the
    // container states.
    return m_context ? m_context->sample_rate : 0;
}

int AacFrameDecoder::channels() const
{
    return m_channels;
}

const float *AacFrameDecoder::channel(int index) const
{
    // The index is not checked: it must be below channels(), after a decode that gave samples.
    // Only the first samples() values belong to the current call.
    return &m_planes[size_t(index) * size_t(m_capacity)];
}
