#pragma once

#include <QString>

#include <memory>

class DownloadListModel;

// True when a row of the list came from the track with this id (exact text).
bool IsTrackQueued(const DownloadListModel &downloads, const QString &trackId);

// True when a row's file name equals this one once both are lower-cased by
// the user's locale rules.
bool IsFileNameUsed(const DownloadListModel &downloads, const QString &fileName);

// The title without every ".mp3" in it, whatever its letter case.
QString RemoveMp3Extension(const QString &text);

// True when a row other than ignoredRow has this file name, or the folder
// holds an entry of that name or its work file (the name and ".part"), all
// without regard to letter case. The ignored row's own work file does not
// count: that row is the one writing it. An empty folder means the list only.
bool IsFileNameTaken(const DownloadListModel &downloads, const QString &fileName, const QString &folder,
                     int ignoredRow = -1);

// fileName (which ends in ".mp3") when it is not taken, else the first of
// Base1.mp3, Base2.mp3, … that is not, each within the length limit.
QString NextFreeFileName(const DownloadListModel &downloads, const QString &fileName, const QString &folder,
                         int ignoredRow = -1);

// The file name of a new row for a track title: characters that file names
// do not allow become spaces, the controls that reorder text on display
// (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) go, the ends are
// trimmed, any ".mp3" is dropped, the base loses leading dots and spaces, is
// cut to 200 UTF-8 bytes, loses trailing dots and spaces and never names a
// Windows device; a title that leaves nothing becomes
// "Track <id>". A number follows the base while the name is taken (see
// IsFileNameTaken).
QString MakeFileName(const DownloadListModel &downloads, const QString &title, const QString &trackId,
                     const QString &folder);

// Names for many new rows at once, as MakeFileName gives them: the folder is
// listed and the list's names are read once, when the picker is made, so
// that adding hundreds of rows to a large folder costs one listing.
class FileNamePicker final
{
public:
    FileNamePicker(const DownloadListModel &downloads, const QString &folder);
    ~FileNamePicker();
    FileNamePicker(const FileNamePicker &) = delete;
    FileNamePicker &operator=(const FileNamePicker &) = delete;

    // True when a row of the list, or one picked a name for, came from the
    // track with this id.
    bool isQueued(const QString &trackId) const;
    // The new row's name; from then on it counts as taken, and the track as
    // queued.
    QString pick(const QString &title, const QString &trackId);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The file name that the answer to the Rename prompt asks for, by the rules
// of MakeFileName without the numbering: it always names a file directly in
// the download folder.
QString FileNameFromAnswer(const QString &answer, const QString &trackId);
