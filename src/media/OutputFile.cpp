#include "media/OutputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    if (m_failure.isEmpty())
        m_failure = QCoreApplication::translate("OutputFile", "%1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
    discard();
    return false;
}

bool OutputFile::open()
{
    m_written = 0;
    m_failure.clear();
    m_opened = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return m_opened || failed();
}

bool OutputFile::write(QByteArrayView bytes)
{
    if (!m_file.isOpen())
        return false;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        return failed();
    m_written += bytes.size();
    return true;
}

bool OutputFile::writeAt(qint64 offset, QByteArrayView bytes)
{
    if (!m_file.isOpen())
        return false;
    if (offset < 0 || offset + bytes.size() > m_written || !m_file.seek(offset)
        || m_file.write(bytes.data(), bytes.size()) != bytes.size() || !m_file.seek(m_written))
        return failed();
    return true;
}

bool OutputFile::finish()
{
    if (!m_file.isOpen())
        return false;
    if (!m_file.flush())
        return failed();
    m_file.close();
    // A close that could not write what was left is seen only here, and a
    // disk that ran out of room may show only in the size.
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
    m_finished = true;
}
