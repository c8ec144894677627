/*
 * Turns the samples found by Mp4FileIndex into a new file of three parts: file type, movie, media
 * data. Samples are grouped twice: into chunks, which the movie's tables describe, and into runs,
 * which are how the input is read. Both keep the samples' order, so the bytes copied run by run
 * land where the chunk offsets say. The movie comes before the data yet holds the data's offsets,
 * so it is built once to learn its size and again with the true offsets.
 */
#include "media/Mp4Remux.h"

#include "media/Mp4Boxes.h"
#include "media/Mp4FileIndex.h"
#include "media/OutputFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 CopyBlock = 1024 * 1024;

// A second of samples to a chunk of the output, whatever the input's
// layout: a plain file written again comes out the same.
struct Chunk
{
    quint32 samples = 0;
    qint64 bytes = 0;
};

// Closes a chunk once its samples last a second or more. At 48000 with samples of 1024, 46 last
// 47104, still too short, and the 47th makes 48128, so that a chunk holds 47. The excess is not
// carried over to the next chunk.
std::vector<Chunk> chunksOf(const std::vector<Mp4Sample> &samples, quint32 timescale)
{
    std::vector<Chunk> chunks;
    qint64 duration = 0;
    for (const Mp4Sample &sample : samples) {
        if (chunks.empty() || duration >= timescale) {
            chunks.emplace_back();
            duration = 0;
        }
        ++chunks.back().samples;
        chunks.back().bytes += sample.size;
        duration += sample.duration;
    }
    return chunks;
}

// Samples that lie one after another in the input: one read.
struct Run
{
    qint64 offset = 0;
    qint64 bytes = 0;
};

// Joins a sample to the run before it when it starts where that run ends. Samples at 100 (20
// bytes), 120 (30 bytes) and 400 (10 bytes) give the runs 100 with 50 bytes and 400 with 10.
std::vector<Run> runsOf(const std::vector<Mp4Sample> &samples)
{
    std::vector<Run> runs;
    for (const Mp4Sample &sample : samples) {
        if (runs.empty() || runs.back().offset + runs.back().bytes != sample.offset)
            runs.push_back({sample.offset, 0});
        runs.back().bytes += sample.size;
    }
    return runs;
}

// The major brand, a minor version of 0, then the compatible brands: 28 bytes in all.
QByteArray fileType()
{
    BoxWriter box;
    box.begin(BoxType("ftyp"));
    box.u32(BoxType("M4A "));
    box.u32(0);
    for (const quint32 brand : {BoxType("M4A "), BoxType("mp42"), BoxType("isom")})
        box.u32(brand);
    box.end();
    return box.data();
}

// Negative values do not fit either: they would turn into large ones in an unsigned field.
constexpr bool fits32(qint64 value)
{
    return value >= 0 && value <= qint64(std::numeric_limits<quint32>::max());
}

// Creation and modification times, 0: the file says nothing of when.
void timesAndDuration(BoxWriter &box, bool wide, quint32 timescale, std::optional<qint64> duration)
{
    if (wide) {
        box.u64(0);
        box.u64(0);
    } else {
        box.u32(0);
        box.u32(0);
    }
    // The track header has its track id and a reserved field between the times and the duration.
    // It passes a timescale of 0 and no duration, and writes those fields itself.
    if (timescale != 0)
        box.u32(timescale);
    if (duration)
        wide ? box.u64(quint64(*duration)) : box.u32(quint32(*duration));
}

// The identity matrix: 0x10000 is 1.0 in 16.16 fixed point, and 0x40000000 is 1.0 in the 2.30 of
// the last column.
void matrix(BoxWriter &box)
{
    for (const quint32 value : {0x10000U, 0U, 0U, 0U, 0x10000U, 0U, 0U, 0U, 0x40000000U})
        box.u32(value);
}

// The movie of the plain file. Its timescale is the track's own, so that
// the edit keeps the exact count of samples that sound.
QByteArray plainMovie(const Mp4Track &track, const std::vector<Mp4Sample> &samples, const std::vector<Chunk> &chunks,
                      qint64 mediaDuration, qint64 presented, qint64 payloadStart, bool wideOffsets,
                      qint64 reservedTagBytes)
{
    const quint32 timescale = track.mediaTimescale;
    // One choice for the movie, track and media headers: version 1 has 64-bit times and durations,
    // version 0 has 32-bit ones. The version and the fields' width must agree, or a reader loses
    // its place in the box.
    const bool wide = !fits32(mediaDuration);
    BoxWriter box;
    box.begin(BoxType("moov"));

    box.begin(BoxType("mvhd"), wide ? 1 : 0, 0);
    timesAndDuration(box, wide, timescale, presented);
    box.u32(0x00010000); // rate 1.0
    box.u16(0x0100); // volume 1.0
    box.zeros(10);
    matrix(box);
    box.zeros(24);
    box.u32(2); // the next track's id
    box.end();

    box.begin(BoxType("trak"));
    box.begin(BoxType("tkhd"), wide ? 1 : 0, 0x000003); // enabled, in the movie
    timesAndDuration(box, wide, 0, std::nullopt);
    box.u32(1);
    box.u32(0);
    wide ? box.u64(quint64(presented)) : box.u32(quint32(presented));
    box.zeros(8);
    box.u16(0); // layer
    box.u16(0); // alternate group
    box.u16(0x0100); // volume
    box.u16(0);
    matrix(box);
    box.u32(0); // width, height
    box.u32(0);
    box.end();

    // The edit says which part of the media sounds. With an editStart of 1024 and 480000
    // presented, players leave out the first 1024 units and play the 480000 after them. Without an
    // edit the media plays from its start.
    if (track.hasEdit) {
        const bool wideEdit = !fits32(presented) || !fits32(track.editStart);
        box.begin(BoxType("edts"));
        box.begin(BoxType("elst"), wideEdit ? 1 : 0, 0);
        box.u32(1);
        if (wideEdit) {
            box.u64(quint64(presented));
            box.u64(quint64(track.editStart));
        } else {
            box.u32(quint32(presented));
            box.u32(quint32(track.editStart));
        }
        box.u32(0x00010000);
        box.end();
        box.end();
    }

    box.begin(BoxType("mdia"));
    box.begin(BoxType("mdhd"), wide ? 1 : 0, 0);
    timesAndDuration(box, wide, timescale, mediaDuration);
    box.u16(track.language);
    box.u16(0);
    box.end();
    box.begin(BoxType("hdlr"), 0, 0);
    box.u32(0);
    box.u32(BoxType("soun"));
    box.zeros(12);
    box.bytes("SoundHandler");
    // Ends the name: the view made from the literal leaves out its terminating zero.
    box.u8(0);
    box.end();

    box.begin(BoxType("minf"));
    box.begin(BoxType("smhd"), 0, 0);
    box.u32(0);
    box.end();
    box.begin(BoxType("dinf"));
    box.begin(BoxType("dref"), 0, 0);
    box.u32(1);
    box.begin(BoxType("url "), 0, 0x000001); // the data is in this file
    box.end();
    box.end();
    box.end();

    box.begin(BoxType("stbl"));
    // Goes in as it stands, with no begin or end around it, so it must be a complete box with its
    // header.
    box.bytes(track.sampleDescription);

    // Equal durations in a row share an entry: 1024, 1024, 1024, 512 become (3, 1024) and (1,
    // 512).
    std::vector<std::pair<quint32, quint32>> durations; // run length, duration
    for (const Mp4Sample &sample : samples) {
        if (durations.empty() || durations.back().second != sample.duration)
            durations.emplace_back(0, sample.duration);
        ++durations.back().first;
    }
    box.begin(BoxType("stts"), 0, 0);
    box.u32(quint32(durations.size()));
    for (const auto &[count, duration] : durations) {
        box.u32(count);
        box.u32(duration);
    }
    box.end();

    box.begin(BoxType("stsc"), 0, 0);
    // The number of entries is known only after the loop. Its place is kept, and the count is
    // written into the finished movie at the end.
    const qint64 entriesAt = box.size();
    box.u32(0);
    quint32 entries = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        // An entry holds for all chunks up to the next entry's first chunk, so only changes are
        // written. Chunks of 47, 47, 47 and 10 samples give (1, 47) and (4, 10), chunks being
        // counted from 1.
        if (i > 0 && chunks[i].samples == chunks[i - 1].samples)
            continue;
        box.u32(quint32(i + 1));
        box.u32(chunks[i].samples);
        box.u32(1);
        ++entries;
    }
    box.end();

    // A size common to all samples is stated once and the table left out. Otherwise a 0 in its
    // place announces one size per sample. front() needs at least one sample, which Mp4FileIndex
    // makes sure of.
    const bool sameSize = std::all_of(samples.cbegin(), samples.cend(),
                                      [&](const Mp4Sample &sample) { return sample.size == samples.front().size; });
    box.begin(BoxType("stsz"), 0, 0);
    box.u32(sameSize ? samples.front().size : 0);
    box.u32(quint32(samples.size()));
    if (!sameSize) {
        for (const Mp4Sample &sample : samples)
            box.u32(sample.size);
    }
    box.end();

    box.begin(wideOffsets ? BoxType("co64") : BoxType("stco"), 0, 0);
    box.u32(quint32(chunks.size()));
    // The chunks are written with nothing between them, so each starts where the one before it
    // ends.
    qint64 offset = payloadStart;
    for (const Chunk &chunk : chunks) {
        wideOffsets ? box.u64(quint64(offset)) : box.u32(quint32(offset));
        offset += chunk.bytes;
    }
    box.end();

    box.end(); // stbl
    box.end(); // minf
    box.end(); // mdia
    box.end(); // trak

    // Where a tag writer puts the tags: an empty list, then free room that
    // it takes from instead of moving the audio.
    if (reservedTagBytes >= 8) {
        box.begin(BoxType("udta"));
        box.begin(BoxType("meta"), 0, 0);
        box.begin(BoxType("hdlr"), 0, 0);
        box.u32(0);
        box.u32(BoxType("mdir"));
        box.u32(BoxType("appl"));
        box.zeros(8);
        box.u8(0);
        box.end();
        box.begin(BoxType("ilst"));
        box.end();
        box.begin(BoxType("free"));
        box.zeros(reservedTagBytes - 8);
        box.end();
        box.end();
        box.end();
    }

    box.end(); // moov
    QByteArray movie = box.data();
    // Nothing was inserted before entriesAt since it was noted, so it still points at the count.
    for (int i = 0; i < 4; ++i)
        movie[entriesAt + i] = char(quint8(entries >> (8 * (3 - i))));
    return movie;
}

// The size counts the header too. A 32-bit size of 1 says that the real one follows the type in 64
// bits, which makes the header 16 bytes long instead of 8.
QByteArray mediaDataHeader(qint64 payload, bool wide)
{
    BoxWriter box;
    if (wide) {
        box.u32(1);
        box.u32(BoxType("mdat"));
        box.u64(quint64(payload + 16));
    } else {
        box.u32(quint32(payload + 8));
        box.u32(BoxType("mdat"));
    }
    return box.data();
}

} // namespace

bool RemuxToPlainMp4(const QString &fragmentedPath, const QString &outputPath, QString *failure,
                     const std::atomic<bool> *cancel, qint64 reservedTagBytes)
{
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    const auto canceled = [&] { return cancel && cancel->load(); };
    QFile input(fragmentedPath);
    if (!input.open(QIODevice::ReadOnly))
        return fail(QCoreApplication::translate("Mp4Remux", "The file cannot be read: %1").arg(input.errorString()));
    Mp4FileIndex index;
    if (!index.read(input, failure, cancel))
        return false;
    const Mp4Track &track = index.track();
    const std::vector<Mp4Sample> &samples = index.samples();
    const std::vector<Chunk> chunks = chunksOf(samples, track.mediaTimescale);
    qint64 payload = 0;
    for (const Chunk &chunk : chunks)
        payload += chunk.bytes;

    const QByteArray type = fileType();
    const qint64 presented = index.presentedDuration();
    // The offsets' width decides the movie's size, which moves the offsets:
    // the movie is made once to measure it.
    bool wideOffsets = false;
    // Made with offsets of 0, as only the size matters here: the offsets' values do not change it,
    // only their width and number do.
    QByteArray movie = plainMovie(track, samples, chunks, index.mediaDuration(), presented, 0, false,
                                  std::max<qint64>(0, reservedTagBytes));
    bool wideData = !fits32(payload + 8);
    // Tested with the longer data header, so that the end of the file, and with it each chunk's
    // offset, fits in 32 bits when the narrow table is kept.
    if (!fits32(type.size() + movie.size() + 16 + payload)) {
        wideOffsets = true;
        wideData = true;
    }
    // A wide offset takes 4 bytes more than the measured one: 7200 chunks make the movie 28800
    // bytes longer. This sum must match the second build exactly, or each offset in it would be
    // wrong by the difference.
    const qint64 payloadStart =
        type.size() + movie.size() + (wideOffsets ? 4 * qint64(chunks.size()) : 0) + (wideData ? 16 : 8);
    movie = plainMovie(track, samples, chunks, index.mediaDuration(), presented, payloadStart, wideOffsets,
                       std::max<qint64>(0, reservedTagBytes));
    Q_ASSERT(type.size() + movie.size() + (wideData ? 16 : 8) == payloadStart);

    // Opened only after the input was indexed, so that an input without usable audio fails before
    // the output is touched.
    OutputFile output(outputPath);
    if (!output.open() || !output.write(type) || !output.write(movie)
        || !output.write(mediaDataHeader(payload, wideData)))
        return fail(output.failure());
    QByteArray block(CopyBlock, Qt::Uninitialized);
    for (const Run &run : runsOf(samples)) {
        if (!input.seek(run.offset))
            return fail(
                QCoreApplication::translate("Mp4Remux", "The file cannot be read: %1").arg(input.errorString()));
        // A read may give fewer bytes than asked for, so the loop counts what came. A read of 0
        // bytes within a run means that the input ended early, and is a failure.
        for (qint64 left = run.bytes; left > 0;) {
            // Asked before each block, so that a cancel waits for at most one block of 1 MiB. The
            // empty reason tells it from an error.
            if (canceled())
                return fail({});
            const qint64 read = input.read(block.data(), std::min(left, CopyBlock));
            if (read <= 0)
                return fail(
                    QCoreApplication::translate("Mp4Remux", "The file cannot be read: %1").arg(input.errorString()));
            if (!output.write(QByteArrayView(block.constData(), read)))
                return fail(output.failure());
            left -= read;
        }
    }
    // The output is finished only when its length is exactly what the movie's offsets and the data
    // header promise.
    if (output.written() != payloadStart + payload || !output.finish())
        return fail(output.failure());
    return true;
}
