#include "catalogue/TrackTags.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/TrackTagWriter.h"
#include "media/Mp4Remux.h"
#include "media/TagRoom.h"

#include "AacStream.h"
#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A smoke run (BenchSmoke.h) takes a hundredth of each.
int scaled(int full)
{
    return BenchSmoke() ? std::max(1, full / 100) : full;
}

int folderFiles()
{
    return scaled(10000);
}

int listedRows()
{
    return scaled(1000);
}

int addedRows()
{
    return scaled(300);
}

qint64 taggedFileSize()
{
    return scaled(100) * 1024LL * 1024;
}

// The fragments of ten seconds in the two-hour .m4a.
int mixFragments()
{
    return scaled(720);
}

// A download folder of 10,000 finished files, made once.
const QTemporaryDir &largeFolder()
{
    static const QTemporaryDir folder = [] {
        QTemporaryDir made;
        for (int i = 0; i < folderFiles(); ++i) {
            QFile file(QDir(made.path()).filePath(u"Track %1.mp3"_s.arg(i)));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot fill the bench's folder");
        }
        return made;
    }();
    return folder;
}

// A list of 1,000 rows whose names are taken like the folder's.
void fillList(DownloadListModel &downloads)
{
    for (int i = 0; i < listedRows(); ++i) {
        DownloadRow row;
        row.fileName = u"Listed %1.mp3"_s.arg(i);
        row.trackId = QString::number(100000 + i);
        downloads.append(row);
    }
}

// What "Add to Downloads" does for 300 selected results: one picker for the
// command. Half of the titles clash with files in the folder and are
// numbered.
void BM_AddRowsToALargeFolder(benchmark::State &state)
{
    const QString folder = largeFolder().path();
    for (auto _ : state) {
        state.PauseTiming();
        DownloadListModel downloads;
        fillList(downloads);
        state.ResumeTiming();
        FileNamePicker names(downloads, folder);
        for (int i = 0; i < addedRows(); ++i) {
            const QString trackId = QString::number(i);
            if (names.isQueued(trackId))
                continue;
            DownloadRow row;
            row.fileName = names.pick(i % 2 == 0 ? u"Track %1"_s.arg(i) : u"New %1"_s.arg(i), trackId);
            row.trackId = trackId;
            downloads.append(std::move(row));
        }
        benchmark::DoNotOptimize(downloads.rowCount());
    }
}
BENCHMARK(BM_AddRowsToALargeFolder)->Unit(benchmark::kMillisecond);

// The way it went before: one listing of the folder for every row. Thirty
// rows, a tenth of the command above.
void BM_NamesOneListingPerRow(benchmark::State &state)
{
    const QString folder = largeFolder().path();
    for (auto _ : state) {
        state.PauseTiming();
        DownloadListModel downloads;
        fillList(downloads);
        state.ResumeTiming();
        for (int i = 0; i < std::max(1, addedRows() / 10); ++i) {
            DownloadRow row;
            row.fileName = MakeFileName(downloads, u"Track %1"_s.arg(i), QString::number(i), folder);
            downloads.append(std::move(row));
        }
    }
}
BENCHMARK(BM_NamesOneListingPerRow)->Unit(benchmark::kMillisecond);

// A 100 MB MP3 work file, written once; with the room for the tags
// (Id3PaddingTag) first when asked.
QString largeWorkFile(const QTemporaryDir &folder, bool room)
{
    const QString path = folder.filePath(room ? u"long mix with room.mp3.part"_s : u"long mix.mp3.part"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || (room && file.write(Id3PaddingTag()) != ReservedTagBytes))
        qFatal("cannot write the bench's file");
    const QByteArray block(1024 * 1024, '\x55');
    for (qint64 written = 0; written < taggedFileSize(); written += block.size())
        file.write(block);
    return path;
}

TrackTags mixTags()
{
    TrackTags tags;
    tags.title = u"A long mix"_s;
    tags.artist = u"Someone"_s;
    tags.date = u"2024-03-01"_s;
    return tags;
}

CoverPicture mixCover()
{
    CoverPicture cover;
    cover.bytes = QByteArray("\xFF\xD8\xFF") + QByteArray(200 * 1024, '\x11');
    cover.mimeType = u"image/jpeg"_s;
    return cover;
}

// The tagged copy of a 100 MB file with a cover, as the queue's worker
// thread writes it: the window's thread only renames the copy afterwards.
void BM_TagWrite100MB(benchmark::State &state)
{
    const QTemporaryDir folder;
    const QString path = largeWorkFile(folder, false);
    const TrackTags tags = mixTags();
    const CoverPicture cover = mixCover();
    const QString copy = path + u".tag"_s;
    for (auto _ : state) {
        QString failure;
        if (!WriteTaggedCopy(path, copy, tags, cover, &failure))
            state.SkipWithError(failure.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * taggedFileSize());
}
BENCHMARK(BM_TagWrite100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same tags written into the room a new work file keeps: the audio is
// neither read nor written.
void BM_TagWriteInPlace100MB(benchmark::State &state)
{
    const QTemporaryDir folder;
    const QString path = largeWorkFile(folder, true);
    const TrackTags tags = mixTags();
    const CoverPicture cover = mixCover();
    for (auto _ : state) {
        QString failure;
        if (!WriteTagsInPlace(path, AudioContainer::Mp3, tags, cover, &failure))
            state.SkipWithError(failure.toStdString().c_str());
    }
    if (QFile(path).size() != ReservedTagBytes + taggedFileSize())
        state.SkipWithError("the tags did not fit in the room");
}
BENCHMARK(BM_TagWriteInPlace100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// A two-hour .m4a (about 140 MB) remuxed with its room, then tagged in place
// again and again: TagLib reads the movie (the index of 310,000 frames),
// the items go into the room.
void BM_Mp4TagWriteInPlaceTwoHours(benchmark::State &state)
{
    const QTemporaryDir folder;
    QString problem;
    const AacStream piece = MakeAacStream({{440, 10}}, 160000, 100000, 2, &problem);
    if (!piece.isValid())
        qFatal("no AAC: %s", qPrintable(problem));
    const QString fragmented = folder.filePath(u"mix.part"_s);
    const QString path = folder.filePath(u"mix.m4a"_s);
    {
        QFile file(fragmented);
        if (!file.open(QIODevice::WriteOnly) || file.write(RepeatFirstFragment(piece, mixFragments()).whole()) <= 0)
            qFatal("cannot write the bench's file");
    }
    if (!RemuxToPlainMp4(fragmented, path, &problem))
        qFatal("no remux: %s", qPrintable(problem));
    const qint64 size = QFile(path).size();
    const TrackTags tags = mixTags();
    const CoverPicture cover = mixCover();
    for (auto _ : state) {
        QString failure;
        if (!WriteTagsInPlace(path, AudioContainer::Mp4, tags, cover, &failure))
            state.SkipWithError(failure.toStdString().c_str());
    }
    if (QFile(path).size() != size)
        state.SkipWithError("the tags did not fit in the room");
}
BENCHMARK(BM_Mp4TagWriteInPlaceTwoHours)->Unit(benchmark::kMillisecond)->Iterations(5);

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
