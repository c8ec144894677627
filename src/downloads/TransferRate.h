#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The speed and the remaining time of one transfer, as numbers. The speed
// is the average since the transfer (or its latest request) began, counting
// only the bytes that travelled then; the remaining time is what is still
// expected at that speed, refreshed only when more than half a second has
// passed since it last was, so that it does not flicker.
class TransferRate final
{
public:
    // A millisecond tick count that wraps like a 32-bit one; only its
    // differences are taken, one reading per call below.
    explicit TransferRate(std::function<quint32()> tickCount);

    // The transfer begins (again) with this many bytes already in hand.
    void begin(qint64 bytesInHand);

    struct Reading
    {
        // Bytes a second; none before any time has passed.
        std::optional<qint64> bytesPerSecond;
        // Whole seconds, halves to the even neighbour; none unless it is
        // due for a refresh and can be told.
        std::optional<qint64> remainingSeconds;
    };
    // bytesSoFar counts the bytes in hand; expected is the whole, 0 when
    // unknown.
    Reading progressed(qint64 bytesSoFar, qint64 expected);

private:
    std::function<quint32()> m_tickCount;
    qint64 m_bytesInHand = 0;
    quint32 m_startTime = 0;
    quint32 m_refreshTime = 0;
    qint64 m_bytesPerSecond = 0;
};
