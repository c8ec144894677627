/*
 * Turns the bytes of a moov box, and of each moof after it, into a list of AAC frames with offset,
 * size and duration. ReadMp4Movie fills the Mp4Track from the first sound track. ReadMp4Fragment
 * takes that track for its id and default values, so the movie has to be read first. Both walk the
 * nested boxes with BoxReader and test failed() after a group of reads instead of after each.
 * PresentedDuration then applies the edit found in the movie to a length in media units.
 */
#include "media/Mp4Track.h"

#include "media/Mp4Boxes.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// More frames than a week of 8 kHz audio: what claims them is broken.
constexpr quint64 MostSamples = 1ULL << 26;

// The texts are marked where they are given, for the translations' tool.
bool refuse(QString *failure, const char *text)
{
    // A caller that does not want the reason may pass null.
    if (failure)
        *failure = QCoreApplication::translate("Mp4Track", text);
    // The constant result lets callers refuse and return in one statement.
    return false;
}

bool unreadableMovie(QString *failure)
{
    return refuse(failure, QT_TRANSLATE_NOOP("Mp4Track", "The MP4 audio's index cannot be read."));
}

bool noAac(QString *failure)
{
    return refuse(failure, QT_TRANSLATE_NOOP("Mp4Track", "The MP4 file holds no AAC audio."));
}

// The length of an MPEG-4 descriptor: up to four bytes of seven bits.
quint32 descriptorLength(BoxReader &reader)
{
    // The top bit of a byte says that another follows: 0x81 0x00 gives 1, then 1 << 7 | 0 = 128.
    // The loop ends after four bytes even if the last one has the bit set.
    quint32 length = 0;
    for (int i = 0; i < 4; ++i) {
        const quint8 byte = reader.u8();
        length = length << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            break;
    }
    return length;
}

// The DecoderSpecificInfo inside an esds payload (after its version and
// flags), and whether the stream is AAC.
bool readEsds(QByteArrayView payload, QByteArray *config)
{
    // Three descriptors lie inside each other: 0x03 (the stream), 0x04 (its decoder) and 0x05 (the
    // set-up wanted). The lengths of the outer two are read just to get past them. *config stays
    // untouched unless all of it reads.
    BoxReader reader(payload);
    reader.skip(4);
    if (reader.u8() != 0x03)
        return false;
    descriptorLength(reader);
    reader.skip(2); // ES_ID
    const quint8 flags = reader.u8();
    // The flags announce optional fields, in this order: a two-byte stream id, a URL preceded by
    // its length byte, and a two-byte clock stream id.
    if (flags & 0x80)
        reader.skip(2);
    if (flags & 0x40)
        reader.skip(reader.u8());
    if (flags & 0x20)
        reader.skip(2);
    if (reader.u8() != 0x04)
        return false;
    descriptorLength(reader);
    const quint8 objectType = reader.u8();
    // MPEG-4 audio, or MPEG-2 AAC in its three profiles.
    if (objectType != 0x40 && objectType != 0x66 && objectType != 0x67 && objectType != 0x68)
        return false;
    // Stream type (1), buffer size (3), highest and average bit rate (4 each).
    reader.skip(12);
    if (reader.u8() != 0x05)
        return false;
    const quint32 length = descriptorLength(reader);
    const QByteArrayView bytes = reader.bytes(length);
    if (reader.failed() || bytes.isEmpty())
        return false;
    *config = bytes.toByteArray();
    return true;
}

// The sampling rate and channel layout that an AudioSpecificConfig states.
void readAudioSpecificConfig(const QByteArray &config, int *rate, int *channels)
{
    static constexpr int Rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};
    // The first eight bytes, filled up with zeros, go into one number read from its top bit down.
    // The longest path takes 5 + 6 + 4 + 24 + 4 = 43 bits, so it cannot run out. For 0x12 0x10 the
    // fields are 2 (object type), 4 (44100 Hz) and 2 (channels).
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | (i < config.size() ? quint8(config[i]) : 0);
    int used = 0;
    const auto take = [&](int count) {
        used += count;
        return int((bits >> (64 - used)) & ((1U << count) - 1));
    };
    // Object type 31 means that the real type follows in six more bits.
    if (take(5) == 31)
        take(6);
    // Index 15 is followed by the rate itself in 24 bits; 13 and 14 have no rate and give 0, which
    // makes the caller keep the sample entry's.
    const int index = take(4);
    *rate = index == 15 ? take(24) : index < int(std::size(Rates)) ? Rates[index] : 0;
    const int layout = take(4);
    *channels = layout == 7 ? 8 : layout;
}

// Takes the first entry alone, which must be mp4a. Its own rate and channel count are set first,
// as a fallback for what the decoder's set-up leaves at 0.
bool readSampleDescription(QByteArrayView stsd, Mp4Track *track)
{
    BoxReader reader(stsd);
    reader.skip(4);
    if (reader.u32() < 1)
        return false;
    Mp4BoxHeader header;
    QByteArrayView entry;
    if (!reader.nextBox(&header, &entry) || header.type != BoxType("mp4a"))
        return false;
    BoxReader fields(entry);
    fields.skip(8); // reserved, data reference index
    const quint16 version = fields.u16();
    fields.skip(6);
    track->channels = fields.u16();
    fields.skip(6);
    // A 16.16 fixed-point number: 0xAC440000 gives 44100.
    track->sampleRate = int(fields.u32() >> 16);
    // QuickTime's sound descriptions carry more fields before their boxes.
    if (version == 1)
        fields.skip(16);
    else if (version == 2)
        fields.skip(36);
    QByteArrayView payload;
    while (fields.nextBox(&header, &payload)) {
        if (header.type == BoxType("esds") && readEsds(payload, &track->audioSpecificConfig)) {
            int rate = 0;
            int channels = 0;
            readAudioSpecificConfig(track->audioSpecificConfig, &rate, &channels);
            if (rate > 0)
                track->sampleRate = rate;
            if (channels > 0)
                track->channels = channels;
            return true;
        }
    }
    return false;
}

// The track's samples from its sample tables: all of a file that is not
// fragmented, those before the first fragment of one that is (often none).
bool readSampleTables(QByteArrayView stbl, bool fragmented, std::vector<Mp4Sample> *samples)
{
    // Joins four tables into one list: sizes (stsz), durations (stts), chunk offsets (stco or
    // co64) and frames per chunk (stsc). *samples must come in empty, as its size serves as the
    // index of the next frame.
    const QByteArrayView stsz = FindBox(stbl, {BoxType("stsz")});
    if (stsz.isNull() && fragmented)
        return true;
    BoxReader sizes(stsz);
    sizes.skip(4);
    const quint32 commonSize = sizes.u32();
    const quint64 count = sizes.u32();
    // Checked before count is used to reserve memory. A common size of 0 means that each frame has
    // its own four-byte size in the table.
    if (sizes.failed() || count > MostSamples || (commonSize == 0 && quint64(sizes.remaining()) < count * 4))
        return false;

    std::vector<quint32> durations;
    durations.reserve(count);
    BoxReader times(FindBox(stbl, {BoxType("stts")}));
    times.skip(4);
    for (quint32 entries = times.u32(); entries > 0 && !times.failed(); --entries) {
        const quint32 runLength = times.u32();
        const quint32 delta = times.u32();
        // Tested before the insert, so that a huge run length cannot fill the memory.
        if (durations.size() + runLength > count)
            return false;
        durations.insert(durations.end(), runLength, delta);
    }
    // The loop below indexes durations by frame, which needs exactly one for each.
    if (times.failed() || durations.size() != count)
        return false;

    bool wide = false;
    QByteArrayView offsetsBox = FindBox(stbl, {BoxType("stco")});
    if (offsetsBox.isNull()) {
        offsetsBox = FindBox(stbl, {BoxType("co64")});
        wide = true;
    }
    BoxReader offsets(offsetsBox);
    offsets.skip(4);
    const quint32 chunks = offsets.u32();
    BoxReader runs(FindBox(stbl, {BoxType("stsc")}));
    runs.skip(4);
    quint32 runsLeft = runs.u32();
    // Each run states its first chunk and holds until the next run's, so that number is read one
    // run ahead. Runs (1, 3 frames) and (3, 2 frames) over four chunks give 3, 3, 2 and 2 frames.
    quint32 nextRunChunk = runsLeft > 0 ? runs.u32() : 0;
    quint32 perChunk = 0;
    samples->reserve(count);
    for (quint32 chunk = 1; chunk <= chunks && samples->size() < count; ++chunk) {
        while (runsLeft > 0 && chunk == nextRunChunk) {
            perChunk = runs.u32();
            // The sample description index.
            runs.skip(4);
            --runsLeft;
            nextRunChunk = runsLeft > 0 ? runs.u32() : 0;
        }
        qint64 offset = qint64(wide ? offsets.u64() : offsets.u32());
        if (offsets.failed() || runs.failed() || offset < 0)
            return false;
        for (quint32 i = 0; i < perChunk && samples->size() < count; ++i) {
            const quint32 size = commonSize != 0 ? commonSize : sizes.u32();
            samples->push_back({offset, size, durations[samples->size()]});
            offset += size;
        }
    }
    // Chunks that run out before all frames are placed make the tables unreadable.
    return !sizes.failed() && samples->size() == count;
}

// Uses the first edit that is not empty and ignores those after it. With none, hasEdit stays
// false.
bool readEdit(QByteArrayView elst, quint32 movieTimescale, Mp4Track *track)
{
    BoxReader reader(elst);
    const quint8 version = reader.u8();
    reader.skip(3);
    for (quint32 entries = reader.u32(); entries > 0 && !reader.failed(); --entries) {
        const quint64 duration = version == 1 ? reader.u64() : reader.u32();
        // The 32-bit form is read as signed, so that 0xFFFFFFFF becomes -1, the mark of an empty
        // edit.
        const qint64 start = version == 1 ? qint64(reader.u64()) : qint32(reader.u32());
        reader.skip(4);
        // An empty edit (a delay before the sound) has no place in audio
        // that starts at once.
        if (start < 0)
            continue;
        if (reader.failed() || movieTimescale == 0)
            return false;
        track->hasEdit = true;
        track->editStart = start;
        // The edit's length is in the movie's units, its start already in the media's. 5000 at
        // 1000 per second becomes 5000 * 44100 / 1000 = 220500.
        track->editDuration = qint64(duration * track->mediaTimescale / movieTimescale);
        return true;
    }
    return !reader.failed();
}

} // namespace

bool ReadMp4Movie(QByteArrayView moov, Mp4Track *track, std::vector<Mp4Sample> *samples, QString *failure)
{
    *track = Mp4Track();
    BoxReader movieHeader(FindBox(moov, {BoxType("mvhd")}));
    const quint8 movieVersion = movieHeader.u8();
    // Past the flags and the two dates, which take eight bytes each in version 1 and four
    // otherwise. The track and media headers below begin alike.
    movieHeader.skip(movieVersion == 1 ? 19 : 11);
    const quint32 movieTimescale = movieHeader.u32();
    if (movieHeader.failed())
        return unreadableMovie(failure);
    const QByteArrayView mvex = FindBox(moov, {BoxType("mvex")});
    track->fragmented = !mvex.isNull();

    BoxReader children(moov);
    Mp4BoxHeader header;
    QByteArrayView trak;
    bool found = false;
    while (children.nextBox(&header, &trak)) {
        // After the sound track is found the walk still goes on, so that children.failed() covers
        // the rest of the movie.
        if (found || header.type != BoxType("trak"))
            continue;
        BoxReader handler(FindBox(trak, {BoxType("mdia"), BoxType("hdlr")}));
        handler.skip(8);
        if (handler.u32() != BoxType("soun"))
            continue;
        found = true;

        BoxReader trackHeader(FindBox(trak, {BoxType("tkhd")}));
        const quint8 version = trackHeader.u8();
        trackHeader.skip(version == 1 ? 19 : 11);
        track->trackId = trackHeader.u32();
        BoxReader mediaHeader(FindBox(trak, {BoxType("mdia"), BoxType("mdhd")}));
        const quint8 mediaVersion = mediaHeader.u8();
        mediaHeader.skip(mediaVersion == 1 ? 19 : 11);
        track->mediaTimescale = mediaHeader.u32();
        mediaHeader.skip(mediaVersion == 1 ? 8 : 4);
        track->language = mediaHeader.u16();
        if (trackHeader.failed() || mediaHeader.failed() || track->mediaTimescale == 0)
            return unreadableMovie(failure);

        const QByteArrayView stbl = FindBox(trak, {BoxType("mdia"), BoxType("minf"), BoxType("stbl")});
        BoxReader tables(stbl);
        QByteArrayView table;
        QByteArrayView whole;
        // The box is wanted with its header too, for the copy in sampleDescription, which
        // FindBox's payload would lack.
        while (tables.nextBox(&header, &table, &whole)) {
            if (header.type == BoxType("stsd")) {
                if (!readSampleDescription(table, track))
                    return noAac(failure);
                track->sampleDescription = whole.toByteArray();
                break;
            }
        }
        if (track->sampleDescription.isEmpty())
            return noAac(failure);

        if (const QByteArrayView elst = FindBox(trak, {BoxType("edts"), BoxType("elst")});
            !elst.isNull() && !readEdit(elst, movieTimescale, track))
            return unreadableMovie(failure);
        if (!readSampleTables(stbl, track->fragmented, samples))
            return unreadableMovie(failure);
    }
    if (children.failed())
        return unreadableMovie(failure);
    if (!found)
        return noAac(failure);

    if (track->fragmented) {
        BoxReader extends(mvex);
        QByteArrayView trex;
        while (extends.nextBox(&header, &trex)) {
            BoxReader defaults(trex);
            defaults.skip(4);
            if (header.type != BoxType("trex") || defaults.u32() != track->trackId)
                continue;
            // The default sample description index.
            defaults.skip(4);
            track->defaultSampleDuration = defaults.u32();
            track->defaultSampleSize = defaults.u32();
        }
    }
    return true;
}

// The moof comes with its header because offsets may count from its first byte. Frames are
// appended as they are read, so a refusal can leave some of them in *samples.
bool ReadMp4Fragment(QByteArrayView moof, qint64 moofOffset, const Mp4Track &track, std::vector<Mp4Sample> *samples,
                     qint64 *decodeTime, QString *failure)
{
    const auto unreadable = [&] {
        return refuse(failure, QT_TRANSLATE_NOOP("Mp4Track", "A fragment of the MP4 audio cannot be read."));
    };
    Mp4BoxHeader header;
    QByteArrayView payload;
    if (ReadBoxHeader(moof, &header) != BoxHeaderRead::Complete || header.type != BoxType("moof"))
        return unreadable();
    BoxReader children(moof.sliced(header.headerSize));
    *decodeTime = -1;
    // Without a base of its own, a track fragment's data follows the one
    // before it.
    qint64 nextData = moofOffset;
    while (children.nextBox(&header, &payload)) {
        if (header.type != BoxType("traf"))
            continue;
        BoxReader fragmentHeader(FindBox(payload, {BoxType("tfhd")}));
        // The top byte is the version; the low 24 bits say which optional fields follow. These
        // must be read in the order below, as each starts where the one before ends.
        const quint32 headerFlags = fragmentHeader.u32() & 0xFFFFFF;
        if (fragmentHeader.u32() != track.trackId)
            continue;
        qint64 base = nextData;
        if (headerFlags & 0x000001)
            base = qint64(fragmentHeader.u64());
        else if (headerFlags & 0x020000)
            base = moofOffset;
        // The movie's first sample description is the one that was read, so any other index would
        // need a different set-up.
        if ((headerFlags & 0x000002) && fragmentHeader.u32() != 1)
            return refuse(failure, QT_TRANSLATE_NOOP("Mp4Track", "The MP4 audio changes its format midway."));
        quint32 defaultDuration = track.defaultSampleDuration;
        quint32 defaultSize = track.defaultSampleSize;
        if (headerFlags & 0x000008)
            defaultDuration = fragmentHeader.u32();
        if (headerFlags & 0x000010)
            defaultSize = fragmentHeader.u32();
        if (fragmentHeader.failed())
            return unreadable();

        // The first time found counts; later track fragments do not replace it.
        if (const QByteArrayView tfdt = FindBox(payload, {BoxType("tfdt")}); !tfdt.isNull() && *decodeTime < 0) {
            BoxReader time(tfdt);
            const quint8 version = time.u8();
            time.skip(3);
            *decodeTime = version == 1 ? qint64(time.u64()) : qint64(time.u32());
            if (time.failed() || *decodeTime < 0)
                return unreadable();
        }

        BoxReader runs(payload);
        QByteArrayView trun;
        qint64 dataAt = base;
        while (runs.nextBox(&header, &trun)) {
            if (header.type != BoxType("trun"))
                continue;
            BoxReader run(trun);
            const quint32 flags = run.u32() & 0xFFFFFF;
            const quint32 count = run.u32();
            // The offset is signed and counts from the base. A run without one goes on where the
            // last ended: base 1000 and offset 200 put frames of 50 and 60 bytes at 1200 and 1250,
            // and the next run at 1310.
            if (flags & 0x000001)
                dataAt = base + qint32(run.u32());
            if (flags & 0x000004)
                run.skip(4);
            // Each flag adds a four-byte field to every frame. With flags 0x300, 43 frames need 43
            // * 2 * 4 = 344 bytes. With no such field the bytes cannot bound the count, but
            // MostSamples does.
            const int fields = bool(flags & 0x100) + bool(flags & 0x200) + bool(flags & 0x400) + bool(flags & 0x800);
            if (run.failed() || quint64(run.remaining()) < quint64(count) * fields * 4
                || samples->size() + count > MostSamples)
                return unreadable();
            for (quint32 i = 0; i < count; ++i) {
                const quint32 duration = flags & 0x100 ? run.u32() : defaultDuration;
                const quint32 size = flags & 0x200 ? run.u32() : defaultSize;
                // The frame's flags and composition offset are not used here.
                run.skip(((flags & 0x400) ? 4 : 0) + ((flags & 0x800) ? 4 : 0));
                if (dataAt < 0)
                    return unreadable();
                samples->push_back({dataAt, size, duration});
                dataAt += size;
            }
        }
        if (runs.failed())
            return unreadable();
        nextData = dataAt;
    }
    if (children.failed())
        return unreadable();
    return true;
}

qint64 PresentedDuration(const Mp4Track &track, qint64 mediaDuration)
{
    if (!track.hasEdit)
        return mediaDuration;
    // An edit that starts past the end leaves 0. With 100000 units and a start of 1024, 98976
    // remain; a stated length of 90000 cuts them to that.
    const qint64 available = std::max<qint64>(0, mediaDuration - track.editStart);
    return track.editDuration > 0 ? std::min(track.editDuration, available) : available;
}
