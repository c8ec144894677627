#include "playback/TrackPlayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>

#include "catalogue/Track.h"
#include "playback/AudioSink.h"
#include "playback/StreamBuffer.h"
#include "service/HlsPlaylist.h"
#include "service/HttpChannel.h"
#include "service/HttpReply.h"
#include "service/ServiceContext.h"
#include "service/StreamLocator.h"

namespace {

// A minute of 128 kbit/s audio before the transfer is held back, and half
// of that before it goes on: memory stays flat however long the track.
constexpr qint64 DefaultBufferLimit = 1024 * 1024;
// Half a second of 128 kbit/s audio before the sound starts: the decoder
// needs only a frame, the network a little lead.
constexpr qint64 StartBytes = 8 * 1024;

} // namespace

struct TrackPlayer::Stream
{
    ~Stream()
    {
        // The reply writes into the buffer: it goes first.
        audio.reset();
        if (buffer)
            buffer->deleteLater();
    }

    QString transcoding;
    StreamKind kind = StreamKind::ProgressiveMp3;
    QString streamAddress;
    std::unique_ptr<HttpReply> audio;
    StreamBuffer *buffer = nullptr;
    QList<HlsSegment> segments;
    // AAC: fragmented MP4, whose initialisation comes first in every buffer,
    // so that a buffer begun at any fragment can be decoded.
    QString initAddress;
    bool initFetched = false;
    int segment = 0; // HLS: the next segment to fetch
    qint64 byteOffset = 0; // progressive: where the buffer's first byte sits in the body
    qint64 totalBytes = 0; // progressive: the whole body, when announced
    bool held = false; // the progressive transfer was ended by the full buffer
    bool renewed = false; // a refused audio request has had its new address
    bool playerStarted = false;
    bool announced = false;
};

TrackPlayer::TrackPlayer(ServiceContext &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_sink(new AudioSink(this))
    , m_hasSoundOutput(!QMediaDevices::audioOutputs().isEmpty())
    , m_locator(new StreamLocator(service.httpSearch(), service.callSupport(), service.httpListen(), this))
    , m_track(std::make_unique<Track>())
    , m_bufferLimit(DefaultBufferLimit)
{
    connect(m_locator, &StreamLocator::located, this, &TrackPlayer::located);
    connect(m_locator, &StreamLocator::failed, this, &TrackPlayer::locateFailed);
    connect(m_sink, &AudioSink::volumeChanged, this, &TrackPlayer::volumeChanged);
    connect(m_sink, &AudioSink::positionChanged, this, [this] {
        if (isActive())
            emit positionChanged(position());
    });
    connect(m_sink, &AudioSink::durationChanged, this, [this](qint64 durationMs) {
        // A stream's duration is the catalogue's; the decoder judges a file's.
        if (!m_stream && isActive() && durationMs > 0 && durationMs != m_durationMs) {
            m_durationMs = durationMs;
            emit durationChanged(durationMs);
        }
    });
    connect(m_sink, &AudioSink::ended, this, &TrackPlayer::stop);
    connect(m_sink, &AudioSink::failed, this, [this](AudioSink::Failure failure, const QString &detail) {
        if (failure == AudioSink::Failure::Undecodable && detail.isEmpty())
            fail(Failure::Playback, tr("The audio could not be played: the stream holds no MP3 audio."));
        else
            fail(Failure::Playback, tr("The audio could not be played: %1").arg(detail));
    });
}

TrackPlayer::~TrackPlayer()
{
    // The sink reads from the buffer or the file: it lets go first.
    m_sink->stop();
}

bool TrackPlayer::isActive() const
{
    return !m_key.isEmpty();
}

qint64 TrackPlayer::position() const
{
    if (!isActive())
        return 0;
    if (m_stream && !m_stream->playerStarted)
        return m_startMs;
    return m_startMs + m_sink->position();
}

qint64 TrackPlayer::buffered() const
{
    return m_stream && m_stream->buffer ? m_stream->buffer->buffered() : 0;
}

float TrackPlayer::volume() const
{
    return m_sink->volume();
}

void TrackPlayer::setVolume(float volume)
{
    m_sink->setVolume(volume);
}

void TrackPlayer::play(const Track &track)
{
    stop();
    if (!m_hasSoundOutput) {
        fail(Failure::NoSoundOutput, tr("No sound output: listening is off."));
        return;
    }
    // An MP3 where the track has one: the lightest to decode.
    const std::optional<ChosenStream> chosen = track.stream.chosen(AudioFormat::Mp3First);
    if (!chosen) {
        fail(Failure::NotFound, tr("This track cannot be listened to: it offers no audio that can be played."));
        return;
    }
    m_key = track.id;
    m_title = track.title;
    *m_track = track;
    m_durationMs = track.durationMs;
    m_startMs = 0;
    m_stream = std::make_unique<Stream>();
    m_stream->transcoding = chosen->transcodingAddress;
    m_stream->kind = chosen->kind;
    emit durationChanged(m_durationMs);
    locate();
}

void TrackPlayer::playFile(const QString &path, const QString &title)
{
    stop();
    if (!m_hasSoundOutput) {
        fail(Failure::NoSoundOutput, tr("No sound output: listening is off."));
        return;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        fail(Failure::Playback, tr("The audio could not be played: %1").arg(file->errorString()));
        return;
    }
    m_key = path;
    m_title = title;
    *m_track = Track();
    m_durationMs = 0;
    m_startMs = 0;
    m_file = std::move(file);
    // A finished download is what its name says it is.
    const AudioSink::Codec codec = path.endsWith(FileSuffix(AudioFileFormat::M4a), Qt::CaseInsensitive)
        ? AudioSink::Codec::Aac
        : AudioSink::Codec::Mp3;
    m_sink->play(m_file.get(), codec, m_file->size());
    emit started(m_title);
}

void TrackPlayer::stop()
{
    const bool wasActive = isActive();
    // The sink lets go of the buffer or the file before they go.
    m_sink->stop();
    m_locator->abandon();
    m_stream.reset();
    m_file.reset();
    m_key.clear();
    m_startMs = 0;
    m_paused = false;
    if (wasActive)
        emit stopped();
}

void TrackPlayer::pause()
{
    if (!isActive() || m_paused)
        return;
    m_paused = true;
    m_sink->pause();
    emit pausedChanged(true);
}

void TrackPlayer::resume()
{
    if (!isActive() || !m_paused)
        return;
    m_paused = false;
    m_sink->resume();
    emit pausedChanged(false);
}

void TrackPlayer::setPosition(qint64 positionMs)
{
    if (!isActive())
        return;
    positionMs = std::clamp<qint64>(positionMs, 0, std::max<qint64>(m_durationMs - 1, 0));
    if (!m_stream) {
        if (m_sink->seek(positionMs))
            emit sought(positionMs);
        return;
    }
    if (IsHls(m_stream->kind) && !m_stream->segments.isEmpty()) {
        qint64 segmentStart = 0;
        int segment = 0;
        while (segment + 1 < m_stream->segments.size()
               && segmentStart + m_stream->segments[segment].durationMs <= positionMs) {
            segmentStart += m_stream->segments[segment].durationMs;
            ++segment;
        }
        startStream(segment, segmentStart, 0);
        emit sought(segmentStart);
    } else if (!IsHls(m_stream->kind) && m_stream->totalBytes > 0 && m_durationMs > 0) {
        // MP3 frames resynchronise wherever the bytes begin; at a constant
        // bit rate the average rate finds the moment.
        const qint64 byte = static_cast<qint64>(static_cast<double>(m_stream->totalBytes)
                                                * static_cast<double>(positionMs) / static_cast<double>(m_durationMs));
        startStream(0, positionMs, byte);
        emit sought(positionMs);
    }
}

// Asked before each listen, and again when the audio's signed address has
// expired, as a download does.
void TrackPlayer::locate()
{
    m_locator->locate(m_stream->transcoding, m_stream->kind);
}

void TrackPlayer::located(const StreamLocation &location)
{
    m_stream->streamAddress = location.streamAddress;
    m_stream->initAddress = location.initAddress;
    if (IsHls(m_stream->kind)) {
        if (m_stream->buffer) {
            // Read again for fresh segment addresses: listening goes on at
            // the segment it had come to.
            if (location.segments.size() != m_stream->segments.size()) {
                fail(Failure::Unreadable, tr("The HLS stream changed while it was played."));
                return;
            }
            m_stream->segments = location.segments;
            fetchMore();
            return;
        }
        m_stream->segments = location.segments;
        startStream(0, 0, 0);
        return;
    }
    if (m_stream->buffer)
        fetchMore();
    else
        startStream(0, 0, 0);
}

void TrackPlayer::locateFailed(const StreamLocatorFailure &failure)
{
    switch (failure.kind) {
    case StreamLocatorFailure::Kind::NotFound:
        fail(Failure::NotFound, tr("This track cannot be listened to: protected or removed."));
        return;
    case StreamLocatorFailure::Kind::Unreadable: fail(Failure::Unreadable, failure.detail); return;
    case StreamLocatorFailure::Kind::Request:
        if (failure.error)
            failRequest(*failure.error);
        else
            fail(Failure::Network, failure.detail);
        return;
    }
}

void TrackPlayer::startStream(int segment, qint64 startMs, qint64 byteOffset)
{
    m_sink->stop();
    m_stream->audio.reset();
    if (m_stream->buffer)
        m_stream->buffer->deleteLater();
    m_stream->buffer = new StreamBuffer(this);
    if (!IsHls(m_stream->kind))
        m_stream->buffer->setLimit(m_bufferLimit);
    m_stream->segment = segment;
    m_stream->initFetched = false;
    m_stream->byteOffset = byteOffset;
    m_stream->held = false;
    m_stream->playerStarted = false;
    m_startMs = startMs;
    // Queued: the buffer fills inside the reply's handlers, which must not
    // see the reply deleted by whatever the player's start sets off.
    connect(m_stream->buffer, &StreamBuffer::readyRead, this, &TrackPlayer::startPlayerWhenReady, Qt::QueuedConnection);
    connect(m_stream->buffer, &StreamBuffer::drained, this, &TrackPlayer::fetchMore, Qt::QueuedConnection);
    emit positionChanged(startMs);
    fetchMore();
}

void TrackPlayer::fetchMore()
{
    Stream *stream = m_stream.get();
    if (!stream || !stream->buffer || m_locator->isLocating() || stream->buffer->isFinished())
        return;
    if (stream->audio)
        return;
    if (stream->buffer->buffered() > (stream->held ? m_bufferLimit / 2 : m_bufferLimit))
        return;
    stream->audio.reset();
    stream->held = false;
    HttpChannel &channel = m_service.httpListen();
    if (IsHls(stream->kind)) {
        if (stream->segment >= stream->segments.size()) {
            stream->buffer->finish();
            return;
        }
        const bool init = !stream->initAddress.isEmpty() && !stream->initFetched;
        stream->audio =
            channel.get(init ? stream->initAddress : stream->segments[stream->segment].address, *stream->buffer);
    } else {
        stream->audio =
            channel.get(stream->streamAddress, *stream->buffer, stream->byteOffset + stream->buffer->received());
    }
    connect(stream->audio.get(), &HttpReply::workBegin, this, &TrackPlayer::audioBegan);
    connect(stream->audio.get(), &HttpReply::finished, this, &TrackPlayer::audioFinished);
}

void TrackPlayer::audioBegan(qint64 totalSize)
{
    if (!IsHls(m_stream->kind) && totalSize > 0)
        m_stream->totalBytes = totalSize;
}

void TrackPlayer::audioFinished()
{
    const std::unique_ptr<HttpReply> reply = std::move(m_stream->audio);
    if (reply->error()) {
        const HttpError &error = *reply->error();
        // A progressive body is one request: the full buffer ends it, and it
        // is asked for again from that byte once the player has caught up.
        if (error.kind() == HttpError::Kind::Destination && m_stream->buffer->refusedWrite()) {
            m_stream->held = true;
            return;
        }
        // A signed address that has expired is refused; a new stream address
        // renews it once, as a download's does.
        if (error.kind() == HttpError::Kind::Status && (error.status() == 403 || error.status() == 404)
            && !m_stream->renewed) {
            m_stream->renewed = true;
            locate();
            return;
        }
        failRequest(error);
        return;
    }
    m_stream->renewed = false;
    if (IsHls(m_stream->kind)) {
        if (!m_stream->initAddress.isEmpty() && !m_stream->initFetched) {
            m_stream->initFetched = true;
            fetchMore();
            return;
        }
        ++m_stream->segment;
        fetchMore();
    } else {
        m_stream->buffer->finish();
    }
}

void TrackPlayer::startPlayerWhenReady()
{
    Stream *stream = m_stream.get();
    if (!stream || !stream->buffer || stream->playerStarted)
        return;
    if (stream->buffer->buffered() < std::min(StartBytes, m_bufferLimit / 2) && !stream->buffer->isFinished())
        return;
    stream->playerStarted = true;
    m_sink->play(stream->buffer,
                 CodecOf(stream->kind) == AudioCodec::Aac ? AudioSink::Codec::Aac : AudioSink::Codec::Mp3);
    if (m_paused)
        m_sink->pause();
    if (!stream->announced) {
        stream->announced = true;
        emit started(m_title);
    }
}

void TrackPlayer::fail(Failure failure, const QString &reason)
{
    stop();
    emit failed(failure, reason);
}

void TrackPlayer::failRequest(const HttpError &error)
{
    fail(Failure::Network, tr("The audio could not be fetched: %1").arg(QString::fromUtf8(error.what())));
}
