#pragma once

#include <QString>

#include "downloads/DownloadListModel.h"

// The rows of a long-used program's store, for the benchmarks of the store
// and of the window over it: names, addresses and tags of the usual length.
// Every third row is unfinished, in the state given.
inline DownloadRow StoreBenchRow(int n, DownloadState unfinished)
{
    using namespace Qt::StringLiterals;
    const QString s = QString::number(n);
    DownloadRow row;
    row.fileName = u"Some Artist - A Track Title Of Usual Length "_s + s + u".mp3"_s;
    row.state = n % 3 == 0 ? unfinished : DownloadState::Finished;
    row.size = 7'340'032 + n;
    row.progress = row.state == DownloadState::Finished ? 100 : 0;
    row.trackId = QString::number(1'000'000'000 + n);
    row.transcodingAddress = u"https://api-v2.example.com/media/soundcloud:tracks:"_s + row.trackId
        + u"/0b0e2b4e-6f3c-4d2a-9a53-2c8f1d0c9e11/stream/progressive"_s;
    row.tags.title = u"A Track Title Of Usual Length "_s + s;
    row.tags.artist = u"Some Artist"_s;
    row.tags.album = u"An Album"_s;
    row.tags.genre = u"Electronic"_s;
    row.tags.date = u"2024-05-17"_s;
    row.tags.webAddress = u"https://example.com/some-artist/a-track-title-"_s + s;
    row.tags.artworkAddress = u"https://i1.example.com/artworks-000123456789-abcdef-t500x500.jpg"_s;
    row.tags.listedArtworkAddress = u"https://i1.example.com/artworks-000123456789-abcdef-large.jpg"_s;
    if (row.state == DownloadState::Finished)
        row.finishedFile = u"/home/user/Music/"_s + row.fileName;
    return row;
}

// Archived tracks' ids, apart from the rows'.
inline QString StoreBenchArchivedId(int n)
{
    return QString::number(2'000'000'000LL + n);
}
