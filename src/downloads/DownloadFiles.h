#pragma once

#include <QLatin1String>
#include <QString>

class QFile;
class QFileDevice;
struct DownloadRow;

// What a transfer writes into until its whole body is on disk: the final
// name followed by this.
inline constexpr QLatin1String WorkFileSuffix{".part"};

// The room for tags that a work file keeps before its body: the ID3 tag of
// padding alone that a new MP3 work file begins with (Id3PaddingTag); 0 for
// one without it, as an AAC stream's or an older version's.
qint64 WorkFileTagRoom(const QString &path);

// Why a write to the file failed, in words a person reads: that its disk is
// full when it has less room than the write needed (the file's own error
// says as little as "Unknown error" then), else the file's error.
QString WriteProblem(const QFileDevice &file, qint64 bytesNeeded);

// The folder as a prefix of paths: with a trailing path delimiter.
QString WithTrailingDelimiter(const QString &folder);

// Opens the work file for writing: appending to what it holds, or created
// anew (emptied if it exists). On Windows no other program may write to it
// while it is open. On failure, problem says why.
bool OpenWorkFile(QFile &file, bool append, QString *problem);

// Gives the file at from the path to. An existing file at to is replaced
// only when replace is set, and then in one step, so that the old copy stays
// whole until the new one takes its place. On failure, problem says why.
bool MoveIntoPlace(const QString &from, const QString &to, bool replace, QString *problem);

// Why a row's file name cannot name a file inside the download folder, or
// empty text: the name is a "/"-separated path relative to the folder, and
// one that is empty, absolute, has an empty, "." or ".." part, or holds a
// backslash, a colon (a drive on Windows) or a control character names
// something else. A part that ends in a dot or a space is refused too:
// Windows drops those, so ".. " would be "..". The names this program
// makes never hold any of these.
QString FileNameProblem(const QString &fileName);

// Why a row read back from the store cannot be taken up as it is, or empty
// text. Its file name must pass FileNameProblem, and its work file and
// finished file, when it has them, must be its own: "<folder>/<fileName>"
// followed by WorkFileSuffix for the work file, where the folder is any
// absolute, clean one (the download folder of the day the row was fetched).
// Nothing may be written, tagged, renamed or deleted through the paths of a
// row that this refuses.
QString StoredRowProblem(const DownloadRow &row);
