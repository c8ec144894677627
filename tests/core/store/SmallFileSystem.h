#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>
#endif

// A file system of its own, a few hundred kilobytes large, mounted on a
// folder of the test's (a tmpfs; Linux, as root). fill() takes all of its
// room with one file, so that every write in it fails as on a full disk,
// and makeRoom() gives the room back.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &folder, int kilobytes)
        : m_folder(folder)
    {
#ifdef __linux__
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = geteuid() == 0
            && mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
#else
        Q_UNUSED(kilobytes);
#endif
    }
    ~SmallFileSystem()
    {
#ifdef __linux__
        if (m_mounted)
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
#endif
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // False where the test cannot mount one (not Linux, not root).
    bool isMounted() const
    {
        return m_mounted;
    }
    QString filePath(const QString &name) const
    {
        return QDir(m_folder).filePath(name);
    }

    // Writes until the file system refuses a byte more.
    bool fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {}
        // The last block may have gone in part: a byte at a time, the rest.
        while (filler.write("f", 1) == 1) {}
        return true;
    }
    void makeRoom()
    {
        QFile::remove(filePath(QStringLiteral("filler")));
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
