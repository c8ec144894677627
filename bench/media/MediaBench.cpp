// The AAC streams made files, on real files in a temporary folder, each
// beside what it is measured against:
//   a two-hour mix at 160 kbit/s remuxed into a plain .m4a, beside a plain
//   copy of the same bytes;
//   a four-minute track converted to MP3, beside decoding its AAC alone.
// CPU is the process's, wall time beside it.

#include "media/AacFrameDecoder.h"
#include "media/Mp3Conversion.h"
#include "media/Mp4FileIndex.h"
#include "media/Mp4Remux.h"

#include "AacStream.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int TenSecondPieces = 10;

// A smoke run (BenchSmoke.h) makes its streams of pieces of a second.
int pieceSeconds()
{
    return BenchSmoke() ? 1 : TenSecondPieces;
}

// The pieces in a stream of that many seconds, at least two.
int piecesOf(int seconds)
{
    return BenchSmoke() ? 2 : seconds / pieceSeconds();
}

QTemporaryDir &folder()
{
    static QTemporaryDir made;
    return made;
}

// Ten seconds of noise, which keeps an encoder as busy as music does,
// repeated into a stream of that many pieces, written once.
QString streamFile(const QString &name, int pieces)
{
    const QString path = folder().filePath(name);
    if (QFile::exists(path))
        return path;
    QString problem;
    const AacStream piece = MakeAacStream({{0, pieceSeconds()}}, 160000, 10000LL * pieceSeconds(), 2, &problem);
    if (!piece.isValid())
        qFatal("no AAC: %s", qPrintable(problem));
    const AacStream stream = RepeatFirstFragment(piece, pieces);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(stream.whole()) != stream.whole().size())
        qFatal("cannot write the bench's stream");
    return path;
}

QString twoHourMix()
{
    return streamFile(u"mix.m4a.part"_s, piecesOf(2 * 3600));
}

QString fourMinutes()
{
    return streamFile(u"track.m4a.part"_s, piecesOf(4 * 60));
}

void BM_RemuxTwoHourMix(benchmark::State &state)
{
    const QString input = twoHourMix();
    const QString output = folder().filePath(u"mix.m4a"_s);
    for (auto _ : state) {
        QString failure;
        if (!RemuxToPlainMp4(input, output, &failure))
            state.SkipWithError(failure.toStdString().c_str());
    }
    state.SetBytesProcessed(state.iterations() * QFile(input).size());
}
BENCHMARK(BM_RemuxTwoHourMix)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

// The reference: the same bytes copied in the same blocks, with nothing read
// of them.
void BM_CopyTwoHourMix(benchmark::State &state)
{
    const QString input = twoHourMix();
    const QString output = folder().filePath(u"mix copy"_s);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (auto _ : state) {
        QFile in(input);
        QFile out(output);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            state.SkipWithError("cannot open");
        for (qint64 read = 0; (read = in.read(block.data(), block.size())) > 0;)
            out.write(block.constData(), read);
    }
    state.SetBytesProcessed(state.iterations() * QFile(input).size());
}
BENCHMARK(BM_CopyTwoHourMix)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

void BM_ConvertFourMinutesToMp3(benchmark::State &state)
{
    const QString input = fourMinutes();
    const QString output = folder().filePath(u"track.mp3"_s);
    for (auto _ : state) {
        QString failure;
        if (!ConvertToMp3(input, output, &failure))
            state.SkipWithError(failure.toStdString().c_str());
    }
}
BENCHMARK(BM_ConvertFourMinutesToMp3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The reference: the decoding half of the conversion alone.
void BM_DecodeFourMinutes(benchmark::State &state)
{
    const QString input = fourMinutes();
    for (auto _ : state) {
        QFile file(input);
        Mp4FileIndex index;
        AacFrameDecoder decoder;
        QString failure;
        if (!file.open(QIODevice::ReadOnly) || !index.read(file, &failure)
            || !decoder.open(index.track().audioSpecificConfig, &failure))
            state.SkipWithError(failure.toStdString().c_str());
        for (const Mp4Sample &sample : index.samples()) {
            file.seek(sample.offset);
            decoder.decode(file.read(sample.size), &failure);
            benchmark::DoNotOptimize(decoder.samples());
        }
    }
}
BENCHMARK(BM_DecodeFourMinutes)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    TakeBenchSmoke(argc, argv);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
