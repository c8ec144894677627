#pragma once

#include <QObject>
#include <QtGlobal>

// The bandwidth limit of the download channel. It holds its rate whether or
// not a channel uses it; a channel that uses it follows each change of the
// rate, also in the middle of a transfer.
class Throttle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Throttle)

public:
    explicit Throttle(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Bits per second; 0 means no limit.
    void setBitsPerSecond(quint32 bitsPerSecond)
    {
        if (bitsPerSecond == m_bitsPerSecond)
            return;
        m_bitsPerSecond = bitsPerSecond;
        emit rateChanged();
    }
    quint32 bitsPerSecond() const { return m_bitsPerSecond; }
    qint64 bytesPerSecond() const { return m_bitsPerSecond / 8; }

signals:
    void rateChanged();

private:
    quint32 m_bitsPerSecond = 0;
};
