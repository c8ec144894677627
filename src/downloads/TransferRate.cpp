#include "downloads/TransferRate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr quint32 RemainingTimeInterval = 500;

} // namespace

TransferRate::TransferRate(std::function<quint32()> tickCount)
    : m_tickCount(std::move(tickCount))
{
}

void TransferRate::begin(qint64 bytesInHand)
{
    m_bytesInHand = bytesInHand;
    m_startTime = m_refreshTime = m_tickCount();
    m_bytesPerSecond = 0;
}

TransferRate::Reading TransferRate::progressed(qint64 bytesSoFar, qint64 expected)
{
    Reading reading;
    const quint32 now = m_tickCount();
    const quint32 elapsed = now - m_startTime;
    if (elapsed > 0) {
        m_bytesPerSecond = static_cast<qint64>(static_cast<double>(bytesSoFar - m_bytesInHand)
                                               / (static_cast<double>(elapsed) / 1000.0));
        reading.bytesPerSecond = m_bytesPerSecond;
    }
    if (static_cast<quint32>(now - m_refreshTime) > RemainingTimeInterval) {
        if (expected > 0 && m_bytesPerSecond > 0) {
            // Halves go to the even neighbour under the default rounding
            // mode. An estimated whole may fall short of what arrives.
            reading.remainingSeconds =
                static_cast<qint64>(std::nearbyint(static_cast<double>(std::max<qint64>(expected - bytesSoFar, 0))
                                                   / static_cast<double>(m_bytesPerSecond)));
        }
        m_refreshTime = now;
    }
    return reading;
}
