#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class TrackPlayer;
struct Track;

// The listening player as the desktop sees it: an MPRIS media player on the
// session bus (org.mpris.MediaPlayer2.wavecrate), so that media keys and the
// sound menu show what plays and control it. Linux only. Without a session
// bus it stays off the bus and quiet; the player works the same. Nothing in
// it waits for the bus: the name is asked for without waiting for the answer.
class MprisPlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MprisPlayer)

public:
    static constexpr const char *ServiceName = "org.mpris.MediaPlayer2.wavecrate";
    static constexpr const char *ObjectPath = "/org/mpris/MediaPlayer2";

    explicit MprisPlayer(TrackPlayer &player, QObject *parent = nullptr);
    ~MprisPlayer() override;

    // What Play starts while nothing plays (the selected result, or a
    // finished download's file), and what the sound menu shows meanwhile;
    // ignored while the player plays. A track or file that the player
    // starts takes its place by itself, and stays after it stops.
    void setTrack(const Track &track);
    void setFile(const QString &path, const QString &title);

    // Its object is on the session bus.
    bool isOnBus() const { return m_onBus; }

    // What the bus reads and calls, through the interfaces' adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qint64 positionUs() const;
    double volume() const;
    void setVolume(double volume);
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    void play();
    void pause();
    void playPause();
    void stop();
    void seek(qint64 offsetUs);
    void setPosition(const QString &trackId, qint64 positionUs);
    void raise();

signals:
    // The sound menu asked for the window.
    void raiseRequested();
    // For the Player interface's Seeked signal.
    void seeked(qint64 positionUs);

private:
    struct Item;

    void takePlayersItem();
    QString trackId() const;
    qint64 lengthUs() const;
    void requestName(const QString &name);
    void announceChanges();

    TrackPlayer &m_player;
    std::unique_ptr<Item> m_item;
    bool m_onBus = false;
    // The names asked for, given back when it goes.
    QStringList m_names;
    // Changes of one turn of the event loop go out as one PropertiesChanged.
    QTimer m_announce;
    QVariantMap m_announced;
};
