// The window over a long-used store: a list of 10,000 rows and an archive of
// 100,000 finished tracks. It measures how long a start takes until the
// window is on the screen (a program started anew for each run, against an
// empty store for comparison), the memory the window then holds, marking 500
// results against the archive, and adding 500 results to the 10,000 rows.
//
// Without arguments it makes the stores and starts itself once per run with
// "--start STORE"; that run prints what it measured, a line each. "--smoke"
// (BenchSmoke.h): one start of each over 200 rows and 1,000 archived tracks,
// adding 50 results.

#include "BenchMeasures.h"
#include "BenchSmoke.h"
#include "StoreBenchRows.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "app/TfrmMain.h"
#include "catalogue/Track.h"
#include "catalogue/TrackResultsModel.h"
#include "downloads/DownloadListModel.h"
#include "session/Session.h"
#include "shell/Prompts.h"
#include "store/DownloadStore.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QAbstractProxyModel>
#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <sys/resource.h>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

int listRows()
{
    return BenchSmoke() ? 200 : 10'000;
}

int archivedTracks()
{
    return BenchSmoke() ? 1'000 : 100'000;
}

int resultCount()
{
    return BenchSmoke() ? 50 : 500;
}

int runs()
{
    return BenchSmoke() ? 1 : 5;
}

class BenchPrompts final : public Prompts
{
public:
    void message(QWidget *, Icon, const QString &, bool askYesNo, std::function<void(Answer)> answered) override
    {
        if (answered)
            answered(askYesNo ? Answer::Yes : Answer::Ok);
    }
    void askText(QWidget *, const QString &, const QString &, std::function<void(const QString &)>) override {}
    void pickFolder(QWidget *, const QString &, std::function<void(const QString &)>) override {}
    void openFile(const QString &) override {}
    bool trayAvailable() const override { return false; }
};

void makeFullStore(const QString &path, int rows)
{
    DownloadStore store(path);
    store.open();
    DownloadStore::Transaction transaction(store);
    for (int i = 0; i < rows; ++i)
        store.insertRow(StoreBenchRow(i, DownloadState::Paused), i + 1);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < archivedTracks(); ++i)
        store.archive(StoreBenchArchivedId(i), u"Archived Track "_s + QString::number(i) + u".mp3"_s, now);
    transaction.commit();
}

// The machine is shared: besides the wall time, the CPU time of the process
// since it began, and of this thread, which other programs do not inflate.
double processCpuMs()
{
    // RUSAGE_SELF adds up all threads of the process, in user and system time: 1 s and 250,000 µs
    // make 1,250 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One start, as RunProgram makes it: the store opening on a worker, the
// window made and shown, and the list restored.
int startOnce(int argc, char **argv, const QString &storePath)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    Application application(argc, argv);
    Application::setQuitOnLastWindowClosed(false);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // No folder: the rows added wait, and nothing goes to the network.
    QSettings(QSettings::IniFormat, QSettings::UserScope, u"Nordvane"_s, u"Wavecrate"_s)
        .setValue(u"DownloadFolder"_s, settings.filePath(u"absent/"_s));

    // Every host a closed port on this machine: the real service is never
    // asked, whatever the window does.
    Session session(ServiceAddresses::singleHost(u"127.0.0.1:9"_s, {}));
    QElapsedTimer held;
    held.start();
    session.keepDownloadsInBackground(storePath);
    BenchPrompts prompts;
    TfrmMain window(session, prompts);
    window.show();
    // The start itself, apart from the turns of the loop that open the
    // store and bring the list.
    const double startHold = MillisecondsOf(held);
    double longestHold = 0;
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    std::printf("shown %.1f %.1f\n", MillisecondsOf(sinceMain), processCpuMs());
    std::fflush(stdout);
    auto *downloads = static_cast<DownloadListModel *>(window.findChild<QTreeView *>(u"lvDownloads"_s)->model());
    // The list comes a part per turn of the loop once the store has opened:
    // each turn is a stretch in which the window cannot paint or take a key.
    // A zero-interval timer keeps the loop turning while the store opens on
    // its worker, so that a turn's time is work, never the loop's wait.
    QTimer turning;
    turning.start(0);
    while (!session.areDownloadsReady()) {
        held.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longestHold = std::max(longestHold, MillisecondsOf(held));
    }
    std::printf("listed %.1f %.1f %.1f\n", MillisecondsOf(sinceMain), longestHold, startHold);
    std::printf("rows %d\n", downloads->rowCount());
    std::printf("rss %ld %ld\n", StatusKilobytes(), StatusKilobytes("VmHWM:"));
    std::fflush(stdout);
    if (downloads->rowCount() == 0)
        return 0;

    // Results as a search lists them: every other one in the archive.
    QTreeView *resultsView = window.findChild<QTreeView *>(u"lvSearchResults"_s);
    auto *results =
        static_cast<TrackResultsModel *>(qobject_cast<QAbstractProxyModel *>(resultsView->model())->sourceModel());
    QList<Track> tracks;
    for (int i = 0; i < resultCount(); ++i) {
        Track track;
        track.id = i % 2 == 0 ? StoreBenchArchivedId(i * 37) : QString::number(3'000'000'000LL + i);
        track.title = u"A Result Of A Search "_s + QString::number(i);
        track.stream.offers = {
            {u"https://api-v2.example.com/media/"_s + track.id + u"/stream/progressive"_s, StreamKind::ProgressiveMp3}};
        tracks << track;
    }
    results->append(tracks);
    QCoreApplication::processEvents();
    QElapsedTimer marking;
    marking.start();
    int marked = 0;
    for (int i = 0; i < resultCount(); ++i)
        marked += results->index(i, TrackResultsModel::Id).data().toString().startsWith(u'\u2713') ? 1 : 0;
    std::printf("mark %.3f %d\n", MillisecondsOf(marking), marked);

    resultsView->selectAll();
    const qint64 listed = downloads->rowCount();
    QElapsedTimer adding;
    adding.start();
    const double cpuBefore = threadCpuMs();
    window.commands().DownloadAgain->trigger();
    const double added = MillisecondsOf(adding);
    const double addedCpu = threadCpuMs() - cpuBefore;
    QCoreApplication::processEvents();
    std::printf("add %.1f %.1f %lld %.1f\n", added, MillisecondsOf(adding), downloads->rowCount() - listed, addedCpu);
    std::printf("rss-after %ld %ld\n", StatusKilobytes(), StatusKilobytes("VmHWM:"));
    std::fflush(stdout);
    return 0;
}

struct Figures
{
    std::vector<double> shownSeen; // by the starting program, from its start
    std::vector<double> shownInside; // by the started one, from its main()
    std::vector<double> shownCpu; // the started one's CPU time until then
    std::vector<double> addCpuMs;
    std::vector<double> rssMB;
    std::vector<double> shownPeakMB;
    std::vector<double> listedMs;
    std::vector<double> holdMs;
    std::vector<double> startHoldMs;
    std::vector<double> markMs;
    std::vector<double> addMs;
    std::vector<double> addPaintedMs;
    std::vector<double> rssAfterMB;
    std::vector<double> peakMB;
    int rows = 0;
};

// Takes a copy, since sorting would reorder the caller's list. An even count gives the upper of
// the two middle values, 3 for 1, 2, 3, 4, and an empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

Figures measure(const QString &program, const QString &storePath)
{
    Figures figures;
    for (int run = 0; run < runs(); ++run) {
        // Each run starts from the same file.
        const QString copy = storePath + u".run"_s;
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
            QFile::remove(copy + suffix);
        if (QFile::exists(storePath))
            QFile::copy(storePath, copy);
        QProcess started;
        started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        QStringList arguments{u"--start"_s, copy};
        if (BenchSmoke())
            arguments << u"--smoke"_s;
        started.start(program, arguments);
        bool seen = false;
        while (started.waitForReadyRead(60'000) || started.canReadLine()) {
            while (started.canReadLine()) {
                const QList<QByteArray> words = started.readLine().trimmed().split(' ');
                const QByteArray &what = words.value(0);
                if (what == "shown" && !seen) {
                    seen = true;
                    figures.shownSeen.push_back(MillisecondsOf(clock));
                    figures.shownInside.push_back(words.value(1).toDouble());
                    figures.shownCpu.push_back(words.value(2).toDouble());
                } else if (what == "rows") {
                    figures.rows = words.value(1).toInt();
                } else if (what == "listed") {
                    figures.listedMs.push_back(words.value(1).toDouble());
                    figures.holdMs.push_back(words.value(2).toDouble());
                    figures.startHoldMs.push_back(words.value(3).toDouble());
                } else if (what == "rss") {
                    figures.rssMB.push_back(words.value(1).toDouble() / 1024);
                    figures.shownPeakMB.push_back(words.value(2).toDouble() / 1024);
                } else if (what == "mark") {
                    figures.markMs.push_back(words.value(1).toDouble());
                } else if (what == "add") {
                    figures.addMs.push_back(words.value(1).toDouble());
                    figures.addPaintedMs.push_back(words.value(2).toDouble());
                    figures.addCpuMs.push_back(words.value(4).toDouble());
                } else if (what == "rss-after") {
                    figures.rssAfterMB.push_back(words.value(1).toDouble() / 1024);
                    figures.peakMB.push_back(words.value(2).toDouble() / 1024);
                }
            }
            if (started.state() == QProcess::NotRunning)
                break;
        }
        started.waitForFinished();
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TakeBenchSmoke(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--start") == 0)
        return startOnce(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    // "--rows N": a list of N rows instead.
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype rowsArgument = arguments.indexOf(u"--rows"_s);
    const int rows = rowsArgument > 0 ? arguments.value(rowsArgument + 1).toInt() : listRows();
    QTemporaryDir dir;
    const QString full = dir.filePath(u"full.sqlite"_s);
    makeFullStore(full, rows);
    const QString program = QCoreApplication::applicationFilePath();
    const Figures empty = measure(program, dir.filePath(u"empty.sqlite"_s));
    const Figures kept = measure(program, full);

    std::printf("Median (largest) of %d starts each.\n", runs());
    std::printf("window on the screen, empty store:      %6.0f (%4.0f) ms from the start, %4.0f ms from main(), "
                "%4.0f ms CPU; %5.1f MB resident\n",
                median(empty.shownSeen), largest(empty.shownSeen), median(empty.shownInside), median(empty.shownCpu),
                median(empty.rssMB));
    std::printf("window on the screen, %d rows, %d archived: %6.0f (%4.0f) ms from the start, %4.0f ms from "
                "main(), %4.0f ms CPU; %5.1f MB resident (target 1000 ms, 100 MB)\n",
                kept.rows, archivedTracks(), median(kept.shownSeen), largest(kept.shownSeen), median(kept.shownInside),
                median(kept.shownCpu), median(kept.rssMB));
    std::printf("whole list back:                        %6.0f (%4.0f) ms from main(), the loop held at most %.1f "
                "(%.1f) ms after the window was shown, the start (the store's opening begun, the window made and "
                "shown) %.1f ms; peak %.1f MB resident\n",
                median(kept.listedMs), largest(kept.listedMs), median(kept.holdMs), largest(kept.holdMs),
                median(kept.startHoldMs), median(kept.shownPeakMB));
    std::printf("marking %d results (half archived):    %8.3f (%.3f) ms (target 10 ms)\n", resultCount(),
                median(kept.markMs), largest(kept.markMs));
    std::printf("adding %d results to %d rows:         %6.1f (%.1f) ms, %.1f ms CPU, %.1f ms with the list "
                "updated (target 200 ms)\n",
                resultCount(), rows, median(kept.addMs), largest(kept.addMs), median(kept.addCpuMs),
                median(kept.addPaintedMs));
    std::printf("memory with %d rows:                   %5.1f MB resident, peak %.1f MB\n", rows + resultCount(),
                median(kept.rssAfterMB), median(kept.peakMB));
    return 0;
}
