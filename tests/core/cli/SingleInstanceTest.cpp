/*
 * Checks how programs sharing one store file settle which of them holds it, and how a later start
 * hands its request to the holder. Both sides live in this one process: the holder on the test's
 * thread, the later start on a second thread with its own SingleInstance for the same path. A
 * holder locks first and then listens; whether it listens, and whether as a window, decides
 * between Accepted, Refused and NoAnswer.
 */
#include "cli/SingleInstance.h"

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Request = SingleInstance::Request;
using Handover = SingleInstance::Handover;

// A later start, which waits for its answer: on a thread of its own, so that
// the running program's server answers on this one's event loop.
Handover handOverFromAnotherThread(const QString &store, const Request &request,
                                   std::chrono::milliseconds patience = 10s)
{
    // The async policy matters: a deferred task would never become ready for the wait below. The
    // captured references stay valid because get() waits for the thread before this function
    // returns.
    std::future<Handover> outcome =
        std::async(std::launch::async, [&] { return SingleInstance(store).handOver(request, patience); });
    // Polls without blocking, since the holder can answer only while this thread's event loop
    // turns. The 30 s outlast the default patience of 10 s, so handOver gives up first.
    EXPECT_TRUE(WaitUntil([&] { return outcome.wait_for(0s) == std::future_status::ready; }, 30s));
    return outcome.get();
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Only composes the path. The list folder does not exist yet, so taking the lock has to cope
    // with that.
    QString store(const QString &name = u"downloads.sqlite"_s) const { return m_dir.filePath(u"list/"_s + name); }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, TheLockIsTakenOncePerStore)
{
    SingleInstance first(store());
    ASSERT_TRUE(first.lock());
    EXPECT_TRUE(QFile::exists(store() + u".lock"_s));

    SingleInstance second(store());
    // Refused although both objects belong to the same process: the lock counts per object, not
    // per process.
    EXPECT_FALSE(second.lock());
    EXPECT_TRUE(second.heldByAnother());
    EXPECT_EQ(second.holder(), QCoreApplication::applicationPid());

    // The first lock is still held here, so a store beside it must have a lock of its own.
    SingleInstance elsewhere(store(u"other.sqlite"_s));
    EXPECT_TRUE(elsewhere.lock());
}

// A program killed while it held the list leaves its lock behind: the next
// start takes it over.
TEST_F(SingleInstanceTest, ALockLeftByAnEndedProgramIsTakenOver)
{
    QProcess ended;
    // This test program itself, asked only to list its tests, serves as a process that soon ends.
    ended.start(QCoreApplication::applicationFilePath(), {u"--gtest_list_tests"_s});
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the process runs, as QProcess gives 0 once it has ended.
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"list"_s)));
    QFile lock(store() + u".lock"_s);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Process number, program name and host name, a line each. The host is this one, so the number
    // can be looked up among its processes.
    lock.write(QByteArray::number(pid) + "\nwavecrate_cli_test\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    SingleInstance next(store());
    EXPECT_TRUE(next.lock());
}

TEST_F(SingleInstanceTest, AWindowTakesWhatALaterStartHandsIt)
{
    SingleInstance running(store());
    ASSERT_TRUE(running.lock());
    ASSERT_TRUE(running.listen(/*window=*/true));
    QList<Request> requested;
    QObject::connect(&running, &SingleInstance::requested, [&](const Request &request) { requested << request; });

    const Request download{Request::Mode::Download, {u"https://svc.test/a/sets/b"_s, u"https://svc.test/c/d"_s}};
    EXPECT_EQ(handOverFromAnotherThread(store(), download), Handover::Accepted);
    EXPECT_EQ(handOverFromAnotherThread(store(), Request{}), Handover::Accepted);
    // Compared without a further wait: an accepted request must have been emitted by then, in the
    // order handed over.
    EXPECT_EQ(requested, QList<Request>({download, Request{}}));
}

TEST_F(SingleInstanceTest, ARunWithoutAWindowRefuses)
{
    SingleInstance running(store());
    ASSERT_TRUE(running.lock());
    ASSERT_TRUE(running.listen(/*window=*/false));
    bool requested = false;
    QObject::connect(&running, &SingleInstance::requested, [&] { requested = true; });

    EXPECT_EQ(handOverFromAnotherThread(store(), Request{Request::Mode::List, {u"https://svc.test/a/b"_s}}),
              Handover::Refused);
    // The refusal alone is not enough; the holder must not pass the request on either.
    EXPECT_FALSE(requested);
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotListenDoesNotAnswer)
{
    SingleInstance silent(store());
    ASSERT_TRUE(silent.lock());
    // The short patience keeps the test quick, as this handover has to run out of time.
    EXPECT_EQ(handOverFromAnotherThread(store(), Request{}, 300ms), Handover::NoAnswer);
}

// The socket lies beside the store, so that a start given another TMPDIR
// than the running program still finds it.
TEST_F(SingleInstanceTest, ALaterStartWithAnotherTemporaryFolderFindsTheFirst)
{
    SingleInstance running(store());
    ASSERT_TRUE(running.lock());
    ASSERT_TRUE(running.listen(/*window=*/true));
    ASSERT_TRUE(running.serverNames().front().startsWith(m_dir.path()));

    const QTemporaryDir otherTemp;
    const QByteArray temp = qgetenv("TMPDIR");
    // Changed only after the holder listens, so just the later start sees the other folder.
    qputenv("TMPDIR", otherTemp.path().toLocal8Bit());
    const Handover outcome = handOverFromAnotherThread(store(), Request{});
    qputenv("TMPDIR", temp);
    EXPECT_EQ(outcome, Handover::Accepted);
}

} // namespace
