#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

// Requests and queues run on the event loop: core tests make the
// application object that loop needs once, before any fixture's members.
inline void EnsureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "wavecrate-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

struct WithEventLoop
{
    WithEventLoop() { EnsureCoreApplication(); }
};

// Runs the event loop until the condition holds; false when the deadline,
// a safety net for a broken test rather than a measure, passed first.
inline bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
    EnsureCoreApplication();
    if (condition())
        return true;
    const QDeadlineTimer timer(deadline);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || timer.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return condition();
}
