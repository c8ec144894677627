// Listening, measured on real sound: TrackPlayer plays through Qt Multimedia
// into a PulseAudio server of the bench's own with a null sink, whose monitor
// parec records (tests/support/SoundServer). The local catalogue server runs
// over TLS in a child process, so that its copies of the audio and its CPU
// are not counted as the player's.
//
//   (1) from play() to the first sound of the track, progressive and HLS
//   (2) the process's CPU while a track plays
//   (3) the resident memory while a two-hour mix plays, is sought into and
//       played to its end
//   (4) the CPU of the sound sink alone, without a player or a transfer:
//       an MP3 file beside AAC, from a plain .m4a file and from an HLS
//       stream's fragments arriving in a StreamBuffer

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <tuple>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AacStream.h"
#include "BenchSmoke.h"
#include "CatalogueServer.h"
#include "EventLoop.h"
#include "SoundServer.h"
#include "catalogue/Track.h"
#include "media/Mp4Remux.h"
#include "playback/AudioSink.h"
#include "playback/StreamBuffer.h"
#include "playback/TrackPlayer.h"
#include "service/ServiceContext.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr double Tone = 660;
// 128 kbit/s, and HLS segments of ten seconds, as the service serves them.
constexpr qint64 ShortId = 1; // thirty seconds
constexpr qint64 MixId = 2; // two hours
constexpr qint64 PieceMs = 10'000;
constexpr qint64 ShortMs = 3 * PieceMs;
constexpr qint64 MixMs = 2 * 3600 * 1000;

// Ten seconds of the tone at a bit rate, without the Xing frame: repeated,
// the frames make one long constant-rate stream.
QByteArray ToneFrames()
{
    QTemporaryDir folder;
    const QString wave = folder.filePath(u"tone.wav"_s);
    const QString mp3 = folder.filePath(u"tone.mp3"_s);
    for (const auto &[program, arguments] :
         {std::pair{u"sox"_s,
                    QStringList{u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wave, u"synth"_s,
                                u"10"_s, u"sine"_s, QString::number(Tone), u"vol"_s, u"0.5"_s}},
          std::pair{u"lame"_s, QStringList{u"--quiet"_s, u"-t"_s, u"--cbr"_s, u"-b"_s, u"128"_s, wave, mp3}}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("%s failed", qPrintable(program));
    }
    QFile file(mp3);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no MP3");
    return file.readAll();
}

// The child: the catalogue on a port of the system's choice, told to the
// parent through the pipe once it listens, until the parent ends it.
[[noreturn]] void ServeCatalogue(int pipe, const QString &caFile)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int argc = 1;
    char name[] = "playback_bench_catalogue";
    char *argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    CatalogueServer server(CatalogueServer::Transport::Tls);
    const QByteArray piece = ToneFrames();
    for (const qint64 id : {ShortId, MixId}) {
        if (id == MixId && BenchSmoke())
            continue;
        CatalogueTrack listed;
        listed.id = id;
        listed.durationMs = id == MixId ? MixMs : ShortMs;
        listed.audio = piece.repeated(listed.durationMs / PieceMs);
        listed.hlsSegments = int(listed.durationMs / PieceMs);
        server.addTrack(listed);
    }
    if (!server.saveCaFile(caFile))
        qFatal("CA not saved");
    const QByteArray port = QByteArray::number(server.port()) + '\n';
    if (write(pipe, port.constData(), port.size()) != port.size())
        qFatal("pipe");
    close(pipe);
    QCoreApplication::exec();
    std::_Exit(0);
}

double Seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double ThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// How long the calling thread has waited for a CPU, in ms: the machine is
// shared, and a delay can be another program's doing.
double ThreadWaitMs()
{
    QFile schedstat(u"/proc/thread-self/schedstat"_s);
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').value(1).toDouble() / 1e6;
}

// Each thread's CPU time by the thread's name, in clock ticks.
QMap<QString, qint64> ThreadTicks()
{
    QMap<QString, qint64> ticks;
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + u"/stat"_s));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        // After the name: state, then fields 4 on; utime and stime are 14 and 15.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        ticks[QString::fromUtf8(line.mid(open + 1, close - open - 1))] +=
            fields.value(11).toLongLong() + fields.value(12).toLongLong();
    }
    return ticks;
}

// VmRSS, in MB.
double ResidentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

class Bench
{
public:
    Bench(SoundServer &sound, const QString &origin, const QString &caFile)
        : m_sound(sound)
        , m_origin(origin)
        , m_service(ServiceAddresses::singleHost(origin.mid(8), caFile))
    {
        m_service.preferences().setClientId(u"client"_s);
        m_player = std::make_unique<TrackPlayer>(m_service);
        QObject::connect(m_player.get(), &TrackPlayer::failed, [](TrackPlayer::Failure, const QString &reason) {
            std::printf("  failed: %s\n", qPrintable(reason));
        });
        QObject::connect(&m_memoryProbe, &QTimer::timeout, [this] {
            const double now = residentMb();
            m_peakMb = std::max(m_peakMb, now);
            m_phasePeakMb = std::max(m_phasePeakMb, now);
        });
        m_memoryProbe.start(100);
    }

    Track track(qint64 id, bool hls) const
    {
        Track track;
        track.id = QString::number(id);
        track.title = id == MixId ? u"Two hours"_s : u"Thirty seconds"_s;
        track.durationMs = id == MixId ? MixMs : ShortMs;
        track.stream.offers = {{m_origin + u"/media/%1/stream/%2"_s.arg(id).arg(hls ? u"hls"_s : u"progressive"_s),
                                hls ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3}};
        return track;
    }

    // The moment the tone begins in the recording, counted in samples from
    // the recording's end when play() was called: samples still on their
    // way from parec at that moment count as delay too, so the figure is
    // high by parec's latency (20 ms) at most. Milliseconds; -1 if the tone
    // never came.
    struct FirstSound
    {
        double bySamples = -1;
        double byClock = -1; // when the bench had heard it
        double started = -1; // the audio handed to Qt Multimedia
        double startedOwn = -1; // that, less the main thread's wait for a CPU
    };

    FirstSound timeToFirstSound(const Track &track)
    {
        constexpr qsizetype Block = SoundServer::Rate / 100;
        const qsizetype from = m_sound.mark();
        QElapsedTimer clock;
        clock.start();
        m_player->play(track);
        FirstSound result;
        const double waited = ThreadWaitMs();
        const QMetaObject::Connection started = QObject::connect(m_player.get(), &TrackPlayer::started, [&] {
            result.started = double(clock.nsecsElapsed()) / 1e6;
            result.startedOwn = result.started - (ThreadWaitMs() - waited);
        });
        qsizetype checked = 0;
        WaitUntil(
            [&] {
                const QList<qint16> samples = m_sound.samplesSince(from);
                for (; checked + Block <= samples.size(); checked += Block) {
                    if (ToneAmplitude(samples.mid(checked, Block), Tone) > 2000) {
                        result.bySamples = double(checked) * 1000 / SoundServer::Rate;
                        result.byClock = double(clock.nsecsElapsed()) / 1e6;
                        return true;
                    }
                }
                return false;
            },
            10s);
        QObject::disconnect(started);
        return result;
    }

    void stopAndSettle()
    {
        m_player->stop();
        runEventLoop(700ms);
    }

    bool hearsTone(std::chrono::milliseconds deadline)
    {
        constexpr qsizetype Stretch = SoundServer::Rate / 5;
        return WaitUntil(
            [&] {
                const qsizetype now = m_sound.mark();
                return now >= Stretch && ToneAmplitude(m_sound.samplesSince(now - Stretch), Tone) > 4000;
            },
            deadline);
    }

    static QString Summary(QList<double> values)
    {
        std::sort(values.begin(), values.end());
        return u"%1 (%2-%3)"_s.arg(values[values.size() / 2], 4, 'f', 0)
            .arg(values.first(), 0, 'f', 0)
            .arg(values.last(), 0, 'f', 0);
    }

    void firstSound()
    {
        std::printf("(1) play() to the first sound over TLS, ms: median (min-max) of 7 after the first listen\n"
                    "    audio handed to the player (less the main thread's wait for a CPU) / tone heard by the\n"
                    "    bench's clock / by the recording's samples\n");
        for (const bool hls : {false, true}) {
            QList<double> started;
            QList<double> startedOwn;
            QList<double> byClock;
            QList<double> bySamples;
            for (int run = 0; run < (BenchSmoke() ? 2 : 8); ++run) {
                const FirstSound heard = timeToFirstSound(track(ShortId, hls));
                if (run == 0) {
                    std::printf("  %-11s first listen: %4.0f (%.0f) / %4.0f / %4.0f\n", hls ? "HLS" : "progressive",
                                heard.started, heard.startedOwn, heard.byClock, heard.bySamples);
                } else {
                    started.append(heard.started);
                    startedOwn.append(heard.startedOwn);
                    byClock.append(heard.byClock);
                    bySamples.append(heard.bySamples);
                }
                stopAndSettle();
            }
            std::printf("  %-11s then:         %s (%s) / %s / %s\n", hls ? "HLS" : "progressive",
                        qPrintable(Summary(started)), qPrintable(Summary(startedOwn)), qPrintable(Summary(byClock)),
                        qPrintable(Summary(bySamples)));
        }
    }

    void measureCpu(const char *kind, const char *phase, int part = 2)
    {
        // The recorder of the sink's monitor is the bench's, not the player's:
        // it is held, so that its fifty reads a second are not counted.
        m_sound.holdRecording(true);
        const double process = ProcessCpuSeconds();
        const double thread = ThreadCpuSeconds();
        const QMap<QString, qint64> ticks = ThreadTicks();
        QElapsedTimer clock;
        clock.start();
        runEventLoop(10s);
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        m_sound.holdRecording(false);
        std::printf("(%d) %s, CPU over %.1f s %s: process %.2f %% of a core, main thread %.2f %%\n", part, kind, wall,
                    phase, 100 * (ProcessCpuSeconds() - process) / wall, 100 * (ThreadCpuSeconds() - thread) / wall);
        const QMap<QString, qint64> after = ThreadTicks();
        const double tick = double(sysconf(_SC_CLK_TCK));
        QStringList threads;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const double share = 100 * double(it.value() - ticks.value(it.key())) / tick / wall;
            if (share >= 0.1)
                threads.append(u"%1 %2 %"_s.arg(it.key()).arg(share, 0, 'f', 1));
        }
        std::printf("    by thread: %s\n", qPrintable(threads.join(u", "_s)));
    }

    void mix(bool hls)
    {
        const char *kind = hls ? "HLS" : "progressive";
        const double before = residentMb();
        m_phasePeakMb = before;
        m_player->play(track(MixId, hls));
        if (!hearsTone(10s)) {
            std::printf("  %s: no sound\n", kind);
            return;
        }
        // The buffer fills first (a minute of audio), then holds its level.
        measureCpu(kind, "from the first sound");
        measureCpu(kind, "after that");
        const double playing = residentMb();

        m_player->setPosition(MixMs / 2);
        const bool middle = hearsTone(10s);
        runEventLoop(5s);
        m_player->setPosition(MixMs - 8000);
        const bool nearEnd = hearsTone(10s);
        bool ended = false;
        int stops = 0;
        const QMetaObject::Connection connection =
            QObject::connect(m_player.get(), &TrackPlayer::stopped, [&] { ++stops; });
        ended = WaitUntil([&] { return stops > 0; }, 30s);
        QObject::disconnect(connection);
        std::printf("(3) %s, two-hour mix: RSS before play %.1f MB, playing %.1f MB, peak %.1f MB "
                    "(+%.1f MB); sought to 1:00:00 %s, to 1:59:52 %s, %s\n",
                    kind, before, playing, m_phasePeakMb, m_phasePeakMb - before, middle ? "heard" : "NOT heard",
                    nearEnd ? "heard" : "NOT heard", ended ? "ended by itself" : "did NOT end");
        stopAndSettle();
    }

    // Two minutes of the tone in each codec, played by a sink of its own.
    void sinkAlone()
    {
        QTemporaryDir folder;
        const QString mp3 = folder.filePath(u"tone.mp3"_s);
        const QString fragmented = folder.filePath(u"tone.m4a.part"_s);
        const QString m4a = folder.filePath(u"tone.m4a"_s);
        QString problem;
        const AacStream piece = MakeAacStream({{Tone, 10}}, 160000, 100000, 2, &problem);
        if (!piece.isValid())
            qFatal("no AAC: %s", qPrintable(problem));
        const AacStream stream = RepeatFirstFragment(piece, 12);
        for (const auto &[path, bytes] :
             {std::pair{mp3, ToneFrames().repeated(12)}, std::pair{fragmented, stream.whole()}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(path));
        }
        if (!RemuxToPlainMp4(fragmented, m4a, &problem))
            qFatal("no remux: %s", qPrintable(problem));

        AudioSink sink;
        QObject::connect(&sink, &AudioSink::failed, [](AudioSink::Failure, const QString &detail) {
            std::printf("  failed: %s\n", qPrintable(detail));
        });
        for (const auto &[kind, path, codec] :
             {std::tuple{"MP3 file (mono, 128 kbit/s)", mp3, AudioSink::Codec::Mp3},
              std::tuple{"AAC .m4a file (stereo, 160 kbit/s)", m4a, AudioSink::Codec::Aac}}) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(path));
            sink.play(&file, codec, file.size());
            if (!hearsTone(10s))
                std::printf("  %s: no sound\n", kind);
            measureCpu(kind, "while it plays, sink alone", 4);
            sink.stop();
            runEventLoop(700ms);
        }

        // The fragments arrive as the player fetches segments: one more
        // whenever the buffer holds less than one.
        StreamBuffer buffer;
        qsizetype next = 0;
        const auto topUp = [&] {
            while (next < stream.fragments.size() && buffer.buffered() < stream.fragments.first().size())
                buffer.write(next == 0 ? stream.initSegment + stream.fragments[next++] : stream.fragments[next++]);
        };
        QObject::connect(&buffer, &StreamBuffer::drained, topUp);
        topUp();
        sink.play(&buffer, AudioSink::Codec::Aac);
        if (!hearsTone(10s))
            std::printf("  AAC HLS fragments: no sound\n");
        measureCpu("AAC HLS fragments (stereo, 160 kbit/s)", "while it plays, sink alone", 4);
        sink.stop();
        runEventLoop(700ms);
    }

    double peakMb() const { return m_peakMb; }

    // The resident memory less the recording of the sink's monitor, which
    // the bench keeps whole (88 KB a second).
    double residentMb() const { return ResidentMb() - double(m_sound.mark()) * 2 / (1024 * 1024); }

private:
    SoundServer &m_sound;
    QString m_origin;
    ServiceContext m_service;
    std::unique_ptr<TrackPlayer> m_player;
    QTimer m_memoryProbe;
    double m_peakMb = 0;
    double m_phasePeakMb = 0;
};

} // namespace

// "playback_bench first" measures (1) only, "playback_bench sink" (4) only;
// "--smoke" (BenchSmoke.h) listens to the short track twice each way.
int main(int argc, char **argv)
{
    TakeBenchSmoke(argc, argv);
    const bool firstSoundOnly = BenchSmoke() || (argc > 1 && qstrcmp(argv[1], "first") == 0);
    const bool sinkOnly = argc > 1 && qstrcmp(argv[1], "sink") == 0;
    // The catalogue's child first, before any thread exists to fork with.
    QTemporaryDir folder;
    const QString caFile = folder.filePath(u"ca.pem"_s);
    int pipes[2];
    if (pipe(pipes) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        ServeCatalogue(pipes[1], caFile);
    }
    close(pipes[1]);
    char portText[16] = {};
    for (size_t got = 0; got < sizeof portText - 1;) {
        const ssize_t n = read(pipes[0], portText + got, sizeof portText - 1 - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(pipes[0]);
    const int port = QByteArray(portText).trimmed().toInt();
    if (port == 0) {
        std::fprintf(stderr, "The catalogue did not start\n");
        return 1;
    }

    SoundServer sound;
    if (!sound.problem().isEmpty()) {
        std::fprintf(stderr, "No sound server: %s\n", qPrintable(sound.problem()));
        return 1;
    }
    qputenv("PULSE_SERVER", sound.address().toUtf8());
    const QCoreApplication application(argc, argv);
    sound.mark();
    runEventLoop(300ms);
    {
        Bench bench(sound, u"https://127.0.0.1:%1"_s.arg(port), caFile);
        const double idle = bench.residentMb();
        if (sinkOnly) {
            bench.sinkAlone();
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return 0;
        }
        std::printf("RSS (less the recording) idle, before the first listen: %.1f MB\n", idle);
        bench.firstSound();
        std::printf("RSS after the first listens, stopped: %.1f MB\n", bench.residentMb());
        if (!firstSoundOnly) {
            bench.mix(false);
            bench.mix(true);
            std::printf("Peak RSS above idle: %.1f MB\n", bench.peakMb() - idle);
            bench.sinkAlone();
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 0;
}
