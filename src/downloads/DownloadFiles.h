#pragma once

#include <QLatin1String>
#include <QString>

class QFile;

// What a transfer writes into until its whole body is on disk: the final
// name followed by this.
inline constexpr QLatin1String WorkFileSuffix{".part"};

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
