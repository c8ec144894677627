#include "playback/StreamBuffer.h"

#include <algorithm>
#include <cstring>

StreamBuffer::StreamBuffer(QObject *parent)
    : QIODevice(parent)
{
    // Unbuffered: QIODevice's own read-ahead would hide from buffered() what
    // the player has not yet consumed.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

qint64 StreamBuffer::bytesAvailable() const
{
    return buffered() + QIODevice::bytesAvailable();
}

bool StreamBuffer::atEnd() const
{
    return m_finished && buffered() == 0;
}

void StreamBuffer::finish()
{
    m_finished = true;
    emit readyRead();
}

qint64 StreamBuffer::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min(maxSize, buffered());
    if (count == 0)
        return m_finished ? -1 : 0;
    std::memcpy(data, m_data.constData() + m_readFrom, static_cast<size_t>(count));
    m_readFrom += count;
    // What was read goes once it is the larger part, so the array neither
    // grows with the stream nor moves its bytes on every read.
    if (m_readFrom >= m_data.size() / 2) {
        m_data.remove(0, m_readFrom);
        m_readFrom = 0;
    }
    emit drained();
    return count;
}

qint64 StreamBuffer::writeData(const char *data, qint64 maxSize)
{
    if (isFull()) {
        setErrorString(tr("The listening buffer is full."));
        m_refused = true;
        return -1;
    }
    m_refused = false;
    m_data.append(data, maxSize);
    m_received += maxSize;
    emit readyRead();
    return maxSize;
}
