#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class AudioDecoder;
class QAudioSink;
class QIODevice;

// Plays the audio that a device gives on the desktop's default sound
// output: decoded here (MP3 by libmpg123, AAC in MP4 by libavcodec), a few
// hundred milliseconds ahead of the sound, and written to a QAudioSink. The
// program wakes a few times a second for it, and nothing but the sound
// server's connection runs beside it.
class AudioSink final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioSink)

public:
    enum class Codec {
        Mp3,
        Aac, // in MP4: an HLS stream's init segment and fragments, or a plain .m4a
    };
    Q_ENUM(Codec)

    enum class Failure {
        Undecodable, // the bytes hold no audio of the codec, or audio broken beyond repair
        Output, // the sound output could not be opened or failed
    };
    Q_ENUM(Failure)

    explicit AudioSink(QObject *parent = nullptr);
    ~AudioSink() override;

    // Plays what the source gives from where it stands, as it arrives. The
    // source stays the caller's and must outlive the play or stop(). A
    // file's size lets duration() judge its length before its end is read.
    void play(QIODevice *source, Codec codec, qint64 inputSize = 0);
    void stop();
    // Holds the sound where it is; a play not yet sounding starts held.
    void pause();
    void resume();
    bool isPlaying() const { return m_source != nullptr; }

    // What has been heard since play() or the place sought, in ms.
    qint64 position() const;
    // The decoder's judgement of the length; 0 until it has one.
    qint64 duration() const { return m_duration; }
    // A source that seeks (a file): goes on from there. False when it
    // cannot, or before the first frame has told the stream's format.
    bool seek(qint64 positionMs);

    // 0 to 1, linear.
    float volume() const { return m_volume; }
    void setVolume(float volume);

signals:
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void volumeChanged(float volume);
    // All of it was heard.
    void ended();
    // Already stopped when it comes.
    void failed(AudioSink::Failure failure, const QString &detail);

private:
    void feed();
    bool pullInput();
    bool openOutput();
    void write(const char *pcm, qint64 size);
    void watchTheEnd();
    void outputStateChanged();
    void fail(Failure failure, const QString &detail);
    qint64 heardMs() const;
    qint64 writtenMs() const;

    std::unique_ptr<AudioDecoder> m_decoder;
    Codec m_codec = Codec::Mp3;
    QAudioSink *m_output = nullptr;
    QIODevice *m_outputDevice = nullptr;
    QAudioFormat m_format;
    QIODevice *m_source = nullptr;
    QByteArray m_input;
    QByteArray m_pcm;
    QTimer m_feedTimer;
    QElapsedTimer m_drainClock;
    qint64 m_fed = 0;
    qint64 m_written = 0; // bytes given to the output since it started
    qint64 m_baseMs = 0; // where the output's start sits in the stream
    qint64 m_duration = 0;
    qint64 m_lastPosition = -1;
    qint64 m_drainBudgetMs = 0;
    float m_volume = 1;
    bool m_paused = false;
    bool m_sourceDone = false;
    bool m_draining = false;
};
