/*
 * Turns the system's requests to stop into stopRequested on the object's event loop. On Unix a
 * signal handler writes a byte into a socket pair and a notifier on the other end emits; on
 * Windows the console's handler queues the emission to the object. The globals both rely on are
 * set up by the constructor and reset by the destructor.
 */
#include "cli/StopSignals.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The handler may only write to a descriptor: the notifier reads it on the
// event loop.
int Pipe[2] = {-1, -1};

void writeToPipe(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &byte, 1);
}

constexpr int Watched[] = {SIGINT, SIGTERM};
#endif

#ifdef Q_OS_WIN
// The console calls its handler on a thread of its own.
QPointer<StopSignals> Watching;

BOOL WINAPI consoleEvent(DWORD)
{
    if (StopSignals *watching = Watching.data())
        QMetaObject::invokeMethod(watching, &StopSignals::stopRequested, Qt::QueuedConnection);
    return TRUE;
}
#endif

} // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, Pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // The notifier fires for as long as a byte is unread, so each activation takes one out.
        [[maybe_unused]] const ssize_t read = ::read(Pipe[0], &byte, 1);
        emit stopRequested();
    });
    struct sigaction action = {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Watched)
        sigaction(signal, &action, nullptr);
#endif
#ifdef Q_OS_WIN
    Watching = this;
    SetConsoleCtrlHandler(consoleEvent, TRUE);
#endif
}

StopSignals::~StopSignals()
{
#ifdef Q_OS_UNIX
    // The default handling returns before the descriptors close, or a late signal would write to a
    // closed one.
    for (const int signal : Watched)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    for (int &end : Pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(consoleEvent, FALSE);
    Watching = nullptr;
#endif
}
