/*
 * Stands between TrackPlayer and the desktop's media controls over D-Bus. It keeps one item, a
 * catalogue track or a file, which is described on the bus and started again by play() after a
 * stop. The player's signals refresh that item and start a zero-length timer, whose timeout
 * compares the properties with those last announced and sends the differences. Commands from the
 * bus go the other way, through the adaptors to the methods here and on to the player, with
 * microseconds turned into milliseconds. Without a session bus nothing is exported, but the item
 * is still kept.
 */
#include "playback/MprisPlayer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>

#include "catalogue/Track.h"
#include "catalogue/TrackTags.h"
#include "playback/MprisAdaptors.h"
#include "playback/TrackPlayer.h"

using namespace Qt::StringLiterals;

namespace {

const QString PlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
// The path MPRIS reserves for having no current track; trackId() falls back to it.
const QString NoTrack = u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s;

// RequestName's flag and answer (the bus's numbers).
constexpr quint32 DoNotQueue = 4;
constexpr quint32 NameExists = 3;

// An object path element takes letters, digits and underscores only.
QString PathElement(const QString &text)
{
    // For example "ab-12.c" becomes "ab_12_c"; non-ASCII letters become underscores too, since
    // isLetterOrNumber() alone would let them through.
    QString element = text;
    for (QChar &c : element) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            c = u'_';
    }
    return element;
}

} // namespace

// A result, or a finished download's file.
struct MprisPlayer::Item
{
    // Either the track's id or the file is filled, not both; an item with neither means there is
    // nothing to show or play.
    Track track;
    QString file;
    QString title;
};

MprisPlayer::MprisPlayer(TrackPlayer &player, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_item(std::make_unique<Item>())
{
    // Single shot at 0 ms: several changes within one turn of the event loop restart the timer and
    // end in one announcement.
    m_announce.setSingleShot(true);
    m_announce.setInterval(0);
    connect(&m_announce, &QTimer::timeout, this, &MprisPlayer::announceChanges);
    const auto changed = [this] {
        takePlayersItem();
        m_announce.start();
    };
    connect(&player, &TrackPlayer::started, this, changed);
    connect(&player, &TrackPlayer::stopped, this, changed);
    connect(&player, &TrackPlayer::durationChanged, this, changed);
    connect(&player, &TrackPlayer::pausedChanged, this, changed);
    connect(&player, &TrackPlayer::volumeChanged, this, changed);
    connect(&player, &TrackPlayer::failed, this, changed);
    // Whoever seeks, the window's slider or the sound menu, the bus hears it.
    connect(&player, &TrackPlayer::sought, this, [this](qint64 positionMs) { emit seeked(positionMs * 1000); });
    // m_onBus is still false here, so this sends nothing and just records the starting values that
    // later changes are compared with.
    takePlayersItem();
    announceChanges();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The adaptors must exist before the object is registered, as ExportAdaptors exposes the ones
    // it has. The name is requested last, so that whoever sees it appear finds the object in
    // place.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (!bus.registerObject(QString::fromLatin1(ObjectPath), this, QDBusConnection::ExportAdaptors))
        return;
    m_onBus = true;
    requestName(QString::fromLatin1(ServiceName));
}

MprisPlayer::~MprisPlayer()
{
    if (!m_onBus)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(ObjectPath));
    // Sent without waiting for the answer, like the request.
    for (const QString &name : std::as_const(m_names)) {
        QDBusMessage release = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                              u"org.freedesktop.DBus"_s, u"ReleaseName"_s);
        release << name;
        bus.send(release);
    }
}

void MprisPlayer::setTrack(const Track &track)
{
    // While something is active the item belongs to the player, and picking another result must
    // not change what the bus shows.
    if (m_player.isActive())
        return;
    m_item->track = track;
    m_item->file.clear();
    m_item->title = track.title;
    m_announce.start();
}

void MprisPlayer::setFile(const QString &path, const QString &title)
{
    if (m_player.isActive())
        return;
    m_item->track = Track();
    m_item->file = path;
    m_item->title = title;
    m_announce.start();
}

// What the player plays is what the sound menu shows, and what Play starts
// again once it has stopped.
void MprisPlayer::takePlayersItem()
{
    // The item is left alone after a stop, so that play() has something to start again.
    if (!m_player.isActive())
        return;
    const QString key = m_player.playingKey();
    // The key is the track's id when a catalogue result plays; otherwise it is taken as the file's
    // path. The item is replaced when the key differs, not at each pause or volume change.
    if (!m_player.track().id.isEmpty() && m_player.track().id == key) {
        if (m_item->track.id != key)
            *m_item = Item{m_player.track(), {}, m_player.title()};
    } else if (m_item->file != key) {
        *m_item = Item{Track(), key, m_player.title()};
    }
}

QString MprisPlayer::trackId() const
{
    if (!m_item->file.isEmpty()) {
        // A path has characters that an object path does not allow; its SHA-1 in hex is 40 letters
        // and digits, and the same file gets the same id each time.
        const QByteArray hash = QCryptographicHash::hash(m_item->file.toUtf8(), QCryptographicHash::Sha1).toHex();
        return u"/org/wavecrate/file/f"_s + QString::fromLatin1(hash);
    }
    if (!m_item->track.id.isEmpty())
        return u"/org/wavecrate/track/t"_s + PathElement(m_item->track.id);
    return NoTrack;
}

qint64 MprisPlayer::lengthUs() const
{
    // The player's own duration wins once it has one; until then, and when stopped, the
    // catalogue's length is used.
    if (m_player.isActive() && m_player.duration() > 0)
        return m_player.duration() * 1000;
    return m_item->track.durationMs * 1000;
}

QString MprisPlayer::playbackStatus() const
{
    if (!m_player.isActive())
        return u"Stopped"_s;
    return m_player.isPaused() ? u"Paused"_s : u"Playing"_s;
}

QVariantMap MprisPlayer::metadata() const
{
    QVariantMap data{{u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(trackId()))}};
    if (!m_item->title.isEmpty())
        data.insert(u"xesam:title"_s, m_item->title);
    const TrackTags tags = MakeTrackTags(m_item->track);
    if (!tags.artist.isEmpty())
        data.insert(u"xesam:artist"_s, QStringList{tags.artist});
    if (!tags.album.isEmpty())
        data.insert(u"xesam:album"_s, tags.album);
    // An unknown length is left out rather than sent as 0.
    if (lengthUs() > 0)
        data.insert(u"mpris:length"_s, qlonglong{lengthUs()});
    if (!tags.artworkAddress.isEmpty())
        data.insert(u"mpris:artUrl"_s, tags.artworkAddress);
    return data;
}

qint64 MprisPlayer::positionUs() const
{
    return m_player.position() * 1000;
}

double MprisPlayer::volume() const
{
    return m_player.volume();
}

void MprisPlayer::setVolume(double volume)
{
    // MPRIS lets a client write any number: 1.5 becomes 1.0 and -0.2 becomes 0.
    m_player.setVolume(static_cast<float>(std::clamp(volume, 0.0, 1.0)));
}

bool MprisPlayer::canPlay() const
{
    return m_player.hasSoundOutput() && (m_player.isActive() || !m_item->file.isEmpty() || !m_item->track.id.isEmpty());
}

bool MprisPlayer::canPause() const
{
    return m_player.isActive();
}

bool MprisPlayer::canSeek() const
{
    return m_player.isActive() && lengthUs() > 0;
}

void MprisPlayer::play()
{
    // Resumes what is active before looking at the item; with an empty item and nothing active the
    // call does nothing.
    if (m_player.isActive())
        m_player.resume();
    else if (!m_item->file.isEmpty())
        m_player.playFile(m_item->file, m_item->title);
    else if (!m_item->track.id.isEmpty())
        m_player.play(m_item->track);
}

void MprisPlayer::pause()
{
    m_player.pause();
}

void MprisPlayer::playPause()
{
    if (m_player.isActive() && !m_player.isPaused())
        m_player.pause();
    else
        play();
}

void MprisPlayer::stop()
{
    m_player.stop();
}

void MprisPlayer::seek(qint64 offsetUs)
{
    if (!canSeek())
        return;
    // Going back 5 s from 3 s lands on 0, not before the start.
    const qint64 target = std::max<qint64>(positionUs() + offsetUs, 0);
    // Past the end is the next track's place, and there is no next track.
    if (target >= lengthUs()) {
        // At 195 s of a 200 s track, an offset of 10 s gives 205 s and stops playback.
        m_player.stop();
        return;
    }
    m_player.setPosition(target / 1000);
}

void MprisPlayer::setPosition(const QString &trackId, qint64 positionUs)
{
    // A request for a track that has meanwhile changed is stale.
    if (!canSeek() || trackId != this->trackId() || positionUs < 0 || positionUs > lengthUs())
        return;
    m_player.setPosition(positionUs / 1000);
}

void MprisPlayer::raise()
{
    emit raiseRequested();
}

void MprisPlayer::requestName(const QString &name)
{
    QDBusMessage request = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                          u"org.freedesktop.DBus"_s, u"RequestName"_s);
    request << name << DoNotQueue;
    // Noted before the answer comes, so the destructor also releases a name whose request is still
    // under way.
    m_names.append(name);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, name] {
        watcher->deleteLater();
        // The name comparison ends the retries: the fallback carries ".instance" and the process
        // id, so it differs from ServiceName and a second refusal is not followed by a third
        // request.
        const QDBusPendingReply<quint32> reply = *watcher;
        // Another Wavecrate holds the name (another user's session, or a
        // second start that the single-instance check let through): MPRIS
        // names a further instance after its process.
        if (!reply.isError() && reply.value() == NameExists && name == QString::fromLatin1(ServiceName))
            requestName(name + u".instance"_s + QString::number(QCoreApplication::applicationPid()));
    });
}

// Position is left out: it changes all the time, and the bus is told of
// jumps through Seeked.
void MprisPlayer::announceChanges()
{
    const QVariantMap now{
        {u"PlaybackStatus"_s, playbackStatus()},
        {u"Metadata"_s, metadata()},
        {u"Volume"_s, volume()},
        {u"CanPlay"_s, canPlay()},
        {u"CanPause"_s, canPause()},
        {u"CanSeek"_s, canSeek()},
    };
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A key not announced before gives an invalid QVariant, which differs from the value, so
        // the first run counts all of them as changed.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Stored even when nothing is sent, so the next comparison starts from the present state.
    m_announced = now;
    if (changed.isEmpty() || !m_onBus)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(ObjectPath),
                                                     u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The arguments are the interface, the changed values and the names of invalidated properties;
    // the last is empty because new values are sent along.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
