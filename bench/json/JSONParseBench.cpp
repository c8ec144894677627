#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QString>

#include "AllocationCounter.h"
#include "SearchReply.h"
#include "json/TJSON.h"

// All parsers read the same bytes: a 200-track search reply. Throughput is
// reported in MB/s (10^6 bytes of UTF-8 input per second); memory as the
// peak of bytes held while one parse runs and its result is alive, per
// input byte.
namespace {

const QByteArray &reply()
{
    static const QByteArray bytes = SearchReply(200);
    return bytes;
}

template<typename Parse>
void run(benchmark::State &state, Parse parse)
{
    const QByteArray &bytes = reply();
    {
        AllocationCounter::start();
        auto result = parse(bytes);
        benchmark::DoNotOptimize(result);
        AllocationCounter::stop();
        if (const std::optional<std::size_t> peak = AllocationCounter::peak())
            state.counters["peak_B_per_B"] = double(*peak) / double(bytes.size());
        else
            state.SetLabel("peak memory not measured on this platform");
    }
    for (auto _ : state) {
        auto result = parse(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.counters["MB/s"] =
        benchmark::Counter(double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_kB"] = double(bytes.size()) / 1e3;
}

// A reply body read as it comes, without decoding it whole first.
void TJSON_ParseUtf8(benchmark::State &state)
{
    run(state, [](const QByteArray &bytes) { return TJSON::ParseUtf8(bytes); });
}

// Decoding the UTF-8 body into a QString, then parsing that.
void TJSON_Parse_FromUtf8(benchmark::State &state)
{
    run(state, [](const QByteArray &bytes) { return TJSON::Parse(QString::fromUtf8(bytes)); });
}

// The parser alone, on text already decoded.
void TJSON_Parse_DecodedText(benchmark::State &state)
{
    const QString text = QString::fromUtf8(reply());
    run(state, [&text](const QByteArray &) { return TJSON::Parse(text); });
}

void QJsonDocument_fromJson(benchmark::State &state)
{
    run(state, [](const QByteArray &bytes) { return QJsonDocument::fromJson(bytes); });
}

void nlohmann_json_parse(benchmark::State &state)
{
    run(state, [](const QByteArray &bytes) { return nlohmann::json::parse(bytes.cbegin(), bytes.cend()); });
}

} // namespace

BENCHMARK(TJSON_ParseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(TJSON_Parse_FromUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(TJSON_Parse_DecodedText)->Unit(benchmark::kMillisecond);
BENCHMARK(QJsonDocument_fromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmann_json_parse)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
