#include "playback/AudioSink.h"

#include "playback/AacDecoder.h"
#include "playback/Mp3Decoder.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>

namespace {

// Asked of the sound server: long enough that the program wakes only a few
// times a second to top it up, short enough that a volume change (applied
// as the samples are written) is heard at once.
constexpr qint64 OutputBufferMs = 400;
constexpr qint64 InputPiece = 16 * 1024;
constexpr qint64 PcmPiece = 64 * 1024;
// Past this with no sound decoded the bytes are not the codec's. A file's
// ID3 tag with its artwork, or a long plain MP4 file's movie, comes before
// the first frame, and may be large.
constexpr qint64 NoSoundAfter = 4 * 1024 * 1024;
constexpr qint64 PositionStepMs = 250;

} // namespace

AudioSink::AudioSink(QObject *parent)
    : QObject(parent)
    , m_input(InputPiece, Qt::Uninitialized)
    , m_pcm(PcmPiece, Qt::Uninitialized)
{
    connect(&m_feedTimer, &QTimer::timeout, this, [this] {
        if (m_draining)
            watchTheEnd();
        else
            feed();
        const qint64 now = position();
        if (m_source && std::abs(now - m_lastPosition) >= PositionStepMs) {
            m_lastPosition = now;
            emit positionChanged(now);
        }
    });
}

AudioSink::~AudioSink()
{
    stop();
    // Qt's PulseAudio output runs the event loop's pending events in its
    // destructor: it goes from the event loop, not from the middle of
    // whatever deletes this, or with the application when no loop runs again.
    if (m_output)
        m_output->deleteLater();
}

void AudioSink::play(QIODevice *source, Codec codec, qint64 inputSize)
{
    stop();
    if (!m_decoder || codec != m_codec) {
        if (codec == Codec::Aac)
            m_decoder = std::make_unique<AacDecoder>();
        else
            m_decoder = std::make_unique<Mp3Decoder>();
        m_codec = codec;
    }
    m_source = source;
    if (inputSize > 0)
        m_decoder->setInputSize(inputSize);
    connect(source, &QIODevice::readyRead, this, &AudioSink::feed, Qt::QueuedConnection);
    // From the event loop: a failure comes after play() has returned.
    QMetaObject::invokeMethod(this, &AudioSink::feed, Qt::QueuedConnection);
}

void AudioSink::stop()
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    m_feedTimer.stop();
    if (m_outputDevice) {
        m_outputDevice = nullptr;
        m_output->stop();
    }
    if (m_decoder)
        m_decoder->reset();
    m_fed = 0;
    m_written = 0;
    m_baseMs = 0;
    m_duration = 0;
    m_lastPosition = -1;
    m_paused = false;
    m_sourceDone = false;
    m_draining = false;
}

void AudioSink::pause()
{
    if (m_paused)
        return;
    m_paused = true;
    m_feedTimer.stop();
    if (m_outputDevice)
        m_output->suspend();
}

void AudioSink::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (m_outputDevice) {
        m_output->resume();
        m_feedTimer.start();
    }
    QMetaObject::invokeMethod(this, &AudioSink::feed, Qt::QueuedConnection);
}

qint64 AudioSink::heardMs() const
{
    return m_outputDevice ? m_output->processedUSecs() / 1000 : 0;
}

qint64 AudioSink::writtenMs() const
{
    // QAudioFormat counts in 32 bits: hours of 16-bit stereo pass that.
    const qint64 frames = m_format.bytesPerFrame() > 0 ? m_written / m_format.bytesPerFrame() : 0;
    return m_format.sampleRate() > 0 ? frames * 1000 / m_format.sampleRate() : 0;
}

qint64 AudioSink::position() const
{
    return m_baseMs + heardMs();
}

bool AudioSink::seek(qint64 positionMs)
{
    if (!m_source || m_source->isSequential() || !m_decoder || !m_decoder->hasFormat())
        return false;
    const qint64 input = m_decoder->inputOffsetFor(positionMs);
    if (input < 0 || !m_source->seek(input))
        return false;
    m_feedTimer.stop();
    if (m_outputDevice) {
        m_outputDevice = nullptr;
        m_output->stop();
    }
    m_baseMs = positionMs;
    m_lastPosition = -1;
    m_sourceDone = false;
    m_draining = false;
    QMetaObject::invokeMethod(this, &AudioSink::feed, Qt::QueuedConnection);
    return true;
}

void AudioSink::setVolume(float volume)
{
    volume = std::clamp(volume, 0.0F, 1.0F);
    if (qFuzzyCompare(volume, m_volume))
        return;
    m_volume = volume;
    if (m_output)
        m_output->setVolume(volume);
    emit volumeChanged(volume);
}

// Decodes as much as the output has room for, reading the source as the
// decoder asks.
void AudioSink::feed()
{
    while (m_source && !m_paused && !m_draining) {
        qint64 room = m_outputDevice ? m_output->bytesFree() : m_pcm.size();
        if (m_outputDevice)
            room -= room % m_format.bytesPerFrame();
        if (room <= 0)
            return;
        qint64 decoded = 0;
        const AudioDecoder::Result result =
            m_decoder->decode(m_pcm.data(), std::min(room, qint64(m_pcm.size())), &decoded);
        if (result == AudioDecoder::Result::Failed) {
            fail(Failure::Undecodable, m_decoder->error());
            return;
        }
        if (result == AudioDecoder::Result::NeedMore) {
            if (pullInput())
                continue;
            if (!m_sourceDone)
                return;
            if (!m_decoder->hasFormat()) {
                fail(Failure::Undecodable, {});
                return;
            }
            m_draining = true;
            m_drainClock.start();
            m_drainBudgetMs = writtenMs() - heardMs() + 1000;
            return;
        }
        if (m_decoder->hasFormat()
            && (!m_outputDevice || m_format.sampleRate() != m_decoder->sampleRate()
                || m_format.channelCount() != m_decoder->channels())
            && !openOutput())
            return;
        if (decoded > 0 && m_outputDevice)
            write(m_pcm.constData(), decoded);
    }
}

bool AudioSink::pullInput()
{
    if (!m_decoder->hasFormat() && m_fed > NoSoundAfter)
        return false;
    const qint64 got = m_source->read(m_input.data(), m_input.size());
    if (got > 0) {
        m_decoder->feed(m_input.constData(), got);
        m_fed += got;
        return true;
    }
    if (got < 0 || m_source->atEnd())
        m_sourceDone = true;
    return false;
}

bool AudioSink::openOutput()
{
    QAudioFormat format;
    format.setSampleRate(m_decoder->sampleRate());
    format.setChannelCount(m_decoder->channels());
    format.setSampleFormat(QAudioFormat::Int16);
    if (m_outputDevice) {
        // The stream changed its rate or channels midway: what was heard of
        // the old output stays counted.
        m_baseMs += heardMs();
        m_outputDevice = nullptr;
        m_output->stop();
    }
    if (m_output && m_format != format) {
        disconnect(m_output, nullptr, this, nullptr);
        m_output->deleteLater();
        m_output = nullptr;
    }
    if (!m_output) {
        // Owned by the application, which outlives every player: Qt 6.4
        // gives the parent to the output's backend as well, so the two must
        // not part.
        m_output = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, QCoreApplication::instance());
        connect(m_output, &QAudioSink::stateChanged, this, &AudioSink::outputStateChanged);
        m_format = format;
    }
    // Asked again at each start: the output keeps what the server granted
    // last time, less than was asked, and would shrink at every track.
    m_output->setBufferSize(format.bytesForDuration(OutputBufferMs * 1000));
    m_output->setVolume(m_volume);
    m_written = 0;
    m_outputDevice = m_output->start();
    if (!m_outputDevice) {
        fail(Failure::Output, tr("The sound output could not be opened."));
        return false;
    }
    // A third of what the server holds: it never runs dry between two turns.
    const qint64 bufferMs = format.durationForBytes(static_cast<qint32>(m_output->bufferSize())) / 1000;
    m_feedTimer.start(static_cast<int>(std::clamp<qint64>(bufferMs / 3, 20, 200)));
    if (m_decoder->duration() != m_duration) {
        m_duration = m_decoder->duration();
        emit durationChanged(m_duration);
    }
    return true;
}

void AudioSink::write(const char *pcm, qint64 size)
{
    const qint64 written = m_outputDevice->write(pcm, size);
    if (written > 0)
        m_written += written;
}

// The end is when every sample written has been heard. A track shorter than
// what the server waits for before it starts never starts: the clock ends it.
void AudioSink::watchTheEnd()
{
    if (heardMs() + 30 >= writtenMs() || m_drainClock.elapsed() > m_drainBudgetMs
        || m_output->state() == QAudio::IdleState) {
        stop();
        emit ended();
    }
}

void AudioSink::outputStateChanged()
{
    if (m_outputDevice && m_output->state() == QAudio::StoppedState && m_output->error() != QAudio::NoError)
        fail(Failure::Output, tr("The sound output failed."));
}

void AudioSink::fail(Failure failure, const QString &detail)
{
    stop();
    emit failed(failure, detail);
}
