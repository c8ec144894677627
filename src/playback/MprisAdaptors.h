/*
 * Puts a MprisPlayer on the bus as the two MPRIS interfaces. Both adaptors are thin: property
 * reads and slot calls go straight to the player object, which holds the state and makes the
 * decisions, while fixed answers and empty slots stand for what the program does not offer. The
 * one thing going the other way is the player's seeked signal, passed on as Seeked. Property
 * changes are not signalled from here.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "playback/MprisPlayer.h"

// The two interfaces that every MPRIS player has. Their members are named
// as on the bus.
class MprisRootAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_DISABLE_COPY_MOVE(MprisRootAdaptor)
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supported)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supported)

public:
    // The player is also the parent: QtDBus finds adaptors among the children of the object
    // registered, and they are deleted with it.
    explicit MprisRootAdaptor(MprisPlayer *player)
        : QDBusAbstractAdaptor(player)
        , m_player(player)
    {
    }

    // Closing is the window's, with its question about running downloads.
    static bool canQuit() { return false; }
    static bool canRaise() { return true; }
    static bool hasTrackList() { return false; }
    static QString identity() { return QStringLiteral("Wavecrate"); }
    static QString desktopEntry() { return QStringLiteral("com.nordvane.Wavecrate"); }
    // It plays the catalogue's results and its own downloads, nothing it is
    // handed from outside.
    static QStringList supported() { return {}; }

public slots:
    void Raise() { m_player->raise(); }
    // Empty to agree with CanQuit, which is false; the slot stays because the interface has it.
    void Quit() {}

private:
    MprisPlayer *m_player;
};

class MprisPlayerAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_DISABLE_COPY_MOVE(MprisPlayerAdaptor)
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoNext)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisPlayer *player)
        : QDBusAbstractAdaptor(player)
        , m_player(player)
    {
        // Signal to signal, with the position already in microseconds, the unit MPRIS uses.
        connect(player, &MprisPlayer::seeked, this, &MprisPlayerAdaptor::Seeked);
    }

    QString playbackStatus() const { return m_player->playbackStatus(); }
    // One speed only: the player has no other.
    static double rate() { return 1.0; }
    // A written rate is dropped, and the next read gives 1.0 again, the same as MinimumRate and
    // MaximumRate.
    void setRate(double /*rate*/) {}
    QVariantMap metadata() const { return m_player->metadata(); }
    double volume() const { return m_player->volume(); }
    void setVolume(double volume) { m_player->setVolume(volume); }
    qlonglong position() const { return m_player->positionUs(); }
    // One result at a time: no list to go through.
    static bool canGoNext() { return false; }
    bool canPlay() const { return m_player->canPlay(); }
    bool canPause() const { return m_player->canPause(); }
    bool canSeek() const { return m_player->canSeek(); }
    static bool canControl() { return true; }

public slots:
    // Next and Previous do nothing, in step with canGoNext(), which answers for both directions.
    void Next() {}
    void Previous() {}
    void Pause() { m_player->pause(); }
    void PlayPause() { m_player->playPause(); }
    void Stop() { m_player->stop(); }
    void Play() { m_player->play(); }
    void Seek(qlonglong Offset) { m_player->seek(Offset); }
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
    {
        // The path goes along so that the player can compare it with its current track and ignore
        // a request meant for another.
        m_player->setPosition(TrackId.path(), Position);
    }
    // Nothing is opened, which matches the empty lists of schemes and MIME types.
    void OpenUri(const QString & /*uri*/) {}

signals:
    void Seeked(qlonglong Position);

private:
    MprisPlayer *m_player;
};
