#pragma once

#include "service/BodyLimit.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <QDeadlineTimer>

#include <chrono>
#include <functional>
#include <memory>

// Runs the event loop until the reply has finished, or until a deadline far
// beyond any healthy request so that a hung request fails its test instead
// of the whole run. Returns whether the reply finished.
inline bool waitForFinished(const HttpReply &reply, std::chrono::milliseconds deadline = std::chrono::seconds(30))
{
    if (reply.isFinished())
        return true;
    QEventLoop loop;
    QObject::connect(&reply, &HttpReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    loop.exec();
    return reply.isFinished();
}

// Lets the event loop run for a while, for what should or should not happen
// meanwhile.
inline void runEventLoop(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds; false when the deadline,
// a safety net for a broken test rather than a measure, passed first.
inline bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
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

// The outcome of one request, for tests that need nothing else of it: the
// body as text, or the body written into destination. Throws the request's
// HttpError. The program itself never waits for a request.
inline QString BlockingGet(HttpChannel &channel, const QString &address)
{
    const std::unique_ptr<HttpReply> reply = channel.get(address, BodyLimit::Json);
    if (!waitForFinished(*reply))
        throw HttpError(HttpError::Kind::Timeout, QStringLiteral("The test gave up waiting for ") + address);
    if (reply->error())
        throw *reply->error();
    return reply->text();
}

inline void BlockingGet(HttpChannel &channel, const QString &address, QIODevice &destination)
{
    const std::unique_ptr<HttpReply> reply = channel.get(address, destination);
    if (!waitForFinished(*reply))
        throw HttpError(HttpError::Kind::Timeout, QStringLiteral("The test gave up waiting for ") + address);
    if (reply->error())
        throw *reply->error();
}
