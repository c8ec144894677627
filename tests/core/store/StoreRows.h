#pragma once

#include "downloads/DownloadListModel.h"

#include <QString>

#include <ostream>

using namespace Qt::StringLiterals;

// Rows for the store's tests: every member set, and set apart from every
// other row's, so that a column written into the wrong field shows.
inline DownloadRow FullRow(int n, DownloadState state = DownloadState::Paused)
{
    const QString s = QString::number(n);
    DownloadRow row;
    row.fileName = u"Ünïcødé – Track "_s + s + u".mp3"_s;
    row.state = state;
    row.size = 5'000'000'000LL + n;
    row.progress = 40 + n % 50;
    row.trackId = u"10"_s + s;
    row.transcodingAddress = u"https://api.example/media/"_s + s + u"/stream/progressive"_s;
    row.streamKind = n % 2 == 1 ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3;
    row.durationMs = 180'000 + n;
    row.tags.title = u"Title "_s + s;
    row.tags.artist = u"Artist "_s + s;
    row.tags.album = u"Album "_s + s;
    row.tags.genre = u"Genre "_s + s;
    row.tags.date = u"2024-01-"_s + QString::number(10 + n % 20);
    row.tags.webAddress = u"https://example/track-"_s + s;
    row.tags.artworkAddress = u"https://img.example/"_s + s + u"-t500x500.jpg"_s;
    row.tags.listedArtworkAddress = u"https://img.example/"_s + s + u"-large.jpg"_s;
    row.tags.trackNumber = 1 + n;
    row.tags.trackCount = 200 + n;
    row.failure = u"Failure "_s + s;
    row.workFile = u"/music/Track "_s + s + u".mp3.part"_s;
    row.segmentsDone = 3 + n;
    row.segmentBytes = 300'000LL * (3 + n);
    row.finishedFile = u"/music/Earlier "_s + s + u".mp3"_s;
    row.validator = "\"etag-" + s.toUtf8() + "\"";
    row.announcedSize = 4'000'000'000LL + n;
    row.bodyWhole = n % 2 == 1;
    return row;
}

inline void PrintTo(const DownloadRow &row, std::ostream *os)
{
    *os << "{" << row.fileName.toStdString() << ", state " << static_cast<int>(row.state) << ", size " << row.size
        << ", " << row.progress << " %, id " << row.trackId.toStdString() << ", failure \"" << row.failure.toStdString()
        << "\", work \"" << row.workFile.toStdString() << "\" (" << row.segmentsDone << "), finished \""
        << row.finishedFile.toStdString() << "\", title \"" << row.tags.title.toStdString() << "\"}";
}

// What the writer program does to the rows it adds, and how a row of its
// list must look whatever moment it was killed at: every member of one row
// was written in one transaction, so they agree with its number.
inline DownloadRow WriterRow(int serial)
{
    const QString s = QString::number(serial);
    DownloadRow row;
    row.fileName = u"Track "_s + s + u".mp3"_s;
    row.trackId = u"t"_s + s;
    row.transcodingAddress = u"https://api.example/"_s + s;
    row.tags.title = u"Title "_s + s;
    row.tags.artist = u"Artist "_s + s;
    return row;
}

inline QString WriterRenamed(int serial)
{
    return u"Track "_s + QString::number(serial) + u" (kept).mp3"_s;
}

// Empty text when the row is one the writer could have written, else what
// is wrong with it. A row being finished may be caught with its new name
// before its state; a finished one has both its names.
inline QString WriterRowProblem(const DownloadRow &row)
{
    bool ok = false;
    const int serial = row.trackId.mid(1).toInt(&ok);
    if (!ok || !row.trackId.startsWith(u't'))
        return u"track id "_s + row.trackId;
    const QString finished = u"/music/"_s + WriterRenamed(serial);
    const QString work = u"/music/Track "_s + QString::number(serial) + u".mp3.part"_s;
    DownloadRow expected = WriterRow(serial);
    expected.state = row.state;
    expected.size = row.size;
    expected.progress = row.progress;
    if (row.fileName == WriterRenamed(serial) || row.state == DownloadState::Finished)
        expected.fileName = WriterRenamed(serial);
    if (row.state == DownloadState::Finished)
        expected.finishedFile = finished;
    if (row.workFile == work && row.state != DownloadState::Finished)
        expected.workFile = work;
    if (!(expected == row))
        return u"row of track "_s + row.trackId;
    if (row.size != -1 && row.size != 1000 + serial)
        return u"size of track "_s + row.trackId;
    return {};
}
