#pragma once

#include <QtGlobal>

#include <chrono>

// The bandwidth limit of the download channel. It holds its rate whether or
// not a channel uses it; a channel consults it for every block it moves, so
// a new rate takes effect in the middle of a transfer.
class Throttle final
{
public:
    Throttle() = default;
    Q_DISABLE_COPY_MOVE(Throttle)

    // Bits per second in each direction; 0 means no limit.
    void setBitsPerSecond(quint32 bitsPerSecond) { m_bitsPerSecond = bitsPerSecond; }
    quint32 bitsPerSecond() const { return m_bitsPerSecond; }

    // Holds the calling thread until a block of this many bytes has taken
    // its share of time at the present rate.
    void pace(qint64 bytes);

private:
    quint32 m_bitsPerSecond = 0;
    std::chrono::steady_clock::time_point m_due;
};
