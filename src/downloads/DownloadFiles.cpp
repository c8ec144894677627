#include "downloads/DownloadFiles.h"

#include "media/TagRoom.h"

#include "downloads/DownloadListModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QCoreApplication>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

qint64 WorkFileTagRoom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Its header, and no frame where the first one would begin.
    const QByteArray head = file.read(10 + 64);
    const QByteArray room = Id3PaddingTag();
    if (head.size() < 10 + 64 || !room.startsWith(head))
        return 0;
    return room.size();
}

QString WriteProblem(const QFileDevice &file, qint64 bytesNeeded)
{
    const QStorageInfo disk(QFileInfo(file.fileName()).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < std::max<qint64>(bytesNeeded, 1))
        return QCoreApplication::translate("DownloadFiles", "the disk is full");
    return file.errorString();
}

// An empty folder stays empty, since a lone slash would turn a relative name into one at the root.
// "music" becomes "music/", and "music/" comes back as it is.
QString WithTrailingDelimiter(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
}

bool OpenWorkFile(QFile &file, bool append, QString *problem)
{
#ifdef _WIN32
    // Reading is shared, writing is not: no other program can change the
    // file while the transfer writes it.
    const QString path = QDir::toNativeSeparators(file.fileName());
    // OPEN_ALWAYS keeps the bytes already there and creates a missing file; CREATE_ALWAYS empties
    // an existing one.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (problem)
            *problem = QString::fromStdString(std::system_category().message(static_cast<int>(GetLastError())));
        return false;
    }
    // On success the descriptor owns the handle: closing the descriptor closes both, so
    // CloseHandle belongs only to the failure branch below.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | (append ? _O_APPEND : 0));
    if (descriptor < 0) {
        CloseHandle(handle);
        if (problem)
            *problem = QCoreApplication::translate("DownloadFiles", "no file descriptor is left");
        return false;
    }
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (append)
        mode |= QIODevice::Append;
    if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        if (problem)
            *problem = file.errorString();
        return false;
    }
    if (append)
        file.seek(file.size());
    return true;
#else
    if (file.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    if (problem)
        *problem = file.errorString();
    return false;
#endif
}

bool MoveIntoPlace(const QString &from, const QString &to, bool replace, QString *problem)
{
    if (!replace) {
        // QFile::rename never replaces an existing file.
        QFile file(from);
        if (file.rename(to))
            return true;
        if (problem)
            *problem = QFileInfo::exists(to)
                ? QCoreApplication::translate("DownloadFiles", "a file of that name exists")
                : file.errorString();
        return false;
    }
    // Unlike QFile::rename, this rename replaces an existing target. The error_code overload
    // reports failure instead of throwing.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    if (error && problem)
        *problem = QString::fromLocal8Bit(error.message());
    return !error;
}

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("DownloadFiles", text);
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// Empty text when the path is the row's own file in some folder: absolute,
// without "." or ".." parts or doubled delimiters, and ending in the name.
QString ownPathProblem(const QString &path, const QString &ownName)
{
    const QString normal = QDir::fromNativeSeparators(path);
    if (!QDir::isAbsolutePath(normal) || QDir::cleanPath(normal) != normal
        || std::any_of(normal.begin(), normal.end(), isControl))
        return translated("it is not a plain absolute path");
    if (!normal.endsWith(u'/' + ownName))
        return translated("it is not named after the row");
    return {};
}

} // namespace

QString FileNameProblem(const QString &fileName)
{
    if (fileName.isEmpty())
        return translated("the file name is empty");
    if (std::any_of(fileName.begin(), fileName.end(), isControl))
        return translated("the file name holds a control character");
    if (fileName.contains(u'\\') || fileName.contains(u':'))
        return translated("the file name holds a backslash or a colon");
    if (fileName.startsWith(u'/'))
        return translated("the file name is an absolute path");
    for (const QStringView part : QStringView(fileName).split(u'/')) {
        if (part.isEmpty())
            return translated("the file name has an empty part");
        if (part == u"." || part == u"..")
            return translated("the file name leads out of the download folder");
        if (part.endsWith(u'.') || part.endsWith(u' '))
            return translated("a part of the file name ends in a dot or a space");
    }
    return {};
}

QString StoredRowProblem(const DownloadRow &row)
{
    if (const QString problem = FileNameProblem(row.fileName); !problem.isEmpty())
        return problem;
    if (!row.workFile.isEmpty()) {
        if (const QString problem = ownPathProblem(row.workFile, row.fileName + WorkFileSuffix); !problem.isEmpty())
            return translated("the work file %1 is not the row's own: %2")
                .arg(QDir::toNativeSeparators(row.workFile), problem);
    }
    if (!row.finishedFile.isEmpty()) {
        if (const QString problem = ownPathProblem(row.finishedFile, row.fileName); !problem.isEmpty())
            return translated("the file %1 is not the row's own: %2")
                .arg(QDir::toNativeSeparators(row.finishedFile), problem);
    }
    return {};
}
