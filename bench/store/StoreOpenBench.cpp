// A start over a store of a million rows (two thirds finished and in the
// archive, with 100,000 tracks more that left the list long ago): the store
// opened in the background and its list restored part by part, as the
// window does, while a probe on the event loop records the longest time the
// loop went unserved. Each run is a program of its own, so
// that its peak resident memory is the start's alone.
//
// Without arguments it makes the store once and starts itself with
// "--open STORE" per run; "--rows N" makes a store of N rows instead, and
// "--store FILE" keeps the store in that file (made only when missing).
// "--smoke" (BenchSmoke.h): one start over 1,000 rows and 1,000 tracks more.

#include "BenchMeasures.h"
#include "BenchSmoke.h"
#include "StoreBenchRows.h"
#include "store/DownloadKeeper.h"
#include "store/DownloadStore.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultRows = 1'000'000;

int archivedBeyondTheList()
{
    return BenchSmoke() ? 1'000 : 100'000;
}

int runs()
{
    return BenchSmoke() ? 1 : 3;
}

void makeStore(const QString &path, int rows)
{
    DownloadStore store(path);
    store.open();
    DownloadStore::Transaction transaction(store);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < rows; ++i) {
        const DownloadRow row = StoreBenchRow(i, DownloadState::Waiting);
        store.insertRow(row, i + 1);
        if (row.state == DownloadState::Finished)
            store.archive(row.trackId, row.fileName, now);
    }
    for (int i = 0; i < archivedBeyondTheList(); ++i)
        store.archive(StoreBenchArchivedId(i), u"Archived Track "_s + QString::number(i) + u".mp3"_s, now);
    transaction.commit();
}

// One start: the loop runs from the first moment, the store is opened and
// the list restored from a turn of it, as the window does.
int openOnce(int argc, char **argv, const QString &path)
{
    QCoreApplication application(argc, argv);
    const long before = StatusKilobytes("VmRSS:");
    QElapsedTimer sinceTurn;
    QElapsedTimer sinceStart;
    double longestHold = 0;
    QTimer probe;
    probe.setInterval(0);
    bool done = false;

    DownloadStore store(path);
    DownloadListModel downloads;
    std::unique_ptr<DownloadKeeper> keeper;
    int rows = 0;
    double total = 0;
    double openMs = 0;
    // The probe's first turn after the whole list is back ends the start.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestHold = std::max(longestHold, MillisecondsOf(sinceTurn));
        sinceTurn.start();
        if (!done)
            return;
        total = MillisecondsOf(sinceStart);
        rows = downloads.rowCount();
        probe.stop();
        QCoreApplication::quit();
    });
    QElapsedTimer opening;
    QObject::connect(&store, &DownloadStore::opened, [&] {
        openMs = MillisecondsOf(opening);
        keeper = std::make_unique<DownloadKeeper>(downloads, store);
        QObject::connect(keeper.get(), &DownloadKeeper::restored, [&] { done = true; });
        keeper->restore();
    });
    QTimer::singleShot(0, [&] {
        sinceStart.start();
        sinceTurn.start();
        probe.start();
        opening.start();
        store.openInBackground();
    });
    QCoreApplication::exec();
    std::printf("open %.1f\n", openMs);
    std::printf("held %.1f\ntotal %.1f\nrows %d\narchived %lld\npeak %ld\nrss %ld\nbefore %ld\n", longestHold, total,
                rows, static_cast<long long>(store.archiveSize()), StatusKilobytes("VmHWM:"), StatusKilobytes("VmRSS:"),
                before);
    std::fflush(stdout);
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0)
        return openOnce(argc, argv, QString::fromLocal8Bit(argv[2]));

    TakeBenchSmoke(argc, argv);
    QCoreApplication application(argc, argv);
    int rows = BenchSmoke() ? 1'000 : DefaultRows;
    QString path;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--rows"_s)
            rows = arguments[i + 1].toInt();
        else if (arguments[i] == u"--store"_s)
            path = arguments[i + 1];
    }
    QTemporaryDir dir;
    if (path.isEmpty())
        path = dir.filePath(u"downloads.sqlite"_s);
    if (!QFileInfo::exists(path)) {
        QElapsedTimer making;
        making.start();
        makeStore(path, rows);
        std::printf("made a store of %d rows in %.1f s, %.0f MB\n", rows, MillisecondsOf(making) / 1e3,
                    static_cast<double>(QFileInfo(path).size()) / 1e6);
    }

    std::vector<double> held;
    std::vector<double> total;
    std::vector<double> open;
    std::vector<double> peak;
    std::vector<double> resident;
    int restored = 0;
    long long archived = 0;
    for (int run = 0; run < runs(); ++run) {
        QProcess started;
        started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started.start(QCoreApplication::applicationFilePath(), {u"--open"_s, path});
        started.waitForFinished(-1);
        for (const QByteArray &line : started.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            const QByteArray &what = words.value(0);
            const double value = words.value(1).toDouble();
            if (what == "held")
                held.push_back(value);
            else if (what == "open")
                open.push_back(value);
            else if (what == "total")
                total.push_back(value);
            else if (what == "rows")
                restored = static_cast<int>(value);
            else if (what == "archived")
                archived = static_cast<long long>(value);
            else if (what == "peak")
                peak.push_back(value / 1024);
            else if (what == "rss")
                resident.push_back(value / 1024);
        }
    }
    std::printf("Median of %d starts over %d rows (%lld archived):\n", runs(), restored, archived);
    std::printf("longest hold of the loop %8.1f ms (largest %.1f)\n", median(held),
                *std::max_element(held.begin(), held.end()));
    std::printf("store open and restored  %8.1f ms, of which the store opening %.1f ms\n", median(total), median(open));
    std::printf("peak resident            %8.1f MB, %.1f MB after\n", median(peak), median(resident));
    return 0;
}
