// How long the main window's event loop goes unserved while it works: a 10 ms
// timer in the real window records the gaps between its ticks while the
// window downloads, suggests, searches and shows artwork against a local
// catalogue server. A gap is time in which the window could neither paint
// nor take a key or a click. It prints a table; it passes or fails nothing.

#include "BenchMeasures.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "app/ListenController.h"
#include "shell/Prompts.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"
#include "service/ServiceAddresses.h"
#include "session/Session.h"

#include "BenchSmoke.h"
#include "CatalogueServer.h"
#include "SoundServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString ClientId = u"window-bench-client"_s;

constexpr int ProbeIntervalMs = 10;

// A smoke run (BenchSmoke.h) runs every scenario for a tenth of the time,
// on smaller tracks and fewer of them.
int scenarioMs()
{
    return BenchSmoke() ? 1000 : 10000;
}

qint64 throttledTrackSize()
{
    return 4LL * 1024 * 1024;
}

qint64 largeTrackSize()
{
    return (BenchSmoke() ? 8LL : 256LL) * 1024 * 1024;
}

int throughputRuns()
{
    return BenchSmoke() ? 1 : 7;
}

// The delay of a suggestion or an artwork, and the time between two
// selections.
int slowReplyMs()
{
    return BenchSmoke() ? 100 : 1000;
}

int artworkStepMs()
{
    return BenchSmoke() ? 300 : 1500;
}

enum TrackId : qint64 {
    ThrottledTrack = 1,
    BurstTrack = 2,
    LargeTrack = 3,
    ListenedTrack = 4,
    ArtworkTracks = 100,
    BulkTracks = 10000
};
int artworkTrackCount()
{
    return BenchSmoke() ? 2 : 6;
}

int bulkTrackCount()
{
    return BenchSmoke() ? 100 : 1000;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Nanoseconds that the main thread has spent ready to run but waiting for a
// CPU. On a machine shared with other work, part of a gap is that wait
// rather than the window's own doing. Zero where the kernel does not say.
// The file stays open, read again from its start at each tick: opening it
// each time would cost the probe more than the window spends on a tick.
qint64 runQueueWaitNs()
{
    // Opened on the main thread, it names that thread for good.
    static const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[128];
    const ssize_t length = ::pread(file, text, sizeof text - 1, 0);
    if (length <= 0)
        return 0;
    text[length] = '\0';
    long long running = 0, waiting = 0;
    return std::sscanf(text, "%lld %lld", &running, &waiting) == 2 ? waiting : 0;
}

// Every tick records the time since the one before. The timer fires in
// whatever event loop runs on the main thread, nested ones included, so a
// handler that pumps the loop itself shows as the longest stretch between
// its pumps.
class TickProbe final : public QObject
{
public:
    TickProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(ProbeIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_ticks;
            mark();
        });
    }

    void start()
    {
        m_gaps.clear();
        m_ticks = 0;
        m_ownGaps.clear();
        m_clock.start();
        m_last = 0;
        m_lastWait = runQueueWaitNs();
        m_timer.start();
    }
    // The stretch from the last tick to the stop counts too: a stop that
    // comes late because the loop was busy ends a gap of its own.
    void stop()
    {
        m_timer.stop();
        mark();
        m_seconds = m_last / 1e9;
    }
    bool running() const { return m_timer.isActive(); }
    bool done() const { return !running() && m_seconds > 0; }

    int ticks() const { return m_ticks; }
    double seconds() const { return m_seconds; }
    double largest() const { return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }
    // The largest gap less the time the thread waited for a CPU in it.
    double largestOwn() const { return m_ownGaps.empty() ? 0 : *std::max_element(m_ownGaps.begin(), m_ownGaps.end()); }
    double percentile(double share) const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<double> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }

private:
    void mark()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 wait = runQueueWaitNs();
        const double gap = static_cast<double>(now - m_last) / 1e6;
        const double waited = static_cast<double>(wait - m_lastWait) / 1e6;
        // Where the long gaps fall, for finding what causes them.
        if (static const int shown = qEnvironmentVariableIntValue("WINDOW_BENCH_SHOW_GAPS"); shown > 0 && gap > shown)
            std::printf("  gap of %.1f ms (%.1f ms waiting for a CPU) ending at %.3f s\n", gap, waited, now / 1e9);
        m_gaps.push_back(gap);
        m_ownGaps.push_back(gap - waited);
        m_lastWait = wait;
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastWait = 0;
    int m_ticks = 0;
    double m_seconds = 0;
    std::vector<double> m_gaps;
    std::vector<double> m_ownGaps;
};

// What a scenario does happens in timer events, never in straight-line code
// after a wait: a design that blocks inside a handler still runs them, in
// the loop that it pumps, as it would run a person's clicks. The timer is a
// precise one: a coarse timer of ten seconds may fire half a second late.
void at(int ms, std::function<void()> work)
{
    QTimer::singleShot(ms, Qt::PreciseTimer, qApp, std::move(work));
}

void addTracks(CatalogueServer &server)
{
    const auto add = [&server](qint64 id, const QString &title, const QString &genre, qint64 audioSize,
                               qint64 durationMs = 180000) {
        CatalogueTrack track;
        track.id = id;
        track.title = title;
        track.genre = genre;
        track.durationMs = durationMs;
        track.permalink = u"bench/%1"_s.arg(id);
        track.audioSize = audioSize;
        server.addTrack(track);
    };
    add(ThrottledTrack, u"Throttled run"_s, u"throttlegenre"_s, throttledTrackSize());
    add(BurstTrack, u"Burst run"_s, u"burstgenre"_s, throttledTrackSize());
    // A body longer than the track's length allows is stopped: the large
    // one is a mix of some hours.
    add(LargeTrack, u"Large run"_s, u"largegenre"_s, largeTrackSize(), 4LL * 3600 * 1000);
    for (int i = 0; i < artworkTrackCount(); ++i)
        add(ArtworkTracks + i, u"Artwork %1"_s.arg(i), u"artworkgenre"_s, 64 * 1024);
    for (int i = 0; i < bulkTrackCount(); ++i)
        add(BulkTracks + i, u"Bulk %1"_s.arg(i, 4, 10, QLatin1Char('0')), u"thousandgenre"_s, 64 * 1024);
    // A real MP3, listened to beside a transfer; a search for "run" lists
    // it with the three tracks above.
    CatalogueTrack listened;
    listened.id = ListenedTrack;
    listened.title = u"Listened run"_s;
    listened.genre = u"listengenre"_s;
    listened.durationMs = 30000;
    QString problem;
    listened.audio = MakeToneMp3({{440, 30}}, &problem);
    if (listened.audio.isEmpty())
        qFatal("No tone to listen to: %s", qPrintable(problem));
    server.addTrack(listened);
    // Suggestions match titles: these answer the letters typed.
    for (int i = 0; i < 10; ++i)
        add(50 + i, u"Wavelength %1"_s.arg(i), u"suggestgenre"_s, 64 * 1024);
}

// The bytes of the ID3v2 tag that a file begins with, 0 without one: a
// saved MP3 keeps room for its tags ahead of the audio.
qint64 id3TagLength(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !header.startsWith("ID3"))
        return 0;
    qint64 length = 0;
    for (int i = 6; i < 10; ++i)
        length = (length << 7) | (static_cast<unsigned char>(header.at(i)) & 0x7f);
    const bool footer = (static_cast<unsigned char>(header.at(5)) & 0x10) != 0;
    return 10 + length + (footer ? 10 : 0);
}

// Answers every message box with OK (Yes to a question) and keeps its text;
// the scenarios ask nothing else of a person.
class BenchPrompts final : public Prompts
{
public:
    void message(QWidget *, Icon, const QString &text, bool askYesNo, std::function<void(Answer)> answered) override
    {
        asked << text;
        if (answered)
            answered(askYesNo ? Answer::Yes : Answer::Ok);
    }
    void askText(QWidget *, const QString &, const QString &, std::function<void(const QString &)>) override {}
    void pickFolder(QWidget *, const QString &, std::function<void(const QString &)>) override {}
    void openFile(const QString &) override {}
    bool trayAvailable() const override { return false; }

    QStringList asked;
};

struct Result
{
    QString name;
    int ticks = 0;
    double seconds = 0;
    double largest = 0;
    double largestOwn = 0;
    double p99 = 0;
    QString notes;
};

class Bench
{
public:
    Bench()
        : m_server(CatalogueServer::Transport::Tls)
        , m_caFile(m_store.filePath(u"ca.pem"_s))
        , m_curlCaFile(m_store.filePath(u"curl-ca.pem"_s))
    {
        // The window reads its settings from a store of the bench's own,
        // never the user's.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_store.path());
        QSettings store(QSettings::IniFormat, QSettings::UserScope, u"Nordvane"_s, u"Wavecrate"_s);
        store.setValue(u"ClientID"_s, ClientId);
        store.sync();
        if (!m_server.saveCaFile(m_caFile))
            qFatal("The server's CA cannot be saved");
        // curl trusts what the window trusts: the system's roots, which each
        // of the window's channels reads at its first connection, and the
        // server's CA.
        const char *bundle = curl_version_info(CURLVERSION_NOW)->cainfo;
        QFile roots(QString::fromLocal8Bit(bundle ? bundle : ""));
        QFile server(m_caFile);
        QFile both(m_curlCaFile);
        if (!server.open(QIODevice::ReadOnly) || !both.open(QIODevice::WriteOnly)
            || both.write((roots.open(QIODevice::ReadOnly) ? roots.readAll() + '\n' : QByteArray()) + server.readAll())
                <= 0)
            qFatal("No CA bundle for curl");
        m_server.setClientId(ClientId);
        m_server.setWebHost(m_server.hostAndPort());
        addTracks(m_server);
    }

    // Runs the scenarios whose letters are given, or all of them.
    void run(const QString &letters)
    {
        const auto wanted = [&letters](char letter) {
            return letters.isEmpty() || letters.contains(QLatin1Char(letter));
        };
        std::vector<Result> results;
        if (wanted('a'))
            results.push_back(throttledTransfer());
        if (wanted('b'))
            results.push_back(burstTransfer());
        if (wanted('c'))
            results.push_back(typing());
        if (wanted('d'))
            results.push_back(bulkSearch());
        if (wanted('e'))
            results.push_back(artwork());
        if (wanted('f'))
            results.push_back(throughput());
        if (wanted('g'))
            results.push_back(listening());

        // "own": the largest gap less the time spent waiting for a CPU.
        std::printf("\n%-44s %6s %6s %8s %8s %8s  %s\n", "scenario", "s", "ticks", "max ms", "own ms", "p99 ms",
                    "notes");
        for (const Result &r : results)
            std::printf("%-44s %6.1f %6d %8.1f %8.1f %8.1f  %s\n", qPrintable(r.name), r.seconds, r.ticks, r.largest,
                        r.largestOwn, r.p99, qPrintable(r.notes));
        std::printf("\n%s\n%s\n", qPrintable(m_cpuLine), qPrintable(m_throughputLine));
        if (!m_prompts.asked.isEmpty())
            std::printf("message boxes answered: %s\n", qPrintable(m_prompts.asked.join(u" | "_s)));
        std::fflush(stdout);
    }

private:
    // A window of its own for each scenario, so that no transfer or open
    // drop-down of one scenario runs on into the next; its channels are new
    // too, so that no scenario starts on connections another one opened.
    // The previous scenario's window is gone by then.
    std::unique_ptr<TfrmMain> makeWindow()
    {
        m_session = std::make_unique<Session>(ServiceAddresses::singleHost(m_server.hostAndPort(), m_caFile));
        auto window = std::make_unique<TfrmMain>(*m_session, m_prompts);
        window->SetDownloadFolder(QDir(m_folder.path()).absolutePath() + u'/');
        window->SetThrottleDownload(false);
        window->show();
        window->activateWindow();
        // The first layout and paint of a new window take tens of
        // milliseconds; they belong to opening it, not to the scenario.
        WaitUntil([] { return false; }, 300);
        return window;
    }

    static QComboBox *box(TfrmMain &window) { return window.findChild<QComboBox *>(u"cbSearchTrack"_s); }
    static QTreeView *results(TfrmMain &window) { return window.findChild<QTreeView *>(u"lvSearchResults"_s); }
    static QAbstractItemModel *downloads(TfrmMain &window)
    {
        return window.findChild<QTreeView *>(u"lvDownloads"_s)->model();
    }
    static QString downloadCell(TfrmMain &window, int column)
    {
        QAbstractItemModel *model = downloads(window);
        return model->rowCount() > 0 ? model->index(0, column).data().toString() : QString();
    }
    static bool searchIdle(TfrmMain &window) { return window.commands().Search->isEnabled(); }

    // Lists the tracks of a genre through the Search command, outside any
    // measurement.
    static void listTracks(TfrmMain &window, const QString &genre, int expected)
    {
        box(window)->setEditText(genre);
        at(0, [&window] { window.commands().Search->trigger(); });
        if (!WaitUntil([&] { return results(window)->model()->rowCount() == expected && searchIdle(window); }, 30000))
            qFatal("The search for %s listed %d rows", qPrintable(genre), results(window)->model()->rowCount());
    }

    static void selectResult(TfrmMain &window, int row)
    {
        QTreeView *list = results(window);
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Clear drops the rows and the transfer under way in both the designs
    // measured; Cancel all of the older one lets the running transfer end.
    static void endDownloads(TfrmMain &window) { window.commands().Clear->trigger(); }

    static Result resultOf(const QString &name, const TickProbe &probe, const QString &notes)
    {
        return {name, probe.ticks(), probe.seconds(), probe.largest(), probe.largestOwn(), probe.percentile(0.99),
                notes};
    }

    void clearFolder()
    {
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
    }

    // A transfer that the window throttles to its lowest rate, watched for
    // scenarioMs(), with the CPU the process spends meanwhile.
    Result throttledTransfer()
    {
        m_server.clearMisbehaviour();
        clearFolder();
        const auto window = makeWindow();
        window->SetThrottleDownload(true);
        window->SetThrottleSpeed(0);
        listTracks(*window, u"throttlegenre"_s, 1);
        selectResult(*window, 0);

        TickProbe probe;
        double processBefore = 0, threadBefore = 0, process = 0, thread = 0;
        QString state;
        at(0, [&] {
            probe.start();
            processBefore = cpuSeconds(RUSAGE_SELF);
            threadBefore = cpuSeconds(RUSAGE_THREAD);
            window->commands().Download->trigger();
        });
        at(scenarioMs(), [&] {
            probe.stop();
            process = cpuSeconds(RUSAGE_SELF) - processBefore;
            thread = cpuSeconds(RUSAGE_THREAD) - threadBefore;
            state = downloadCell(*window, DownloadListModel::Status) + u' '
                + downloadCell(*window, DownloadListModel::Progress) + u'%';
            endDownloads(*window);
        });
        WaitUntil([&] { return probe.done() && downloads(*window)->rowCount() == 0; }, scenarioMs() + 60000);
        m_cpuLine = u"CPU during (a), share of one core over %1 s: process %2 %, main thread %3 % "
                    "(the process includes the local server's threads)"_s.arg(probe.seconds(), 0, 'f', 1)
                        .arg(process * 100 / probe.seconds(), 0, 'f', 1)
                        .arg(thread * 100 / probe.seconds(), 0, 'f', 1);
        return resultOf(
            u"(a) throttled transfer, 1 Mbit/s"_s, probe,
            u"row at the end: %1; CPU %2 % of a core"_s.arg(state).arg(process * 100 / probe.seconds(), 0, 'f', 1));
    }

    // Space on a result plays it while the throttled transfer of (a) runs:
    // the window's gaps, and the time from Space to the first sound.
    Result listening()
    {
        m_server.clearMisbehaviour();
        clearFolder();
        const auto window = makeWindow();
        window->SetThrottleDownload(true);
        window->SetThrottleSpeed(0);
        listTracks(*window, u"run"_s, 4);
        const auto select = [&](qint64 id) {
            QTreeView *list = results(*window);
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                if (list->model()->index(row, 0).data().toString() == QString::number(id))
                    selectResult(*window, row);
            }
        };
        QElapsedTimer sinceSpace;
        double toSound = 0;
        QString failure;
        QObject::connect(&window->listening(), &ListenController::started, window.get(),
                         [&] { toSound = sinceSpace.nsecsElapsed() / 1e6; });
        QObject::connect(&window->listening(), &ListenController::failed, window.get(),
                         [&](const QString &text) { failure = text; });

        TickProbe probe;
        QString state;
        at(0, [&] {
            probe.start();
            select(ThrottledTrack);
            window->commands().Download->trigger();
        });
        at(scenarioMs() / 10, [&] {
            select(ListenedTrack);
            QTreeView *list = results(*window);
            list->setFocus();
            sinceSpace.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
            QCoreApplication::sendEvent(list, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
            QCoreApplication::sendEvent(list, &release);
        });
        at(scenarioMs(), [&] {
            probe.stop();
            state = downloadCell(*window, DownloadListModel::Status) + u' '
                + downloadCell(*window, DownloadListModel::Progress) + u'%';
            window->listening().stop();
            endDownloads(*window);
        });
        WaitUntil([&] { return probe.done() && downloads(*window)->rowCount() == 0; }, scenarioMs() + 60000);
        const QString heard = !failure.isEmpty() ? u"failed: %1"_s.arg(failure)
            : toSound > 0                        ? u"sound %1 ms after Space"_s.arg(toSound, 0, 'f', 0)
                                                 : u"no sound"_s;
        return resultOf(u"(g) listening beside a throttled transfer"_s, probe,
                        u"%1; row at the end: %2"_s.arg(heard, state));
    }

    // A server that sends 64 KB and then says nothing for two seconds, over
    // and over.
    Result burstTransfer()
    {
        m_server.clearMisbehaviour();
        m_server.setPieces(u"/audio/%1.mp3"_s.arg(BurstTrack), 64 * 1024, 2000);
        clearFolder();
        const auto window = makeWindow();
        listTracks(*window, u"burstgenre"_s, 1);
        selectResult(*window, 0);

        TickProbe probe;
        QString state;
        at(0, [&] {
            probe.start();
            window->commands().Download->trigger();
        });
        at(scenarioMs(), [&] {
            probe.stop();
            state = downloadCell(*window, DownloadListModel::Status) + u' '
                + downloadCell(*window, DownloadListModel::Progress) + u'%';
            endDownloads(*window);
        });
        WaitUntil([&] { return probe.done() && downloads(*window)->rowCount() == 0; }, scenarioMs() + 60000);
        m_server.clearMisbehaviour();
        return resultOf(u"(b) transfer in 64 KB bursts, 2 s apart"_s, probe, u"row at the end: %1"_s.arg(state));
    }

    // Ten letters typed into the search box, one every 100 ms, while the
    // suggestions take a second to come. Each letter comes 100 ms after the
    // window has taken the one before: letters due at fixed times would pile
    // up behind a window that blocks and all be handled in one stretch,
    // which would add every block of the typing into one gap.
    Result typing()
    {
        m_server.clearMisbehaviour();
        m_server.clearRequests();
        m_server.setReplyDelay(u"/search/queries"_s, slowReplyMs());
        const auto window = makeWindow();
        QLineEdit *edit = box(*window)->lineEdit();
        edit->setFocus();
        const QString text = BenchSmoke() ? u"wav"_s : u"wavelength"_s;

        TickProbe probe;
        std::function<void(int)> type = [&](int i) {
            const QChar letter = text[i];
            const int key = Qt::Key_A + (letter.unicode() - u'a');
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(edit, &release);
            if (i + 1 < text.size())
                at(100, [&, i] { type(i + 1); });
            else
                at(2 * slowReplyMs(), [&] { probe.stop(); });
        };
        at(0, [&] {
            probe.start();
            at(100, [&] { type(0); });
        });
        WaitUntil([&] { return probe.done(); }, 60000);
        const qsizetype asked = m_server.requestsTo(u"/search/queries"_s).size();
        m_server.clearMisbehaviour();
        return resultOf(u"(c) typing 10 letters, suggestions after 1 s"_s, probe,
                        u"box \"%1\", %2 suggestion requests, %3 entries"_s.arg(box(*window)->currentText())
                            .arg(asked)
                            .arg(box(*window)->count()));
    }

    // One search that lists a thousand results in five pages.
    Result bulkSearch()
    {
        m_server.clearMisbehaviour();
        const auto window = makeWindow();
        // Chosen as from the results-limit menu; the items are exclusive, so
        // choosing the checked one keeps it.
        window->findChild<QAction *>(u"Nolimit1"_s)->trigger();
        box(*window)->setEditText(u"thousandgenre"_s);

        TickProbe probe;
        QElapsedTimer searching;
        double searchSeconds = 0;
        bool listed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            if (listed || !searchIdle(*window) || results(*window)->model()->rowCount() != bulkTrackCount())
                return;
            listed = true;
            searchSeconds = searching.nsecsElapsed() / 1e9;
            at(500, [&] { probe.stop(); });
        });
        at(0, [&] {
            probe.start();
            watch.start(1);
            searching.start();
            window->commands().Search->trigger();
        });
        WaitUntil([&] { return probe.done(); }, 120000);
        return resultOf(u"(d) search listing 1,000 results"_s, probe,
                        u"%1 rows in %2 s"_s.arg(results(*window)->model()->rowCount()).arg(searchSeconds, 0, 'f', 2));
    }

    // The window asks for the 500 x 500 picture in place of the "large" one
    // that a result names.
    static QString artworkPath(qint64 trackId) { return u"/artworks/%1-t500x500.jpg"_s.arg(trackId); }

    // Results selected one after another, each artwork taking a second.
    Result artwork()
    {
        m_server.clearMisbehaviour();
        const auto window = makeWindow();
        listTracks(*window, u"artworkgenre"_s, artworkTrackCount());
        m_server.clearRequests();
        for (int i = 0; i < artworkTrackCount(); ++i)
            m_server.setReplyDelay(artworkPath(ArtworkTracks + i), slowReplyMs());

        const int StepMs = artworkStepMs();
        TickProbe probe;
        at(0, [&] { probe.start(); });
        for (int i = 0; i < artworkTrackCount(); ++i) {
            at(i * StepMs, [&, i] {
                selectResult(*window, i);
                if (i == artworkTrackCount() - 1)
                    at(StepMs, [&] { probe.stop(); });
            });
        }
        WaitUntil([&] { return probe.done(); }, 120000);
        qsizetype asked = 0;
        for (int i = 0; i < artworkTrackCount(); ++i)
            asked += m_server.requestsTo(artworkPath(ArtworkTracks + i)).size();
        m_server.clearMisbehaviour();
        return resultOf(u"(e) selecting 6 results, artwork after 1 s"_s, probe, u"%1 artwork requests"_s.arg(asked));
    }

    // Seconds that curl takes to fetch the address into the target, or 0
    // when it fails.
    double curlSeconds(const QString &address, const QString &target) const
    {
        QElapsedTimer clock;
        clock.start();
        const int exitCode = QProcess::execute(
            u"curl"_s,
            {u"-s"_s, u"-f"_s, u"--noproxy"_s, u"*"_s, u"--cacert"_s, m_curlCaFile, u"-o"_s, target, address});
        return exitCode == 0 ? clock.nsecsElapsed() / 1e9 : 0;
    }

    // One large unthrottled transfer through the window's download queue,
    // timed from its row turning Downloading to its turning Finished, against
    // curl on the same server and transport in the same run, runs of each
    // taking turns so that both meet the same load of the machine. curl
    // writing into the download folder shows what saving the file costs
    // besides the transfer.
    Result throughput()
    {
        m_server.clearMisbehaviour();
        const QString downloading = DownloadStatusText(DownloadState::Downloading);
        const QString finished = DownloadStatusText(DownloadState::Finished);
        const QString address = m_server.url(u"/audio/%1.mp3"_s.arg(LargeTrack));
        // The ratio of each run's window to the curl run beside it: the two
        // meet the same load of the machine.
        std::vector<double> windowRates, curlRates, curlFileRates, ratios;
        TickProbe probe;
        Result worst;
        for (int run = 0; run < throughputRuns(); ++run) {
            clearFolder();
            const auto window = makeWindow();
            listTracks(*window, u"largegenre"_s, 1);
            selectResult(*window, 0);
            QElapsedTimer clock;
            double seconds = 0;
            QAbstractItemModel *model = downloads(*window);
            QObject::connect(model, &QAbstractItemModel::dataChanged, window.get(),
                             [&](const QModelIndex &from, const QModelIndex &to) {
                                 // Progress changes come with every block received; reading
                                 // the status only when it changed keeps the bench's own cost
                                 // out of the transfer.
                                 if (from.column() > DownloadListModel::Status
                                     || to.column() < DownloadListModel::Status)
                                     return;
                                 const QString status = downloadCell(*window, DownloadListModel::Status);
                                 if (status == downloading && !clock.isValid())
                                     clock.start();
                                 else if (status == finished && clock.isValid() && seconds == 0)
                                     seconds = clock.nsecsElapsed() / 1e9;
                             });
            at(0, [&] {
                probe.start();
                window->commands().Download->trigger();
            });
            const QString failed = DownloadStatusText(DownloadState::Error);
            if (!WaitUntil([&] { return seconds > 0 || downloadCell(*window, DownloadListModel::Status) == failed; },
                           300000)
                || seconds == 0)
                qFatal("The large transfer did not finish: %s %s",
                       qPrintable(downloadCell(*window, DownloadListModel::Status)),
                       qPrintable(static_cast<DownloadListModel *>(model)->failure(0)));
            probe.stop();
            const QString saved = QDir(m_folder.path()).filePath(downloadCell(*window, DownloadListModel::FileName));
            if (const qint64 audio = QFileInfo(saved).size() - id3TagLength(saved); audio != largeTrackSize())
                qFatal("The large transfer wrote %lld bytes of audio", audio);
            QFile::remove(saved);
            windowRates.push_back(largeTrackSize() / seconds);
            if (run == 0 || probe.largest() > worst.largest)
                worst = resultOf(u"(f) unthrottled 256 MB transfer"_s, probe, {});

            const double toNull = curlSeconds(address, u"/dev/null"_s);
            const QString curlFile = QDir(m_folder.path()).filePath(u"curl.mp3"_s);
            const double toFile = curlSeconds(address, curlFile);
            QFile::remove(curlFile);
            if (toNull <= 0 || toFile <= 0)
                qFatal("curl failed");
            curlRates.push_back(largeTrackSize() / toNull);
            curlFileRates.push_back(largeTrackSize() / toFile);
            ratios.push_back(windowRates.back() / curlFileRates.back());
            std::printf("throughput run %d: window %.0f MB/s, curl -o /dev/null %.0f MB/s, curl -o file %.0f MB/s, "
                        "window / curl -o file %.2f\n",
                        run + 1, windowRates.back() / 1e6, curlRates.back() / 1e6, curlFileRates.back() / 1e6,
                        ratios.back());
            std::fflush(stdout);
        }
        clearFolder();
        const auto best = [](const std::vector<double> &rates) {
            return *std::max_element(rates.begin(), rates.end());
        };
        const auto median = [](std::vector<double> rates) {
            std::sort(rates.begin(), rates.end());
            return rates[rates.size() / 2];
        };
        const double megabytes = static_cast<double>(largeTrackSize() >> 20);
        m_throughputLine =
            u"Unthrottled %1 MB over TLS, best (median) of %2 runs: the window's download queue %3 (%4) MB/s; "
            "curl -o a file in the download folder %5 (%6) MB/s, ratio %7 (%8); curl -o /dev/null %9 (%10) MB/s"_s
                .arg(megabytes, 0, 'f', 0)
                .arg(throughputRuns())
                .arg(best(windowRates) / 1e6, 0, 'f', 0)
                .arg(median(windowRates) / 1e6, 0, 'f', 0)
                .arg(best(curlFileRates) / 1e6, 0, 'f', 0)
                .arg(median(curlFileRates) / 1e6, 0, 'f', 0)
                .arg(best(windowRates) / best(curlFileRates), 0, 'f', 2)
                .arg(median(windowRates) / median(curlFileRates), 0, 'f', 2)
                .arg(best(curlRates) / 1e6, 0, 'f', 0)
                .arg(median(curlRates) / 1e6, 0, 'f', 0);
        worst.name = u"(f) unthrottled %1 MB transfer"_s.arg(megabytes, 0, 'f', 0);
        m_throughputLine += u"\nwindow / curl -o a file run by run: median %1, from %2 to %3 (target at least 0.9)"_s
                                .arg(median(ratios), 0, 'f', 2)
                                .arg(*std::min_element(ratios.begin(), ratios.end()), 0, 'f', 2)
                                .arg(*std::max_element(ratios.begin(), ratios.end()), 0, 'f', 2);
        worst.notes = u"worst of %1 runs; window / curl -o file, median of the runs %2"_s.arg(throughputRuns())
                          .arg(median(ratios), 0, 'f', 2);
        return worst;
    }

    QTemporaryDir m_store;
    QTemporaryDir m_folder;
    CatalogueServer m_server;
    QString m_caFile;
    QString m_curlCaFile;
    std::unique_ptr<Session> m_session;
    BenchPrompts m_prompts;
    QString m_cpuLine;
    QString m_throughputLine;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Listening plays into a null sink of the bench's own, found by Qt
    // Multimedia when the application starts.
    const SoundServer sound;
    if (!sound.problem().isEmpty())
        std::printf("No sound server: listening (g) fails: %s\n", qPrintable(sound.problem()));
    else
        qputenv("PULSE_SERVER", sound.address().toUtf8());
    TakeBenchSmoke(argc, argv);
    Application application(argc, argv);
    Application::setQuitOnLastWindowClosed(false);
    Bench bench;
    bench.run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    return 0;
}
