#pragma once

#include <QString>

class DownloadListModel;

// True when a row of the list came from the track with this id (exact text).
bool IsTrackQueued(const DownloadListModel &downloads, const QString &trackId);

// True when a row's file name equals this one once both are lower-cased by
// the user's locale rules.
bool IsFileNameUsed(const DownloadListModel &downloads, const QString &fileName);

// The title without every ".mp3" in it, whatever its letter case.
QString RemoveMp3Extension(const QString &text);

// The file name of a new row for a track title: characters that file names
// do not allow become spaces, the ends are trimmed, any ".mp3" is dropped,
// and a number follows the base name while the name is already listed.
QString MakeFileName(const DownloadListModel &downloads, const QString &title);
