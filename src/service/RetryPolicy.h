#pragma once

#include <QByteArray>

#include <array>
#include <chrono>

// How long a service request waits before it is sent again after the service
// answered 429 Too Many Requests.
struct RetryPolicy
{
    // Sent again at most this often; the answer after that stands.
    int attempts = 3;
    // The waits when the service names none, one per attempt.
    std::array<std::chrono::milliseconds, 3> fallback{std::chrono::seconds(5), std::chrono::seconds(10),
                                                      std::chrono::seconds(20)};
    // The longest wait, whatever the service asks for.
    std::chrono::milliseconds longest = std::chrono::seconds(60);
    // Every wait is multiplied by this: tests shrink them.
    double scale = 1.0;

    // The wait before attempt (0 for the first retry), given the answer's
    // Retry-After header: seconds or an HTTP date, empty when there was none.
    std::chrono::milliseconds delay(int attempt, const QByteArray &retryAfter) const;
};
