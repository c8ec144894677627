#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <QJsonDocument>
#include <QString>

#include "AllocationCounter.h"
#include "SearchReply.h"
#include "json/TJSON.h"

// Every parser reads the same bytes in the same run: a 200-track search reply
// (about 0.8 MB), a 500-track one (about 2 MB), and texts nested a million
// levels deep. Throughput is reported in MB/s (10^6 bytes of UTF-8 input per
// second). Memory, per input byte: held_B_per_B is what the result holds once
// the parse has returned, peak_B_per_B the most held at once while it ran;
// both count only what was allocated during the parse, so neither counts the
// input itself.
namespace {

enum class Input { Search200, Search2MB, DeepLists, OpenLists, DeepObjects, EmptySlots, UniqueNames };

QByteArray repeated(const QByteArray &piece, qsizetype times)
{
    QByteArray text;
    text.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        text.append(piece);
    return text;
}

constexpr qsizetype NestingBytes = 5 * 1000 * 1000;

QByteArray makeInput(Input input)
{
    switch (input) {
    case Input::Search200: return SearchReply(200);
    case Input::Search2MB: return SearchReply(500);
    // Closed: a million lists around one number.
    case Input::DeepLists: return repeated("[", NestingBytes / 2) + '1' + repeated("]", NestingBytes / 2);
    // Never closed, so the parse fails at the end: all it holds is its peak.
    case Input::OpenLists: return repeated("[", NestingBytes);
    case Input::DeepObjects: return repeated(R"({"a":)", NestingBytes / 5) + '1' + repeated("}", NestingBytes / 5);
    // The smallest element: a node for every byte.
    case Input::EmptySlots: return '[' + repeated(",", NestingBytes) + ']';
    // One object of short distinct names without values, three letters each.
    case Input::UniqueNames: {
        QByteArray letters;
        for (char c = '!'; c <= '~'; ++c) {
            if (c != '"' && c != '\\')
                letters += c;
        }
        const qsizetype n = letters.size();
        QByteArray text = "{";
        text.reserve(NestingBytes + 16);
        for (qsizetype i = 0; text.size() < NestingBytes; ++i)
            text += '"' + letters.mid(i / n / n % n, 1) + letters.mid(i / n % n, 1) + letters.mid(i % n, 1) + "\":,";
        text += "\"\":0}";
        return text;
    }
    }
    throw std::logic_error("no such input");
}

const QByteArray &bytesOf(Input input)
{
    // Each made the first time it is asked for: a filtered run, as the
    // smoke test's, makes only its own.
    static std::optional<QByteArray> inputs[int(Input::UniqueNames) + 1];
    std::optional<QByteArray> &made = inputs[int(input)];
    if (!made)
        made = makeInput(input);
    return *made;
}

bool isDeep(Input input)
{
    return input != Input::Search200 && input != Input::Search2MB;
}

// A parse that fails gives no result; the deep texts that do not close are
// measured for what the attempt takes.
template<typename Parse>
auto attempt(Parse &parse, const QByteArray &bytes) -> decltype(parse(bytes))
{
    try {
        return parse(bytes);
    } catch (const std::exception &) {
        return {};
    }
}

template<typename Parse>
void run(benchmark::State &state, Input input, Parse parse)
{
    const QByteArray &bytes = bytesOf(input);
    {
        AllocationCounter::start();
        auto result = attempt(parse, bytes);
        const std::optional<std::size_t> held = AllocationCounter::held();
        benchmark::DoNotOptimize(result);
        AllocationCounter::stop();
        if (const std::optional<std::size_t> peak = AllocationCounter::peak()) {
            state.counters["held_B_per_B"] = double(*held) / double(bytes.size());
            state.counters["peak_B_per_B"] = double(*peak) / double(bytes.size());
        } else {
            state.SetLabel("memory not measured on this platform");
        }
    }
    for (auto _ : state) {
        auto result = attempt(parse, bytes);
        benchmark::DoNotOptimize(result);
    }
    state.counters["MB/s"] =
        benchmark::Counter(double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["input_kB"] = double(bytes.size()) / 1e3;
}

// A reply body as it comes, the tree sharing it.
void TJSON_ParseUtf8(benchmark::State &state, Input input)
{
    run(state, input, [](const QByteArray &bytes) { return TJSON::ParseUtf8(bytes); });
}

// The parse and a first read of every value, as the listing reads a page;
// each value is decoded then.
void TJSON_ParseUtf8_ReadAll(benchmark::State &state, Input input)
{
    run(state, input, [](const QByteArray &bytes) {
        std::unique_ptr<TJSON> root = TJSON::ParseUtf8(bytes);
        std::vector<const TJSON *> pending{root.get()};
        while (!pending.empty()) {
            const TJSON *node = pending.back();
            pending.pop_back();
            for (const TJSONItems::Entry &entry : node->Items())
                pending.push_back(entry.Value.get());
            for (const TJSON &element : node->ListItems())
                pending.push_back(&element);
            if (!node->IsObject() && !node->IsList())
                benchmark::DoNotOptimize(node->AsString());
        }
        return root;
    });
}

// Bytes that the tree cannot share, so it keeps a copy.
void TJSON_ParseUtf8_View(benchmark::State &state, Input input)
{
    run(state, input, [](const QByteArray &bytes) { return TJSON::ParseUtf8(QByteArrayView(bytes)); });
}

// Decoding the UTF-8 body into a QString, then parsing that.
void TJSON_Parse_FromUtf8(benchmark::State &state, Input input)
{
    run(state, input, [](const QByteArray &bytes) { return TJSON::Parse(QString::fromUtf8(bytes)); });
}

// The parser alone, on text already decoded, as the callers with a reply's
// text have it.
void TJSON_Parse_DecodedText(benchmark::State &state, Input input)
{
    const QString text = QString::fromUtf8(bytesOf(input));
    run(state, input, [&text](const QByteArray &) { return TJSON::Parse(text); });
}

// The DOM, strings copied into the document's pool, as a caller that drops
// the body keeps them. Deep texts need the iterative parser: the recursive
// default runs out of stack.
void RapidJSON_Document(benchmark::State &state, Input input)
{
    const bool iterative = isDeep(input);
    run(state, input, [iterative](const QByteArray &bytes) {
        auto document = std::make_unique<rapidjson::Document>();
        if (iterative)
            document->Parse<rapidjson::kParseIterativeFlag>(bytes.constData(), size_t(bytes.size()));
        else
            document->Parse(bytes.constData(), size_t(bytes.size()));
        if (document->HasParseError())
            throw std::runtime_error("not parsed");
        return document;
    });
}

void QJsonDocument_fromJson(benchmark::State &state, Input input)
{
    run(state, input, [](const QByteArray &bytes) { return QJsonDocument::fromJson(bytes); });
}

void nlohmann_json_parse(benchmark::State &state, Input input)
{
    run(state, input, [](const QByteArray &bytes) {
        return std::make_unique<nlohmann::json>(nlohmann::json::parse(bytes.cbegin(), bytes.cend()));
    });
}

} // namespace

#define REPLY_BENCHMARK(parser)                                                            \
    BENCHMARK_CAPTURE(parser, search200, Input::Search200)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(parser, search2MB, Input::Search2MB)->Unit(benchmark::kMillisecond)

#define DEEP_BENCHMARK(parser)                                                                            \
    BENCHMARK_CAPTURE(parser, deepLists, Input::DeepLists)->Unit(benchmark::kMillisecond)->Iterations(3); \
    BENCHMARK_CAPTURE(parser, openLists, Input::OpenLists)->Unit(benchmark::kMillisecond)->Iterations(3); \
    BENCHMARK_CAPTURE(parser, deepObjects, Input::DeepObjects)->Unit(benchmark::kMillisecond)->Iterations(3)

// Texts only this parser takes: RapidJSON refuses them at once.
#define TOLERATED_BENCHMARK(parser)                                                                         \
    BENCHMARK_CAPTURE(parser, emptySlots, Input::EmptySlots)->Unit(benchmark::kMillisecond)->Iterations(3); \
    BENCHMARK_CAPTURE(parser, uniqueNames, Input::UniqueNames)->Unit(benchmark::kMillisecond)->Iterations(3)

REPLY_BENCHMARK(TJSON_ParseUtf8);
REPLY_BENCHMARK(RapidJSON_Document);
REPLY_BENCHMARK(TJSON_ParseUtf8_ReadAll);
REPLY_BENCHMARK(TJSON_ParseUtf8_View);
REPLY_BENCHMARK(TJSON_Parse_FromUtf8);
REPLY_BENCHMARK(TJSON_Parse_DecodedText);
REPLY_BENCHMARK(QJsonDocument_fromJson);
REPLY_BENCHMARK(nlohmann_json_parse);
DEEP_BENCHMARK(TJSON_ParseUtf8);
DEEP_BENCHMARK(RapidJSON_Document);
TOLERATED_BENCHMARK(TJSON_ParseUtf8);

BENCHMARK_MAIN();
