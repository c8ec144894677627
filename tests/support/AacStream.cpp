/*
 * Makes AAC test streams in memory and reads audio files back as facts to compare them with. Tones
 * become float samples, the samples become AAC packets, and a fragmented MP4 muxer writes those
 * into a byte array, which is then split at its boxes into an init segment and fragments. The
 * counts noted while muxing must match the fragments found by the split, or no stream is returned.
 * A further function lengthens a finished stream by patching copies of its first fragment instead
 * of encoding again. Reading goes the other way: a walk over the raw boxes first, then demuxing
 * and decoding by the libraries. Failures come back as text, not as exceptions.
 */
#include "AacStream.h"

#include <QFile>

#include <cmath>
#include <numbers>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

using namespace Qt::StringLiterals;

namespace {

// One deleter for the library types held in unique_ptr. The free functions want the address of a
// pointer so that they can null it; here that is only the parameter's copy.
struct Freer
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
    // An output context, with the writer of this file's own.
    void operator()(AVFormatContext *format) const
    {
        // avformat_free_context leaves a caller's own pb alone, so it goes first. The buffer is
        // taken from pb because libavformat may have replaced the one it was given. Nothing is
        // flushed here, so the byte array behind pb may already be gone.
        if (format && format->pb) {
            av_freep(&format->pb->buffer);
            avio_context_free(&format->pb);
        }
        avformat_free_context(format);
    }
};

QString libraryError(const char *what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    // Both texts go in with one arg call, so a percent sign in the first is not taken for a
    // placeholder.
    return u"%1: %2"_s.arg(QString::fromUtf8(what), QString::fromUtf8(text));
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
// The write callback's data became const in libavformat 61, and the function's type must match
// what avio_alloc_context takes. Returning size tells the library that all bytes were taken.
int appendOutput(void *opaque, const uint8_t *data, int size)
#else
int appendOutput(void *opaque, uint8_t *data, int size)
#endif
{
    static_cast<QByteArray *>(opaque)->append(reinterpret_cast<const char *>(data), size);
    return size;
}

// The encoder's statistics, and the complaints about a cover of the tests'
// that is no real picture, are no part of a test's output: what fails comes
// back as a problem.
void quietLibraries()
{
    // The level holds for the whole process and stays set after the call.
    av_log_set_level(AV_LOG_FATAL);
}

struct Packet
{
    QByteArray data;
    qint64 pts = 0;
    qint64 duration = 0;
};

// The tones, encoded; the packets' times count in samples.
QList<Packet> encode(const QList<std::pair<double, double>> &tones, int bitRate, int channels, qint64 *samples,
                     QString *problem)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    std::unique_ptr<AVCodecContext, Freer> context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context) {
        *problem = u"no AAC encoder"_s;
        return {};
    }
    context->sample_rate = 44100;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&context->ch_layout, channels);
    context->bit_rate = bitRate;
    // One tick is one sample, so a frame's pts can be the index of its first sample and durations
    // add up as sample counts.
    context->time_base = {1, context->sample_rate};
    // Bit-exact output leaves out the library's version text, and the global header puts the
    // decoder's configuration in extradata, where MP4 needs it, instead of in the stream.
    context->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
        *problem = libraryError("avcodec_open2", opened);
        return {};
    }
    QList<float> wave;
    // A fixed seed, set once for all the tones, gives the same noise at each run.
    quint32 noise = 0x2545F491;
    for (const auto &[frequency, seconds] : tones) {
        const auto count = qsizetype(std::llround(seconds * context->sample_rate));
        for (qsizetype i = 0; i < count; ++i) {
            if (frequency > 0) {
                wave.append(float(0.5 * std::sin(2 * std::numbers::pi * frequency * double(i) / context->sample_rate)));
            } else {
                // The product wraps at 32 bits, as unsigned arithmetic may. The next line scales
                // the result to between -0.3 and 0.3: 0 gives -0.3, and 2147483648 gives 0.
                noise = noise * 1664525U + 1013904223U;
                wave.append(float(double(noise) / 4294967296.0 - 0.5) * 0.6F);
            }
        }
    }
    *samples = wave.size();

    QList<Packet> packets;
    std::unique_ptr<AVPacket, Freer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, Freer> frame(av_frame_alloc());
    // Takes out all packets that are ready. One frame sent may yield none or several: EAGAIN means
    // the encoder wants more input, EOF that it has been flushed, and neither is a failure.
    const auto drain = [&]() -> bool {
        for (;;) {
            const int received = avcodec_receive_packet(context.get(), packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                *problem = libraryError("avcodec_receive_packet", received);
                return false;
            }
            // A deep copy, since the packet is reused and its buffer released just below.
            packets.append({QByteArray(reinterpret_cast<const char *>(packet->data), packet->size), packet->pts,
                            packet->duration});
            av_packet_unref(packet.get());
        }
    };
    const int frameSize = context->frame_size;
    // The last frame may be short. With frames of 1024, one second of 44100 samples makes 43 full
    // frames and one of 68.
    for (qsizetype from = 0; from < wave.size(); from += frameSize) {
        frame->nb_samples = int(std::min<qsizetype>(frameSize, wave.size() - from));
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        // The buffer's size follows from the sample count, format and layout, so these must be set
        // first. They are set anew each turn because av_frame_unref clears them.
        if (av_frame_get_buffer(frame.get(), 0) < 0) {
            *problem = u"no frame"_s;
            return {};
        }
        // The format is planar: each channel has its own plane, and all get the same wave.
        for (int c = 0; c < channels; ++c) {
            auto *plane = reinterpret_cast<float *>(frame->extended_data[c]);
            for (int i = 0; i < frame->nb_samples; ++i)
                plane[i] = wave[from + i];
        }
        frame->pts = from;
        if (const int sent = avcodec_send_frame(context.get(), frame.get()); sent < 0) {
            *problem = libraryError("avcodec_send_frame", sent);
            return {};
        }
        av_frame_unref(frame.get());
        if (!drain())
            return {};
    }
    // A null frame starts the flush, without which the packets still held in the encoder would be
    // lost.
    avcodec_send_frame(context.get(), nullptr);
    if (!drain())
        return {};
    return packets;
}

} // namespace

QByteArray AacStream::whole() const
{
    QByteArray bytes = initSegment;
    for (const QByteArray &fragment : fragments)
        bytes += fragment;
    return bytes;
}

AacStream MakeAacStream(const QList<std::pair<double, double>> &tones, int bitRate, qint64 fragmentMs, int channels,
                        QString *problem)
{
    // Lets the code below write a reason whether or not the caller wants one.
    QString ignored;
    QString &why = problem ? *problem : ignored;
    quietLibraries();
    AacStream stream;
    stream.channels = channels;
    const QList<Packet> packets = encode(tones, bitRate, channels, &stream.samples, &why);
    if (packets.isEmpty())
        return {};
    // The encoder's delay puts the first packet before time zero: a pts of -1024 gives a priming
    // of 1024.
    stream.priming = -packets.first().pts;

    // The muxer's own encoder, set up alike, gives the stream's parameters.
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    std::unique_ptr<AVCodecContext, Freer> parameters(avcodec_alloc_context3(codec));
    // These settings must stay in step with those in encode: the frames come from that encoder,
    // but the configuration that describes them in the movie comes from this one. It has to be
    // opened before its parameters are copied, as opening fills in the extradata.
    parameters->sample_rate = stream.sampleRate;
    parameters->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&parameters->ch_layout, channels);
    parameters->bit_rate = bitRate;
    parameters->time_base = {1, stream.sampleRate};
    parameters->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(parameters.get(), codec, nullptr) < 0) {
        why = u"no AAC encoder"_s;
        return {};
    }

    AVFormatContext *made = nullptr;
    avformat_alloc_output_context2(&made, nullptr, "mp4", nullptr);
    std::unique_ptr<AVFormatContext, Freer> format(made);
    if (!format) {
        why = u"no MP4 muxer"_s;
        return {};
    }
    format->flags |= AVFMT_FLAG_BITEXACT;
    QByteArray output;
    constexpr int BufferSize = 64 * 1024;
    auto *buffer = static_cast<unsigned char *>(av_malloc(BufferSize));
    // The context writes through appendOutput into output and owns the buffer from here on. It has
    // no seek function, so the muxer cannot go back over what it wrote; fragmented output does not
    // need to.
    format->pb = avio_alloc_context(buffer, BufferSize, 1, &output, nullptr, appendOutput, nullptr);
    AVStream *audio = avformat_new_stream(format.get(), nullptr);
    avcodec_parameters_from_context(audio->codecpar, parameters.get());
    audio->time_base = {1, stream.sampleRate};
    AVDictionary *options = nullptr;
    // Fragments where this code cuts them; the movie written once the first
    // is cut, so that its edit can state the priming.
    av_dict_set(&options, "movflags", "frag_custom+empty_moov+default_base_moof+delay_moov", 0);
    const int header = avformat_write_header(format.get(), &options);
    // The muxer leaves options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (header < 0) {
        why = libraryError("avformat_write_header", header);
        return {};
    }
    std::unique_ptr<AVPacket, Freer> packet(av_packet_alloc());
    // In samples, and a lower bound: 4000 ms is 176400 samples, so with packets of 1024 a cut
    // comes after 173 of them, at 177152.
    const qint64 fragmentLength = fragmentMs * stream.sampleRate / 1000;
    qint64 inFragment = 0;
    qsizetype framesBefore = 0;
    // The first flush of a delayed movie writes only the movie.
    const auto cut = [&] {
        if (stream.fragmentSamples.isEmpty())
            av_write_frame(format.get(), nullptr);
        av_write_frame(format.get(), nullptr);
        stream.fragmentSamples.append(inFragment);
        stream.fragmentFrames.append(stream.frames.size() - framesBefore);
        framesBefore = stream.frames.size();
        inFragment = 0;
    };
    for (const Packet &encoded : packets) {
        if (inFragment >= fragmentLength)
            cut();
        av_new_packet(packet.get(), int(encoded.data.size()));
        std::copy(encoded.data.cbegin(), encoded.data.cend(), packet->data);
        packet->pts = packet->dts = encoded.pts;
        packet->duration = encoded.duration;
        packet->stream_index = 0;
        // avformat_write_header may have changed the stream's time base, so the times are
        // converted from samples to whatever it is now.
        av_packet_rescale_ts(packet.get(), AVRational{1, stream.sampleRate}, audio->time_base);
        if (const int written = av_write_frame(format.get(), packet.get()); written < 0) {
            why = libraryError("av_write_frame", written);
            return {};
        }
        // av_write_frame leaves the packet with its caller, so the data is released here before
        // the next turn allocates again.
        av_packet_unref(packet.get());
        stream.frames.append(encoded.data);
        inFragment += encoded.duration;
    }
    // The loop cuts only ahead of a packet, so the last fragment is still open here.
    cut();
    av_write_trailer(format.get());
    avio_flush(format->pb);

    // Cut at the top-level boxes: the movie and what precedes it, then each
    // moof with its mdat; what the muxer adds at the end (mfra) is no part
    // of an HLS stream.
    qint64 at = 0;
    QByteArray fragment;
    while (at + 8 <= output.size()) {
        // A box starts with its size, header included, as four big-endian bytes, then its type: 00
        // 00 00 1C is 28 bytes.
        const auto size = qint64(quint32(quint8(output[at])) << 24 | quint32(quint8(output[at + 1])) << 16
                                 | quint32(quint8(output[at + 2])) << 8 | quint32(quint8(output[at + 3])));
        const QByteArray type = output.mid(at + 4, 4);
        if (size < 8 || at + size > output.size())
            break;
        const QByteArray box = output.mid(at, size);
        if (type == "ftyp" || type == "moov") {
            stream.initSegment += box;
        } else if (type == "moof") {
            fragment = box;
        } else if (type == "mdat") {
            stream.fragments.append(fragment + box);
            fragment.clear();
        }
        at += size;
    }
    if (stream.fragments.size() != stream.fragmentSamples.size()) {
        why = u"the muxer cut %1 fragments, not %2"_s.arg(stream.fragments.size()).arg(stream.fragmentSamples.size());
        return {};
    }
    return stream;
}

MediaFileFacts ReadMediaFile(const QString &path)
{
    quietLibraries();
    MediaFileFacts facts;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            facts.problem = file.errorString();
            return facts;
        }
        const QByteArray bytes = file.readAll();
        for (qint64 at = 0; at + 8 <= bytes.size();) {
            quint64 size = 0;
            for (int i = 0; i < 4; ++i)
                size = size << 8 | quint8(bytes[at + i]);
            // A size of 1 means that the real one follows the type in 64 bits; 0 means that the
            // box runs to the end of the file.
            if (size == 1 && at + 16 <= bytes.size()) {
                size = 0;
                for (int i = 8; i < 16; ++i)
                    size = size << 8 | quint8(bytes[at + i]);
            } else if (size == 0) {
                size = quint64(bytes.size() - at);
            }
            if (size < 8)
                break;
            facts.boxes.append(bytes.mid(at + 4, 4));
            if (facts.boxes.size() == 1 && facts.boxes.first() == "ftyp")
                facts.majorBrand = bytes.mid(at + 8, 4);
            at += qint64(size);
        }
    }

    AVFormatContext *opened = nullptr;
    if (const int result = avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr);
        result < 0) {
        facts.problem = libraryError("avformat_open_input", result);
        return facts;
    }
    // An input context must be closed with avformat_close_input, which also closes its file; Freer
    // is for the output kind.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> format(
        opened, [](AVFormatContext *context) { avformat_close_input(&context); });
    if (const int result = avformat_find_stream_info(format.get(), nullptr); result < 0) {
        facts.problem = libraryError("avformat_find_stream_info", result);
        return facts;
    }
    facts.format = format->iformat->name;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        facts.problem = u"no audio stream"_s;
        return facts;
    }
    const AVCodecParameters *codecParameters = format->streams[index]->codecpar;
    facts.codec = avcodec_get_name(codecParameters->codec_id);
    facts.sampleRate = codecParameters->sample_rate;
    facts.channels = codecParameters->ch_layout.nb_channels;
    // The container's duration counts in microseconds: 2500000 gives 2500 ms.
    if (format->duration != AV_NOPTS_VALUE)
        facts.durationMs = format->duration / (AV_TIME_BASE / 1000);
    if (const AVStream *stream = format->streams[index]; stream->duration != AV_NOPTS_VALUE)
        facts.durationSamples = av_rescale_q(stream->duration, stream->time_base, AVRational{1, facts.sampleRate});

    const AVCodec *codec = avcodec_find_decoder(codecParameters->codec_id);
    std::unique_ptr<AVCodecContext, Freer> decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), codecParameters) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        facts.problem = u"no decoder"_s;
        return facts;
    }
    std::unique_ptr<AVPacket, Freer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, Freer> frame(av_frame_alloc());
    const auto receive = [&] {
        // Any negative code ends the loop, be it a wish for more input, the end or an error.
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            facts.decodedSamples += frame->nb_samples;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // Packets of other streams, such as a cover picture, are passed over.
        if (packet->stream_index == index) {
            facts.packets.append(QByteArray(reinterpret_cast<const char *>(packet->data), packet->size));
            if (avcodec_send_packet(decoder.get(), packet.get()) >= 0)
                receive();
        }
        av_packet_unref(packet.get());
    }
    // A null packet makes the decoder give out the frames it still holds.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    return facts;
}

// The stream must have at least one fragment. The init segment, format and priming are kept as
// they are; the lists are built anew from copies.
AacStream RepeatFirstFragment(const AacStream &stream, int copies)
{
    AacStream repeated = stream;
    repeated.fragments.clear();
    repeated.fragmentSamples.clear();
    repeated.fragmentFrames.clear();
    repeated.frames.clear();
    const QByteArray &fragment = stream.fragments.first();
    const qint64 length = stream.fragmentSamples.first();
    const QList<QByteArray> frames = stream.frames.mid(0, stream.fragmentFrames.first());
    // Overwrites size bytes in big-endian order, without changing the length: 258 in four bytes is
    // 00 00 01 02.
    const auto put = [](QByteArray &bytes, qsizetype at, quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char(quint8(value >> (8 * (size - 1 - i))));
    };
    // Both are found by their type's first letter. Four letters and four bytes of version and
    // flags come before the value, hence the + 8 below; the version itself is at + 4. The moof
    // precedes the mdat, so its boxes are met before any audio data.
    const qsizetype sequence = fragment.indexOf("mfhd");
    const qsizetype time = fragment.indexOf("tfdt");
    for (int n = 0; n < copies; ++n) {
        QByteArray copy = fragment;
        put(copy, sequence + 8, quint64(n + 1), 4);
        // Version 1 counts in 64 bits.
        if (copy[time + 4] == 1)
            put(copy, time + 8, quint64(n) * quint64(length), 8);
        else
            put(copy, time + 8, quint64(n) * quint64(length), 4);
        repeated.fragments.append(copy);
        repeated.fragmentSamples.append(length);
        repeated.fragmentFrames.append(frames.size());
        repeated.frames += frames;
    }
    // Only the first copy's priming is silent lead-in: three copies of 177152 samples with a
    // priming of 1024 give 530432.
    repeated.samples = length * copies - stream.priming;
    return repeated;
}
