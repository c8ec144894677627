#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstring>
#include <functional>

// What the benchmarks read off the process and the clock.

// A figure of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak);
// 0 where there is none (other systems).
inline long StatusKilobytes(const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

inline double MillisecondsOf(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until done() holds or limitMs have passed, looking
// every pollMs; whether it holds. Under a design whose handlers block or
// pump the loop themselves, this returns only once they have returned,
// whenever the condition came true.
inline bool WaitUntil(const std::function<bool()> &done, int limitMs, int pollMs = 5)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > limitMs)
            loop.quit();
    });
    poll.start(pollMs);
    if (!done())
        loop.exec();
    return done();
}
