#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <utility>

// A PulseAudio server of the test's own with one null sink, in a runtime
// folder of its own, and a recorder of that sink's monitor: what a player
// sends to the server can be heard back as samples (mono, 16 bit, 44.1 kHz).
// The constructor returns once the server answers a client, so that a
// player made right after it finds the server taking connections.
class SoundServer final
{
public:
    static constexpr int Rate = 44100;

    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Empty when the server runs; otherwise why it does not.
    QString problem() const { return m_problem; }
    // For PULSE_SERVER.
    QString address() const;

    // Samples recorded so far; mark() and samplesSince() cut the recording
    // into the stretches a test listens to.
    qsizetype mark();
    QList<qint16> samplesSince(qsizetype mark);
    // Stops and starts the recorder, which wakes the program fifty times a
    // second: a benchmark of the player's own CPU holds it meanwhile. What
    // plays while it is held is not recorded.
    void holdRecording(bool held);

private:
    // The server answers a client's request (pactl info) on its socket.
    bool answers(const QProcessEnvironment &environment) const;
    void startRecording();
    void readRecording();

    QTemporaryDir m_runtime;
    QProcess m_server;
    QProcessEnvironment m_environment;
    QProcess m_recorder;
    QByteArray m_recorded;
    QString m_problem;
};

// The strength of a frequency in samples (Goertzel), as an amplitude on the
// samples' scale: a full sine at that frequency gives about its amplitude.
double ToneAmplitude(const QList<qint16> &samples, double frequency);
// The root mean square of the samples.
double Loudness(const QList<qint16> &samples);

// A mono 128 kbit/s MP3 of sine tones one after another (frequency, seconds),
// made by sox and lame; empty with the reason in *problem when they fail.
QByteArray MakeToneMp3(const QList<std::pair<double, double>> &tones, QString *problem);
