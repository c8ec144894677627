#pragma once

#include <QString>
#include <QStringView>

#include <memory>

#include "service/StreamKind.h"

class DownloadListModel;
struct TrackTags;

// What a file name template can name of a new row's track.
struct FileNameFields
{
    QString title;
    QString artist;
    QString album;
    QString id;
    QString date;
    // Its place in the playlist it came from and the playlist's count; 0
    // outside one.
    int position = 0;
    int count = 0;
};
FileNameFields FileNameFieldsOf(const TrackTags &tags, const QString &trackId);

// The template that gives every file its track's title as its name.
inline constexpr QStringView DefaultFileNameTemplate = u"%title%";

// Whether a file name template stays inside the download folder: it is not
// empty, and no "/"-separated part of it is empty (a leading "/", "//" or a
// trailing "/"), "." or "..", or a drive ("C:").
bool IsFileNameTemplateValid(const QString &fileNameTemplate);

// The template with %title%, %artist%, %album%, %id%, %date% and %n% (the
// position, zero-padded to the width of the count; empty outside a
// playlist) put in, each value cleaned first as a file name is, so that
// no "/" of a value ever makes a folder; any other "%" stays as it is. The
// result is not yet a file name: FileNamePicker makes one of it.
QString ExpandFileNameTemplate(const QString &fileNameTemplate, const FileNameFields &fields);

// True when a row of the list came from the track with this id (exact text).
bool IsTrackQueued(const DownloadListModel &downloads, const QString &trackId);

// True when a row's file name equals this one once both are lower-cased by
// the user's locale rules.
bool IsFileNameUsed(const DownloadListModel &downloads, const QString &fileName);

// The text without every occurrence of the format's suffix (".mp3"),
// whatever its letter case.
QString RemoveFileSuffix(const QString &text, AudioFileFormat format);

// True when a row other than ignoredRow has this file name, or the folder
// holds an entry of that name or its work file (the name and ".part"), all
// without regard to letter case. The ignored row's own work file does not
// count: that row is the one writing it. An empty folder means the list only.
bool IsFileNameTaken(const DownloadListModel &downloads, const QString &fileName, const QString &folder,
                     int ignoredRow = -1);

// fileName (which ends in the format's suffix) when it is not taken, else
// the first of Base1.mp3, Base2.mp3, … that is not, each within the length
// limit.
QString NextFreeFileName(const DownloadListModel &downloads, const QString &fileName, const QString &folder,
                         int ignoredRow = -1, AudioFileFormat format = AudioFileFormat::Mp3);

// The file name of a new row for a track title: characters that file names
// do not allow become spaces, the controls that reorder text on display
// (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) go, the ends are
// trimmed, any of the format's suffix (".mp3") is dropped, the base loses leading dots and spaces, is
// cut to 200 UTF-8 bytes, loses trailing dots and spaces and never names a
// Windows device; a title that leaves nothing becomes
// "Track <id>". A number follows the base while the name is taken (see
// IsFileNameTaken).
QString MakeFileName(const DownloadListModel &downloads, const QString &title, const QString &trackId,
                     const QString &folder, AudioFileFormat format = AudioFileFormat::Mp3);

// Names for many new rows at once, as MakeFileName gives them, or by a file
// name template whose "/" makes sub-folders of the download folder: the folder is
// listed once, when the picker is made, so that adding hundreds of rows to a
// large folder costs one listing, and the list's names and tracks are asked of
// its index, so that a long list costs no more than a short one. The list must
// outlive the picker.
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
    QString pick(const QString &title, const QString &trackId, AudioFileFormat format = AudioFileFormat::Mp3);
    // The same for a template: every "/"-separated part of the expanded
    // template is cleaned and cut as a base is, a folder part that leaves
    // nothing is dropped, and the last part is the file's base, numbered
    // while the whole path is taken. The result is relative to the download
    // folder, "/"-separated. An invalid template names by the default one.
    QString pick(const QString &fileNameTemplate, const FileNameFields &fields,
                 AudioFileFormat format = AudioFileFormat::Mp3);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The file name that the answer to the Rename prompt asks for, by the rules
// of MakeFileName without the numbering: it names a file directly in the
// folder of the row's name.
QString FileNameFromAnswer(const QString &answer, const QString &trackId,
                           AudioFileFormat format = AudioFileFormat::Mp3);

// A row's name is a path relative to the download folder: the sub-folder
// part ("" or ending in "/"), and the file's own name.
QString SubFolderOf(const QString &fileName);
QString LeafNameOf(const QString &fileName);
// The download folder that a file of this row's name lies in: the path's
// folder without the name's sub-folders, with a trailing delimiter.
QString DownloadFolderOf(const QString &filePath, const QString &fileName);
