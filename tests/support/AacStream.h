#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// An AAC-LC stream as the catalogue serves it over HLS: sine tones encoded
// by libavcodec's own AAC encoder and cut by libavformat into fragmented
// MP4, an init segment and fragments of about fragmentMs each. The same
// arguments always give the same bytes.
struct AacStream
{
    QByteArray initSegment; // ftyp and moov, whose edit states the priming
    QList<QByteArray> fragments; // each a moof and its mdat
    QList<qint64> fragmentSamples; // how long each fragment's frames last, in samples
    QList<qsizetype> fragmentFrames; // how many frames each holds
    QList<QByteArray> frames; // the AAC frames, in order
    int sampleRate = 44100;
    int channels = 2;
    qint64 priming = 0; // the encoder's delay before the tones, in samples
    qint64 samples = 0; // the tones' samples, all that sounds

    bool isValid() const { return !initSegment.isEmpty(); }
    qint64 durationMs() const { return samples * 1000 / sampleRate; }
    // The init segment and every fragment one after another, as a download
    // writes them.
    QByteArray whole() const;
};

// Tones one after another (frequency in Hz, seconds; a frequency of 0 gives
// noise, which is harder to encode), at a bit rate; an invalid stream, with
// the reason in *problem, when the libraries fail.
AacStream MakeAacStream(const QList<std::pair<double, double>> &tones, int bitRate, qint64 fragmentMs, int channels = 2,
                        QString *problem = nullptr);

// What libavformat reads in an audio file, for tests to compare with what
// was served: its packets, its length as the demuxer and the decoder see it,
// and its top-level boxes.
struct MediaFileFacts
{
    QString problem; // empty when it was read
    QByteArray format; // libavformat's name for it ("mov,mp4,m4a,3gp,3g2,mj2", "mp3")
    QByteArray codec; // "aac", "mp3"
    int sampleRate = 0;
    int channels = 0;
    QList<QByteArray> packets;
    qint64 durationMs = -1; // the container's, -1 when it says none
    qint64 durationSamples = -1; // the audio stream's
    qint64 decodedSamples = 0; // per channel, with the priming and padding dropped as the file says
    QList<QByteArray> boxes; // the types of an MP4 file's top-level boxes, in order
    QByteArray majorBrand;

    bool isValid() const { return problem.isEmpty(); }
};

MediaFileFacts ReadMediaFile(const QString &path);

// A long stream made at once: the first fragment of the stream over and
// over, its decode times and sequence numbers made to follow on, as long as
// that many fragments. For benchmarks, where hours of audio would take
// minutes to encode.
AacStream RepeatFirstFragment(const AacStream &stream, int copies);
