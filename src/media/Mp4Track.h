#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// What a movie box (moov) says of its AAC track: enough to decode the
// track's frames and to write them into another file unchanged.
struct Mp4Track
{
    quint32 trackId = 0;
    quint32 mediaTimescale = 0; // units per second of the sample times
    quint16 language = 0x55C4; // packed ISO 639-2, "und" unless told
    // The whole sample description box (stsd), to copy as it is.
    QByteArray sampleDescription;
    // The decoder's set-up (the AudioSpecificConfig of the esds box).
    QByteArray audioSpecificConfig;
    int sampleRate = 0; // as the set-up states it
    int channels = 0;
    // The edit: where in the media the sound starts (the encoder's
    // priming) and how long it lasts, both in the media's units; a
    // duration of 0 runs to the end of the media.
    bool hasEdit = false;
    qint64 editStart = 0;
    qint64 editDuration = 0;
    // A fragmented file's movie holds no samples: its fragments do, with
    // these defaults.
    bool fragmented = false;
    quint32 defaultSampleDuration = 0;
    quint32 defaultSampleSize = 0;
};

// One AAC frame: where it lies in the file and how long it sounds.
struct Mp4Sample
{
    qint64 offset = 0;
    quint32 size = 0;
    quint32 duration = 0;
};

// Reads the payload of a moov box: its first sound track, which must be
// AAC. A file that is not fragmented gives its samples too, their offsets
// as the file holds them. False, with the reason, for what does not read.
bool ReadMp4Movie(QByteArrayView moov, Mp4Track *track, std::vector<Mp4Sample> *samples, QString *failure);

// Reads a whole moof box that starts at moofOffset in the file: the track's
// samples it announces, appended to *samples with the offsets in the file,
// and the decode time of its first (-1 when the fragment does not say).
bool ReadMp4Fragment(QByteArrayView moof, qint64 moofOffset, const Mp4Track &track, std::vector<Mp4Sample> *samples,
                     qint64 *decodeTime, QString *failure);

// The presentation's length in the media's units: the samples' less the
// priming, cut to the edit's length when it states one.
qint64 PresentedDuration(const Mp4Track &track, qint64 mediaDuration);
