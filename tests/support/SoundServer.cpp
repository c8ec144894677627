/*
 * Runs a private PulseAudio server with a single null sink and records that sink's monitor, so
 * that played sound can be measured without hardware. The constructor starts the server and leaves
 * either an environment for its clients or a problem text. The first mark() starts the recorder;
 * from then on mark() and samplesSince() move its output into one growing buffer, in which a mark
 * is a sample position. The free functions measure such samples and make MP3 input of known tones.
 */
#include "SoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <csignal>
#include <numbers>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The server and the recorder end with the program that started them, even
// when it aborts or is killed: a fatal failure of a test or a benchmark
// runs no destructor.
void endWithParent(QProcess &process)
{
#ifdef Q_OS_LINUX
    // Runs in the child before the program is loaded, and the setting outlasts that load. The
    // kernel ties the signal to the thread that started the child, so that thread has to live as
    // long as the child is needed.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    Q_UNUSED(process);
#endif
}

} // namespace

SoundServer::SoundServer()
{
    endWithParent(m_server);
    endWithParent(m_recorder);
    const QString socket = m_runtime.filePath(u"native"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The temporary folder stands in for the user's runtime and home folders, which keeps the
    // user's own server and settings out of it. PULSE_SERVER goes because it would point clients
    // elsewhere.
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"HOME"_s, m_runtime.path());
    environment.remove(u"PULSE_SERVER"_s);
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    // No configuration of the machine's: only the sink and the socket.
    m_server.start(u"pulseaudio"_s,
                   {u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"-n"_s, u"--use-pid-file=no"_s,
                    u"--disable-shm=yes"_s, u"--log-level=error"_s,
                    u"--load=module-null-sink sink_name=probe rate=%1 channels=1"_s.arg(Rate),
                    u"--load=module-native-protocol-unix auth-anonymous=1 socket=%1"_s.arg(socket)});
    if (!m_server.waitForStarted()) {
        m_problem = u"pulseaudio did not start: "_s + m_server.errorString();
        return;
    }
    // Ready once it answers a client on its socket, which may be seconds
    // after the socket is there on a busy machine; the deadline is for a
    // server that never will.
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    while (!answers(environment) && m_server.state() == QProcess::Running) {
        if (deadline.hasExpired()) {
            m_problem = u"pulseaudio did not answer on its socket"_s;
            return;
        }
        QThread::msleep(20);
    }
    if (m_server.state() != QProcess::Running) {
        m_problem = u"pulseaudio stopped: "_s + m_server.errorString();
        return;
    }
    m_environment = environment;
}

// The file check spares a pactl run while there is no socket yet; only a completed request proves
// that the server answers. A pactl that hangs counts as no answer after 30 seconds, so the
// caller's deadline can be overrun by about that much.
bool SoundServer::answers(const QProcessEnvironment &environment) const
{
    if (!QFileInfo::exists(m_runtime.filePath(u"native"_s)))
        return false;
    QProcess info;
    info.setProcessEnvironment(environment);
    info.setStandardOutputFile(QProcess::nullDevice());
    info.setStandardErrorFile(QProcess::nullDevice());
    info.start(u"pactl"_s, {u"--server=%1"_s.arg(address()), u"info"_s});
    return info.waitForFinished(30000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
}

// Started by the first mark(), inside the application: the recording
// arrives through the event loop, which does not run before it.
void SoundServer::startRecording()
{
    m_recorder.setProcessEnvironment(m_environment);
    m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_recorder.start(u"parec"_s,
                     {u"--server=%1"_s.arg(address()), u"--device=probe.monitor"_s, u"--raw"_s, u"--format=s16le"_s,
                      u"--rate=%1"_s.arg(Rate), u"--channels=1"_s, u"--latency-msec=20"_s});
    // The monitor sends silence too: the first bytes say it records.
    if (!m_recorder.waitForStarted() || !m_recorder.waitForReadyRead(10000))
        qFatal("parec did not record: %s", qPrintable(m_recorder.errorString()));
}

SoundServer::~SoundServer()
{
    // The recorder goes first, while the server it reads from still runs.
    for (QProcess *process : {&m_recorder, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            // A recorder still held by SIGSTOP does not act on SIGTERM, but this ends it.
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QString SoundServer::address() const
{
    return u"unix:"_s + m_runtime.filePath(u"native"_s);
}

void SoundServer::readRecording()
{
    // Takes what has already arrived and does not wait, so the event loop must run between a mark
    // and samplesSince() for new sound to be there.
    m_recorded += m_recorder.readAllStandardOutput();
}

void SoundServer::holdRecording(bool held)
{
    if (m_recorder.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_recorder.processId()), held ? SIGSTOP : SIGCONT);
}

qsizetype SoundServer::mark()
{
    if (m_recorder.state() == QProcess::NotRunning)
        startRecording();
    readRecording();
    // A sample is two bytes. With 9601 bytes recorded the mark is 4800, and the odd byte is the
    // first half of the sample that starts there.
    return m_recorded.size() / 2;
}

QList<qint16> SoundServer::samplesSince(qsizetype mark)
{
    readRecording();
    QList<qint16> samples;
    // Stops before a half-received sample; its byte stays in the buffer and is completed by a
    // later read.
    for (qsizetype i = mark * 2; i + 1 < m_recorded.size(); i += 2) {
        const auto low = static_cast<quint8>(m_recorded[i]);
        const auto high = static_cast<quint8>(m_recorded[i + 1]);
        // The low byte comes first, whatever the machine's own order. Bytes FF FF make 65535,
        // which as qint16 is -1; without the quint8 casts a negative char would spoil the other
        // byte.
        samples.append(static_cast<qint16>(static_cast<quint16>(low | (high << 8))));
    }
    return samples;
}

// The Goertzel algorithm: the strength of one frequency without a whole Fourier transform. The
// result is a peak in sample units, so a sine of peak 1000 over whole periods gives about 1000 at
// its own frequency and about 0 at others that also fit whole periods.
double ToneAmplitude(const QList<qint16> &samples, double frequency)
{
    if (samples.isEmpty())
        return 0;
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / SoundServer::Rate);
    double previous = 0;
    double beforePrevious = 0;
    for (const qint16 sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Rounding can leave the power of a missing tone slightly below zero, which the square root
    // would turn into NaN.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

// The root mean square over all frequencies: 300 and -300 sum to 180000 squared, halved 90000, so
// 300. A sine of peak 1000 gives about 707.
double Loudness(const QList<qint16> &samples)
{
    if (samples.isEmpty())
        return 0;
    double sum = 0;
    for (const qint16 sample : samples)
        sum += double(sample) * double(sample);
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Each pair is a frequency in hertz and a length in seconds, and the tones follow one another. On
// failure the result is empty and *problem, which must not be null, says why; on success it is
// left as it was.
QByteArray MakeToneMp3(const QList<std::pair<double, double>> &tones, QString *problem)
{
    QTemporaryDir folder;
    const QString wave = folder.filePath(u"tone.wav"_s);
    const QString mp3 = folder.filePath(u"tone.mp3"_s);
    QStringList soxArguments{u"-n"_s, u"-r"_s, QString::number(SoundServer::Rate), u"-c"_s, u"1"_s, u"-b"_s,
                             u"16"_s, wave};
    for (qsizetype i = 0; i < tones.size(); ++i) {
        if (i > 0)
            soxArguments << u":"_s;
        // A colon starts a new chain of effects that writes on into the same file: {440, 1} and
        // {880, 2} become "synth 1 sine 440 vol 0.5 : synth 2 sine 880 vol 0.5", three seconds in
        // all.
        soxArguments << u"synth"_s << QString::number(tones[i].second) << u"sine"_s << QString::number(tones[i].first)
                     << u"vol"_s << u"0.5"_s;
    }
    // The order matters, as lame reads the wave file that sox writes.
    for (const auto &[program, arguments] :
         {std::pair{u"sox"_s, soxArguments},
          std::pair{u"lame"_s, QStringList{u"--quiet"_s, u"-b"_s, u"128"_s, wave, mp3}}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            *problem = program + u" failed: "_s + process.errorString();
            return {};
        }
    }
    QFile file(mp3);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return {};
    }
    // Read into memory here, because the folder and both files are removed on return.
    return file.readAll();
}
