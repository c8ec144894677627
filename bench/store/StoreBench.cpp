// The download store at the sizes of a long-used program: a list of 10,000
// rows and an archive of 100,000 finished tracks, in a real file.

#include "BenchMeasures.h"
#include "BenchSmoke.h"
#include "StoreBenchRows.h"
#include "store/DownloadKeeper.h"
#include "store/DownloadStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A smoke run (BenchSmoke.h) takes a hundredth of each.
int scaled(int full)
{
    return BenchSmoke() ? full / 100 : full;
}

int listRows()
{
    return scaled(10'000);
}

int archivedTracks()
{
    return scaled(100'000);
}

int results()
{
    return scaled(500);
}

int longListRows()
{
    return scaled(100'000);
}

// One store of the full size for every benchmark, made once.
const QString &fullStore()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QString file = dir.filePath(u"downloads.sqlite"_s);
        DownloadStore store(file);
        store.open();
        DownloadStore::Transaction transaction(store);
        for (int i = 0; i < listRows(); ++i)
            store.insertRow(StoreBenchRow(i, DownloadState::Waiting), i + 1);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < archivedTracks(); ++i)
            store.archive(StoreBenchArchivedId(i), u"Archived Track "_s + QString::number(i) + u".mp3"_s, now);
        transaction.commit();
        return file;
    }();
    return path;
}

// A list of 100,000 rows, without the archive.
const QString &longStore()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QString file = dir.filePath(u"downloads.sqlite"_s);
        DownloadStore store(file);
        store.open();
        DownloadStore::Transaction transaction(store);
        for (int i = 0; i < longListRows(); ++i)
            store.insertRow(StoreBenchRow(i, DownloadState::Waiting), i + 1);
        transaction.commit();
        return file;
    }();
    return path;
}

// A copy of the full store, so that writes do not change what the next
// benchmark starts from.
QString copyOfFullStore(QTemporaryDir &dir)
{
    QString copy = dir.filePath(u"downloads.sqlite"_s);
    QFile::copy(fullStore(), copy);
    return copy;
}

// The whole list back: the restore gives the first part at once and the
// rest a part per turn of the event loop.
void restoreWhole(DownloadKeeper &keeper)
{
    keeper.restore();
    while (keeper.isRestoring())
        QCoreApplication::processEvents();
}

// A start: the store opened (archive read into memory) and the list
// restored into the model.
void BM_StartWithFullStore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = copyOfFullStore(dir);
    long grown = 0;
    for (auto _ : state) {
        const long before = StatusKilobytes();
        auto store = std::make_unique<DownloadStore>(path);
        store->open();
        auto downloads = std::make_unique<DownloadListModel>();
        auto keeper = std::make_unique<DownloadKeeper>(*downloads, *store);
        restoreWhole(*keeper);
        state.PauseTiming();
        grown = StatusKilobytes() - before;
        keeper.reset();
        downloads.reset();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = listRows();
    state.counters["archived"] = archivedTracks();
    state.counters["rss_growth_MB"] = static_cast<double>(grown) / 1024.0;
}
BENCHMARK(BM_StartWithFullStore)->Unit(benchmark::kMillisecond)->Iterations(5);

// The store's part of a start: the file checked, and the archive's ids
// read into memory.
void BM_OpenFullStore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = copyOfFullStore(dir);
    for (auto _ : state) {
        auto store = std::make_unique<DownloadStore>(path);
        benchmark::DoNotOptimize(store->open());
        // Closing checkpoints the log: that is the end of a run, not a start.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMillisecond)->Iterations(5);

// Marking a page of 500 results: half of them are in the archive.
void BM_Mark500Results(benchmark::State &state)
{
    DownloadStore store(fullStore());
    store.open();
    QStringList ids;
    for (int i = 0; i < results(); ++i)
        ids << (i % 2 == 0 ? StoreBenchArchivedId(i * 37) : QString::number(3'000'000'000LL + i));
    for (auto _ : state) {
        int marked = 0;
        for (const QString &id : ids)
            marked += store.contains(id) ? 1 : 0;
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_Mark500Results)->Unit(benchmark::kMicrosecond);

// The file names of the marked results, for their tooltips.
void BM_FileNamesOf250Marked(benchmark::State &state)
{
    DownloadStore store(fullStore());
    store.open();
    for (auto _ : state)
        for (int i = 0; i < results() / 2; ++i)
            benchmark::DoNotOptimize(store.archivedFileName(StoreBenchArchivedId(i * 37)));
}
BENCHMARK(BM_FileNamesOf250Marked)->Unit(benchmark::kMicrosecond);

class KeptList
{
public:
    KeptList()
        : m_store(copyOfFullStore(m_dir))
    {
        m_store.open();
        m_keeper = std::make_unique<DownloadKeeper>(m_downloads, m_store);
        restoreWhole(*m_keeper);
    }
    DownloadListModel &downloads() { return m_downloads; }
    DownloadKeeper &keeper() { return *m_keeper; }

private:
    QTemporaryDir m_dir;
    DownloadStore m_store;
    DownloadListModel m_downloads;
    std::unique_ptr<DownloadKeeper> m_keeper;
};

// One work event of a running transfer: the row's size and progress
// change, and the keeper notes them for its next write.
void BM_ProgressEvent(benchmark::State &state)
{
    KeptList list;
    const int row = 3 * 100;
    list.downloads().setState(row, DownloadState::Downloading);
    int percent = 0;
    for (auto _ : state) {
        percent = (percent + 1) % 100;
        list.downloads().setProgress(row, percent);
    }
}
BENCHMARK(BM_ProgressEvent)->Unit(benchmark::kMicrosecond);

// The keeper's write of the progress noted, once a second while a transfer
// runs, in a list of 10,000 rows.
void BM_ProgressWrite(benchmark::State &state)
{
    KeptList list;
    const int row = 3 * 100;
    list.downloads().setState(row, DownloadState::Downloading);
    int percent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        percent = (percent + 1) % 100;
        list.downloads().setProgress(row, percent);
        state.ResumeTiming();
        list.keeper().writeProgress();
    }
}
BENCHMARK(BM_ProgressWrite)->Unit(benchmark::kMicrosecond);

// One second of a fast transfer's bookkeeping in a list of 10,000 rows: a
// thousand work events that each change the row's size and progress (a
// body without a Content-Length does so at every event), and the keeper's
// one write of them. Its share of a core is its CPU time per second.
void BM_TransferSecond(benchmark::State &state)
{
    KeptList list;
    const int row = 3 * 100;
    list.downloads().setState(row, DownloadState::Downloading);
    qint64 bytes = 0;
    for (auto _ : state) {
        for (int event = 0; event < 1000; ++event) {
            bytes += 16 * 1024;
            list.downloads().setSize(row, bytes);
            list.downloads().setProgress(row, static_cast<int>(bytes / (1024 * 1024) % 100));
        }
        list.keeper().writeProgress();
    }
    // CPU seconds per simulated second, in percent: 1 / (0.01 × iterations
    // per CPU second).
    state.counters["core_share_percent"] =
        benchmark::Counter(0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransferSecond)->Unit(benchmark::kMillisecond);

// What the close writes: every row compared with what the store has.
void BM_FlushAtClose(benchmark::State &state)
{
    KeptList list;
    for (auto _ : state)
        list.keeper().flush();
}
BENCHMARK(BM_FlushAtClose)->Unit(benchmark::kMicrosecond);

// A change of state, written at once in its own transaction.
void BM_StateChange(benchmark::State &state)
{
    KeptList list;
    const int row = 3 * 200;
    bool paused = false;
    for (auto _ : state) {
        paused = !paused;
        list.downloads().setState(row, paused ? DownloadState::Paused : DownloadState::Waiting);
    }
}
BENCHMARK(BM_StateChange)->Unit(benchmark::kMicrosecond);

// "Add to Downloads" of 500 results to a list of 10,000 rows: the keeper's
// share (one transaction per row added).
void BM_Add500Rows(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<KeptList>();
        state.ResumeTiming();
        for (int i = 0; i < results(); ++i)
            list->downloads().append(StoreBenchRow(listRows() + i, DownloadState::Waiting));
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Add500Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// A start over a list of 100,000 rows: the store opened and the whole list
// back in the model.
void BM_Restore100kRows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"downloads.sqlite"_s);
    QFile::copy(longStore(), path);
    for (auto _ : state) {
        auto store = std::make_unique<DownloadStore>(path);
        store->open();
        auto downloads = std::make_unique<DownloadListModel>();
        auto keeper = std::make_unique<DownloadKeeper>(*downloads, *store);
        restoreWhole(*keeper);
        benchmark::DoNotOptimize(downloads->rowCount());
        state.PauseTiming();
        keeper.reset();
        downloads.reset();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = longListRows();
}
BENCHMARK(BM_Restore100kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Add to Downloads" of 500 results to a kept list of 100,000 rows, in one
// insertion as the window makes it: the list's and the keeper's share.
void BM_AppendAll500To100k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"downloads.sqlite"_s);
    QFile::copy(longStore(), path);
    DownloadStore store(path);
    store.open();
    DownloadListModel downloads;
    DownloadKeeper keeper(downloads, store);
    restoreWhole(keeper);
    int serial = longListRows();
    for (auto _ : state) {
        std::vector<DownloadRow> rows;
        rows.reserve(results());
        for (int i = 0; i < results(); ++i)
            rows.push_back(StoreBenchRow(serial++ * 3, DownloadState::Waiting));
        downloads.appendAll(std::move(rows));
    }
    state.counters["rows_at_end"] = downloads.rowCount();
}
BENCHMARK(BM_AppendAll500To100k)->Unit(benchmark::kMillisecond)->Iterations(10);

// The list's share alone, without a store.
void BM_ModelAppendAll500To100k(benchmark::State &state)
{
    DownloadListModel downloads;
    std::vector<DownloadRow> start;
    for (int i = 0; i < longListRows(); ++i)
        start.push_back(StoreBenchRow(i, DownloadState::Waiting));
    downloads.appendAll(std::move(start));
    int serial = longListRows();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DownloadRow> rows;
        rows.reserve(results());
        for (int i = 0; i < results(); ++i)
            rows.push_back(StoreBenchRow(serial++ * 3, DownloadState::Waiting));
        state.ResumeTiming();
        downloads.appendAll(std::move(rows));
    }
}
BENCHMARK(BM_ModelAppendAll500To100k)->Unit(benchmark::kMillisecond)->Iterations(10);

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
