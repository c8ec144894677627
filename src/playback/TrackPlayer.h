#pragma once

#include <QObject>
#include <QString>

#include <memory>

class HttpError;
class HttpReply;
class Mp3Sink;
class QFile;
class ServiceContext;
class StreamLocator;
struct StreamLocation;
struct StreamLocatorFailure;
struct Track;

// Plays one result's audio at a time, to listen before downloading: the
// same stream as its download would fetch, asked for through the service's
// channels (client ID recovery, 429 waits, the configured CA and user agent)
// and decoded from the program's own reply. Listening keeps no file and
// passes no throttle; the buffer between the reply and the decoder holds a
// minute or so of audio, whatever the track's length.
class TrackPlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrackPlayer)

public:
    enum class Failure {
        NoSoundOutput, // no sound server or device to play on
        NotFound, // the service hands out no stream: protected or removed
        Unreadable, // the service's answer or the playlist could not be read
        Network, // a request failed
        Playback, // the audio could not be decoded or played
    };
    Q_ENUM(Failure)

    explicit TrackPlayer(ServiceContext &service, QObject *parent = nullptr);
    ~TrackPlayer() override;

    // Whether there is a sound output to play on; asked once, when made.
    bool hasSoundOutput() const { return m_hasSoundOutput; }

    // Stops what is playing and plays the track, or the file (a finished
    // download).
    void play(const Track &track);
    void playFile(const QString &path, const QString &title);
    void stop();
    // Holds the sound where it is, and goes on from there; the transfer goes
    // on until the buffer is full. A track asked for and not yet sounding
    // starts held.
    void pause();
    void resume();

    bool isActive() const;
    bool isPaused() const { return m_paused; }
    // The track's id or the file's path while active; empty otherwise.
    QString playingKey() const { return m_key; }
    QString title() const { return m_title; }
    // The track being listened to; an empty one (no id) for a file.
    const Track &track() const { return *m_track; }
    // Milliseconds.
    qint64 position() const;
    qint64 duration() const { return m_durationMs; }
    // Goes on from there: an HLS stream from the segment that holds it, a
    // progressive one asked for from the byte that the average rate puts there.
    void setPosition(qint64 positionMs);

    // The most audio kept ahead of the player before the transfer is held
    // back (bytes; it goes on below half of it), and what is kept now.
    // About a minute by default; tests make it small to see it at work.
    void setBufferLimit(qint64 bytes) { m_bufferLimit = bytes; }
    qint64 buffered() const;

    // 0 to 1.
    float volume() const;
    void setVolume(float volume);

signals:
    void started(const QString &title);
    void stopped();
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    // A seek has moved the sound there (an HLS stream to its segment's start).
    void sought(qint64 positionMs);
    void pausedChanged(bool paused);
    void volumeChanged(float volume);
    // Already stopped when it comes.
    void failed(TrackPlayer::Failure failure, const QString &reason);

private:
    struct Stream;

    void locate();
    void located(const StreamLocation &location);
    void locateFailed(const StreamLocatorFailure &failure);
    void startStream(int segment, qint64 startMs, qint64 byteOffset);
    void fetchMore();
    void audioBegan(qint64 totalSize);
    void audioFinished();
    void startPlayerWhenReady();
    void fail(Failure failure, const QString &reason);
    void failRequest(const HttpError &error);

    ServiceContext &m_service;
    Mp3Sink *m_sink = nullptr;
    bool m_hasSoundOutput = false;
    StreamLocator *m_locator = nullptr;
    std::unique_ptr<Stream> m_stream;
    std::unique_ptr<QFile> m_file;
    QString m_key;
    QString m_title;
    std::unique_ptr<Track> m_track;
    bool m_paused = false;
    qint64 m_durationMs = 0;
    qint64 m_startMs = 0;
    qint64 m_bufferLimit;
};
