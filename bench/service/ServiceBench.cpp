/*
 * Benchmarks HTTP downloads from a local CatalogueServer: HttpChannel beside the curl program,
 * plain and over TLS, and HttpChannel under a Throttle at three rates. The comparison benchmarks
 * time each transfer themselves, check the saved size and pass the figures to record(), which
 * keeps the best rate in bestThroughput under names such as "channel/tls". main() reads that map
 * after the run, so the names built in both places have to match. The throttle benchmark bypasses
 * the map and reports its own counters.
 */
#include "BenchSmoke.h"
#include "CatalogueServer.h"
#include "service/HttpChannel.h"
#include "service/HttpReply.h"
#include "service/ServiceRequests.h"
#include "service/Throttle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A smoke run (BenchSmoke.h) fetches a megabyte, and throttles for a
// quarter of a second.
qint64 bodySize()
{
    return (BenchSmoke() ? 1LL : 256LL) * 1024 * 1024;
}

double throttledSeconds()
{
    return BenchSmoke() ? 0.25 : 10;
}

// Best throughput of each way of downloading, in bytes per second, for the
// ratio printed after the run.
std::map<std::string, double> bestThroughput;

// Both servers are built on the first call, whichever one is asked for, and are then shared by
// later benchmarks. A first call inside a timed stretch would add their start-up to the
// measurement.
CatalogueServer &server(bool tls)
{
    static CatalogueServer plain(CatalogueServer::Transport::Plain);
    static CatalogueServer secure(CatalogueServer::Transport::Tls);
    return tls ? secure : plain;
}

// CPU time of the calling thread, which is the one that runs the channel:
// the local server's threads are not the channel's cost.
double threadCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME &time) {
        // The cast comes before the shift because a 32-bit value can't be shifted by 32. A high
        // half of 1 and a low half of 0 give 4,294,967,296 ticks.
        return (static_cast<quint64>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts steps of 100 ns, ten million to a second: 25,000,000 ticks are 2.5 s.
    return (ticks(kernel) + ticks(user)) / 1e7;
#else
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
#endif
}

// Runs the request on the event loop, as the window does.
bool download(HttpChannel &channel, const QString &address, QIODevice &destination)
{
    // The signal is connected after get() returns, so it has to come from the event loop. One
    // emitted inside get() would be missed, and exec() would keep waiting.
    const std::unique_ptr<HttpReply> reply = channel.get(address, destination);
    QEventLoop loop;
    QObject::connect(reply.get(), &HttpReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return !reply->error();
}

// The time set here is the one reported, as the runs use manual time. The counter is overwritten
// on each call with the best rate so far under this name, not this iteration's rate.
void record(benchmark::State &state, const std::string &name, qint64 bytes, double seconds)
{
    state.SetIterationTime(seconds);
    const double rate = bytes / seconds;
    double &best = bestThroughput[name];
    best = std::max(best, rate);
    state.counters["MB/s"] = benchmark::Counter(best / 1e6);
}

void BM_ChannelDownload(benchmark::State &state)
{
    const bool tls = state.range(0) != 0;
    CatalogueServer &source = server(tls);
    QTemporaryDir folder;
    HttpChannel httpDownload(JsonAccept);
    httpDownload.addCaFile(source.caFile());
    for (auto _ : state) {
        QFile file(folder.filePath(u"channel.mp3"_s));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QElapsedTimer timer;
        timer.start();
        const bool done = download(httpDownload, source.url(u"/bytes/%1"_s.arg(bodySize())), file);
        // Closing before the clock is read counts the flush of buffered data in the time, and lets
        // the size check see the whole file.
        file.close();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!done || file.size() != bodySize())
            state.SkipWithError("short download");
        record(state, std::string("channel") + (tls ? "/tls" : "/plain"), bodySize(), seconds);
    }
    state.SetBytesProcessed(state.iterations() * bodySize());
}

void BM_CurlCommandLine(benchmark::State &state)
{
    const bool tls = state.range(0) != 0;
    CatalogueServer &source = server(tls);
    QTemporaryDir folder;
    for (auto _ : state) {
        const QString target = folder.filePath(u"curl.mp3"_s);
        // No shell is involved, so the asterisk reaches curl as it is and turns off proxies for
        // every host.
        QStringList arguments{u"-s"_s, u"--noproxy"_s, u"*"_s, u"-o"_s, target};
        if (tls)
            arguments << u"--cacert"_s << source.caFile();
        arguments << source.url(u"/bytes/%1"_s.arg(bodySize()));
        QElapsedTimer timer;
        timer.start();
        // The time includes starting the curl process. A program that can't be started gives a
        // negative code, which the check below also catches.
        const int exitCode = QProcess::execute(u"curl"_s, arguments);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (exitCode != 0 || QFile(target).size() != bodySize())
            state.SkipWithError("curl failed");
        record(state, std::string("curl") + (tls ? "/tls" : "/plain"), bodySize(), seconds);
    }
    state.SetBytesProcessed(state.iterations() * bodySize());
}

// The achieved rate over a transfer of about ten seconds, and the share of
// one core that the channel's thread spends meanwhile: a throttled transfer
// must wait on the event loop, never spin.
void BM_ThrottleRate(benchmark::State &state)
{
    static constexpr quint32 StepMultiplier[] = {1, 2, 5};
    const quint32 rate = StepMultiplier[state.range(0)] * 1048576u;
    // Bits become bytes: step 0 for ten seconds is 10 * 1,048,576 / 8 = 1,310,720 bytes, and step
    // 2 is five times that.
    const auto size = static_cast<qint64>(throttledSeconds() * rate / 8);
    Throttle throttle;
    throttle.setBitsPerSecond(rate);
    HttpChannel httpDownload(JsonAccept);
    httpDownload.setIntercept(&throttle);
    QTemporaryDir folder;
    double achieved = 0;
    double cpuShare = 0;
    for (auto _ : state) {
        QFile file(folder.filePath(u"throttled.mp3"_s));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuSeconds();
        const bool done = download(httpDownload, server(false).url(u"/bytes/%1"_s.arg(size)), file);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!done || file.size() != size)
            state.SkipWithError("throttled download failed");
        state.SetIterationTime(seconds);
        achieved = size * 8 / seconds;
        // One thread's CPU time over wall time: 0.05 s spent in a 10 s transfer gives 0.5 %.
        cpuShare = (threadCpuSeconds() - cpuBefore) * 100.0 / seconds;
    }
    state.counters["target_bit/s"] = rate;
    state.counters["achieved_bit/s"] = achieved;
    state.counters["deviation_%"] = (achieved - rate) * 100.0 / rate;
    state.counters["cpu_%"] = cpuShare;
}

// The channel and curl run the same transfers: plain and over TLS.
void TransferRuns(benchmark::internal::Benchmark *runs)
{
    // Five fixed iterations for each transport; the argument 0 selects plain and 1 selects TLS.
    runs->Arg(0)->Arg(1)->ArgName("tls")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_ChannelDownload)->Apply(TransferRuns);
BENCHMARK(BM_CurlCommandLine)->Apply(TransferRuns);
BENCHMARK(BM_ThrottleRate)
    ->DenseRange(0, 2)
    ->ArgName("step")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    TakeBenchSmoke(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The channel's requests run on the event loop.
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *transport : {"plain", "tls"}) {
        // A name that was not run, for instance because of a filter, is inserted here as 0, and
        // its line is then left out.
        const double channel = bestThroughput[std::string("channel/") + transport];
        const double curl = bestThroughput[std::string("curl/") + transport];
        if (channel > 0 && curl > 0) {
            // The size is shifted into units of 1,048,576 bytes, so a full run prints 256, while
            // the rates are in millions of bytes.
            std::printf("%-5s %lld MB: channel %.0f MB/s, curl -o %.0f MB/s, ratio %.2f\n", transport,
                        static_cast<long long>(bodySize() >> 20), channel / 1e6, curl / 1e6, channel / curl);
        }
    }
    return 0;
}
