/*
 * Converts the AAC track of an MP4 file to MP3. The index names the place, size and duration of
 * each AAC frame; the loop reads them in order, decodes them, cuts away what lies outside the
 * presented range and passes the rest to LAME. The output begins with the room reserved for tags,
 * followed by the MP3 stream, whose first frame is rewritten at the end. The steps after the loop
 * must keep their order: flush, info frame, finish.
 */
#include "media/Mp3Conversion.h"

#include "media/AacFrameDecoder.h"
#include "media/Mp4FileIndex.h"
#include "media/OutputFile.h"
#include "media/TagRoom.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

#include <lame/lame.h>

namespace {

struct LameDeleter
{
    void operator()(lame_global_flags *flags) const { lame_close(flags); }
};

QString text(const char *source)
{
    // The literals are marked with QT_TRANSLATE_NOOP at the calls so that the translation tools
    // find them; the translation is looked up here, at run time.
    return QCoreApplication::translate("Mp3Conversion", source);
}

} // namespace

bool ConvertToMp3(const QString &inputPath, const QString &outputPath, QString *failure,
                  const std::atomic<bool> *cancel, qint64 reservedTagBytes)
{
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The file cannot be read: %1")).arg(input.errorString()));
    Mp4FileIndex index;
    if (!index.read(input, failure, cancel))
        return false;
    const Mp4Track &track = index.track();
    AacFrameDecoder decoder;
    if (!decoder.open(track.audioSpecificConfig, failure))
        return false;

    OutputFile output(outputPath);
    // With room requested, an empty result means that no tag of that size could be made, which is
    // reported before the output is opened.
    const QByteArray tagRoom = reservedTagBytes > 0 ? Id3PaddingTag(reservedTagBytes) : QByteArray();
    if (reservedTagBytes > 0 && tagRoom.isEmpty())
        return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The room asked for the tags is too large.")));
    if (!output.open() || !output.write(tagRoom))
        return fail(output.failure());

    // The part of the media that sounds, in its units.
    const qint64 soundFrom = track.hasEdit ? track.editStart : 0;
    // The end is exclusive: an edit starting at 1024 with a duration of 48000 gives the range from
    // 1024 up to 49024.
    const qint64 soundTo = soundFrom + index.presentedDuration();

    // Made only once a frame has given samples, because the rate and channel count come from the
    // decoder. Still null after the loop, it means that nothing was decoded.
    std::unique_ptr<lame_global_flags, LameDeleter> lame;
    std::vector<unsigned char> mp3;
    qint64 mediaTime = 0;
    QByteArray frame;
    for (const Mp4Sample &sample : index.samples()) {
        // Checked once per frame. Cancelling returns false and clears the reason.
        if (cancel && cancel->load())
            return fail({});
        frame.resize(sample.size);
        // Seeks only when the frame does not follow the one before. A short read counts as a
        // failure, too.
        if ((input.pos() != sample.offset && !input.seek(sample.offset))
            || input.read(frame.data(), sample.size) != qint64(sample.size))
            return fail(
                text(QT_TRANSLATE_NOOP("Mp3Conversion", "The file cannot be read: %1")).arg(input.errorString()));
        const qint64 time = mediaTime;
        // Advanced before the frame can be skipped, so that one without output still moves the
        // later ones to their right time.
        mediaTime += sample.duration;
        // Frames outside the presented range are decoded as well: AAC overlaps neighbouring
        // frames, so the first audible one needs its predecessor.
        if (!decoder.decode(frame, failure))
            return false;
        const int rate = decoder.sampleRate();
        if (decoder.samples() == 0 || rate <= 0)
            continue;
        if (!lame) {
            if (decoder.channels() > 2)
                return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The audio has more than two channels.")));
            lame.reset(lame_init());
            if (!lame)
                return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The MP3 encoder cannot start.")));
            lame_set_in_samplerate(lame.get(), rate);
            // The same rate on both sides keeps LAME from resampling.
            lame_set_out_samplerate(lame.get(), rate);
            lame_set_num_channels(lame.get(), decoder.channels());
            lame_set_mode(lame.get(), decoder.channels() == 1 ? MONO : JOINT_STEREO);
            lame_set_VBR(lame.get(), vbr_default);
            lame_set_VBR_quality(lame.get(), 2);
            lame_set_bWriteVbrTag(lame.get(), 1);
            // The tag room is already written in front of the stream. A tag from LAME would also
            // push the info frame away from the offset used for it below.
            lame_set_write_id3tag_automatic(lame.get(), 0);
            if (lame_init_params(lame.get()) < 0)
                return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The MP3 encoder cannot start.")));
        }
        // The decoded samples' place in the media, counted at the decoder's
        // rate: HE-AAC decodes at twice the rate its times count in.
        const qint64 scale = track.mediaTimescale;
        // With rate and scale both 44100 and sound from 1600, the frame at time 0 clamps to 1024
        // and is dropped, while the one at 1024 starts at sample 576. At rate 48000 and scale
        // 24000, a start of 1024 means sample 2048.
        const qint64 first = std::clamp<qint64>((soundFrom - time) * rate / scale, 0, decoder.samples());
        const qint64 last = std::clamp<qint64>((soundTo - time) * rate / scale, 0, decoder.samples());
        if (last <= first)
            continue;
        const int count = int(last - first);
        // LAME's worst case for one call: 1024 samples give 1280 + 7200 = 8480 bytes.
        mp3.resize(size_t(count) * 5 / 4 + 7200);
        const float *left = decoder.channel(0) + first;
        // Mono passes the same samples twice, so that the right pointer is valid in either case.
        const float *right = decoder.channels() > 1 ? decoder.channel(1) + first : left;
        const int encoded = lame_encode_buffer_ieee_float(lame.get(), left, right, count, mp3.data(), int(mp3.size()));
        // Zero is no failure: LAME holds samples back until it has enough for a frame.
        if (encoded < 0)
            return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The MP3 encoder failed.")));
        if (!output.write(QByteArrayView(mp3.data(), encoded)))
            return fail(output.failure());
    }
    if (!lame)
        return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The file holds no sound.")));
    mp3.resize(7200);
    // Brings out the samples LAME still holds; without it the end of the sound would be missing.
    const int flushed = lame_encode_flush(lame.get(), mp3.data(), int(mp3.size()));
    if (flushed < 0)
        return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The MP3 encoder failed.")));
    if (!output.write(QByteArrayView(mp3.data(), flushed)))
        return fail(output.failure());
    // LAME began the stream with a placeholder of its info frame: the frame
    // itself, now that the lengths are known, takes its place.
    const size_t infoSize = lame_get_lametag_frame(lame.get(), mp3.data(), mp3.size());
    // A size above the buffer's means that the frame did not fit and was not written to it.
    if (infoSize > mp3.size())
        return fail(text(QT_TRANSLATE_NOOP("Mp3Conversion", "The MP3 encoder failed.")));
    // The stream starts right after the tag room, so that size is the offset of its first frame. A
    // size of 0 means there is no info frame to place.
    if (infoSize > 0 && !output.writeAt(tagRoom.size(), QByteArrayView(mp3.data(), qsizetype(infoSize))))
        return fail(output.failure());
    if (!output.finish())
        return fail(output.failure());
    return true;
}
