/*
 * Opens the file a transfer writes into and later gives it its final name. Both operations return
 * false on failure and then fill problem, which may be null when the caller wants no reason. On
 * Windows the work file is opened by the system call, which sets the sharing, and then passed on
 * to a descriptor and to the QFile, so each failing step has to release what the steps before it
 * acquired.
 */
#include "downloads/DownloadFiles.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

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
