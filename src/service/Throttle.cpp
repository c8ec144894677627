#include "service/Throttle.h"

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;

void Throttle::pace(qint64 bytes)
{
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    if (m_bitsPerSecond == 0 || bytes <= 0) {
        m_due = now;
        return;
    }
    // Waiting for a deadline rather than sleeping a fixed pause keeps the time
    // spent receiving and in the work handlers inside the block's share, so
    // the achieved rate is the set one. A block that arrives late (a slow
    // network, a long handler) earns no burst afterwards.
    m_due = std::max(m_due, now)
        + std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(bytes) * 8.0 / m_bitsPerSecond));
    // Short slices keep a single wait well under the time a user notices.
    for (auto left = m_due - Clock::now(); left > Clock::duration::zero(); left = m_due - Clock::now())
        std::this_thread::sleep_for(std::min<Clock::duration>(left, 100ms));
}
