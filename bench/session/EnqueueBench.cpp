// "Add to Downloads" as the window gives it, without the window: 500 results
// enqueued through Session::enqueue into a kept list of 100,000 rows, and of
// a million. The whole path is measured: the file name picker over the list
// and a download folder of 1,000 files, the list's one insertion and the
// keeper's transaction in a real SQLite file; the results themselves are
// made outside the timing. Nothing goes to the network:
// the session's hosts are a closed port on 127.0.0.1, and the event loop does
// not turn while the adds are timed, so that the queue starts no pass.
//
// "--smoke": a list of 1,000 rows and adds of 50, to check that the
// benchmark runs; it measures nothing.

#include "BenchSmoke.h"
#include "StoreBenchRows.h"
#include "catalogue/Track.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "store/DownloadKeeper.h"
#include "store/DownloadStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

int addedRows()
{
    return BenchSmoke() ? 50 : 500;
}

int folderFiles()
{
    return BenchSmoke() ? 100 : 1'000;
}

// The kept list's rows, none of them waiting, in a store made once per size.
const QString &storeOf(int rows)
{
    static QTemporaryDir dir;
    static QMap<int, QString> made;
    if (const auto found = made.constFind(rows); found != made.cend())
        return *found;
    const QString path = dir.filePath(u"downloads-%1.sqlite"_s.arg(rows));
    DownloadStore store(path);
    store.open();
    DownloadStore::Transaction transaction(store);
    for (int i = 0; i < rows; ++i)
        store.insertRow(StoreBenchRow(i, DownloadState::Paused), i + 1);
    transaction.commit();
    return *made.insert(rows, path);
}

// A download folder that has been used: the files of the list's latest
// finished rows.
void fillFolder(const QString &folder, int listRows)
{
    for (int i = std::max(0, listRows - folderFiles()); i < listRows; ++i) {
        QFile file(QDir(folder).filePath(StoreBenchRow(i, DownloadState::Finished).fileName));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot fill the bench's folder");
    }
}

// Results as a search lists them; one in ten has the title of one of the
// list's latest rows, whose file is in the folder too, so that its name is
// numbered (once: the list's own numbers never follow a name there).
QList<Track> results(int first, int count, int listRows)
{
    QList<Track> tracks;
    for (int i = first; i < first + count; ++i) {
        Track track;
        track.id = QString::number(3'000'000'000LL + i);
        track.title = i % 10 == 0
            ? u"Some Artist - A Track Title Of Usual Length "_s + QString::number(listRows - 1 - i / 10 % folderFiles())
            : u"A Result Of A Search "_s + QString::number(i);
        track.user = u"Some Artist"_s;
        track.durationMs = 215'000;
        track.stream.offers = {
            {u"https://127.0.0.1:9/media/"_s + track.id + u"/stream/progressive"_s, StreamKind::ProgressiveMp3}};
        tracks << track;
    }
    return tracks;
}

void BM_Enqueue(benchmark::State &state)
{
    const int listRows = BenchSmoke() ? 1'000 : static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"downloads.sqlite"_s);
    QFile::copy(storeOf(listRows), path);
    const QString folder = dir.filePath(u"Music"_s);
    QDir().mkpath(folder);
    fillFolder(folder, listRows);
    Session session(ServiceAddresses::singleHost(u"127.0.0.1:9"_s, {}));
    session.preferences().setDownloadFolder(WithTrailingDelimiter(folder));
    session.keepDownloads(path);
    while (session.keeper()->isRestoring())
        QCoreApplication::processEvents();
    if (session.downloads().rowCount() != listRows)
        state.SkipWithError("the list did not come back whole");
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Track> tracks = results(serial, addedRows(), listRows);
        state.ResumeTiming();
        serial += addedRows();
        const Session::Enqueued enqueued = session.enqueue(tracks, Session::EnqueueMode::New);
        if (enqueued.rows.size() != addedRows())
            state.SkipWithError("results were left out");
    }
    state.counters["rows_at_end"] = session.downloads().rowCount();
}
BENCHMARK(BM_Enqueue)->ArgName("rows")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    TakeBenchSmoke(argc, argv);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
