/*
 * Writes a file through a memory buffer and removes it unless finish() succeeds. open() comes
 * first, then write() and writeAt(), then finish(). Each failed write ends in failed(), which
 * keeps the reason and discards the file, so later calls find it closed and return false.
 */
#include "media/OutputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Writes that would bring the buffer to this size go straight to the file.
constexpr qsizetype HeldBytes = 256 * 1024;

} // namespace

bool WriteWhole(QFileDevice &file, QByteArrayView bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

OutputFile::OutputFile(const QString &path)
    : m_file(path)
{
}

OutputFile::~OutputFile()
{
    if (!m_finished)
        discard();
}

bool OutputFile::failed()
{
    // The reason is taken before discard(), whose close and removal may change the file's error.
    if (m_failure.isEmpty())
        m_failure = QCoreApplication::translate("OutputFile", "%1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
    discard();
    return false;
}

bool OutputFile::open()
{
    m_written = 0;
    m_held.clear();
    m_failure.clear();
    m_opened = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    return m_opened || failed();
}

bool OutputFile::writeHeld()
{
    if (m_held.isEmpty())
        return true;
    if (!WriteWhole(m_file, m_held))
        return failed();
    m_held.resize(0);
    return true;
}

bool OutputFile::write(QByteArrayView bytes)
{
    if (!m_file.isOpen())
        return false;
    m_written += bytes.size();
    if (m_held.size() + bytes.size() < HeldBytes) {
        m_held.append(bytes);
        return true;
    }
    // What is held comes earlier in the file, so it must go out first.
    if (!writeHeld())
        return false;
    return WriteWhole(m_file, bytes) || failed();
}

bool OutputFile::writeAt(qint64 offset, QByteArrayView bytes)
{
    if (!m_file.isOpen() || !writeHeld())
        return false;
    // Only bytes already counted may be overwritten; the second seek returns to the end for the
    // next write.
    if (offset < 0 || offset + bytes.size() > m_written || !m_file.seek(offset) || !WriteWhole(m_file, bytes)
        || !m_file.seek(m_written))
        return failed();
    return true;
}

bool OutputFile::finish()
{
    if (!m_file.isOpen() || !writeHeld())
        return false;
    m_file.close();
    // A disk that ran out of room may show only in the size.
    if (m_file.error() != QFileDevice::NoError)
        return failed();
    if (QFileInfo(m_file.fileName()).size() != m_written) {
        m_failure = QCoreApplication::translate("OutputFile", "%1 came out short.")
                        .arg(QDir::toNativeSeparators(m_file.fileName()));
        discard();
        return false;
    }
    m_finished = true;
    return true;
}

void OutputFile::discard()
{
    m_file.close();
    // Never what was there before and could not be opened.
    if (m_opened)
        m_file.remove();
    m_opened = false;
    // Keeps the destructor from discarding again.
    m_finished = true;
}
