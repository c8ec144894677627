#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#ifdef __linux__
#include <sys/mount.h>
#endif

// A tmpfs of a few pages, for a test whose writes must meet a full disk
// (Linux, as root; elsewhere, or unprivileged, mounted() is false and the
// test skips).
class SmallDisk final
{
public:
    static constexpr qint64 Size = 256 * 1024;

    explicit SmallDisk(const QString &path, qint64 size = Size)
        : m_path(path)
        , m_options("size=" + QByteArray::number(size / 1024) + 'k')
    {
#ifdef __linux__
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, m_options.constData()) == 0;
#endif
    }
    ~SmallDisk()
    {
#ifdef __linux__
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const
    {
        return m_mounted;
    }
    QString path() const
    {
        return m_path;
    }
    QString filePath(const QString &name) const
    {
        return QDir(m_path).filePath(name);
    }

    // Takes every page left with a file of its own, so that the next write
    // that needs one fails.
    bool fill() const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size() && filler.flush()) {}
        return true;
    }

    // From now on nothing on it may be written; what is there stays.
    bool makeReadOnly() const
    {
#ifdef __linux__
        return m_mounted
            && ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       m_options.constData())
            == 0;
#else
        return false;
#endif
    }

private:
    QString m_path;
    QByteArray m_options;
    bool m_mounted = false;
};
