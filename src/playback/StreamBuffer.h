#pragma once

#include <QByteArray>
#include <QIODevice>

// The audio between the channel that receives it and the player that reads
// it: a sequential device that the reply writes into and the player reads
// from, keeping only what has arrived and not yet been played. With a
// limit it refuses what would pass it, so a two-hour mix never sits in
// memory whole.
class StreamBuffer final : public QIODevice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamBuffer)

public:
    explicit StreamBuffer(QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Only once the stream is complete and read: the player takes an empty
    // buffer before that as a pause in the network, not the end.
    bool atEnd() const override;

    // Bytes arrived and not yet read.
    qint64 buffered() const { return m_data.size() - m_readFrom; }
    // Bytes written since the stream began.
    qint64 received() const { return m_received; }
    // Writes past this many buffered bytes are refused, which ends the
    // transfer that brings them; 0, the default, refuses none.
    void setLimit(qint64 bytes) { m_limit = bytes; }
    bool isFull() const { return m_limit > 0 && buffered() >= m_limit; }
    // The last write was refused for the limit. It outlasts isFull(): the
    // player may read between the refusal and the end of the transfer.
    bool refusedWrite() const { return m_refused; }
    // No more bytes will come.
    void finish();
    bool isFinished() const { return m_finished; }

signals:
    // The player has read from it: the owner may fetch more.
    void drained();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_data;
    qint64 m_readFrom = 0;
    qint64 m_received = 0;
    qint64 m_limit = 0;
    bool m_finished = false;
    bool m_refused = false;
};
