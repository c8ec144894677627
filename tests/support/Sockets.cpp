/*
 * Implements the tests' socket calls twice, over Winsock and over POSIX, with one set of
 * signatures and failure values.
 */
#include "Sockets.h"

#ifdef _WIN32

#include <stdexcept>

namespace {

void startWinsock()
{
    // Never cleaned up: servers live on in the benchmarks' statics until exit.
    static const bool started = [] {
        // The static's initialiser runs once, even with several threads calling; if it throws, the
        // next call tries again.
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw std::runtime_error("Winsock does not start");
        return true;
    }();
    (void)started;
}

} // namespace

SocketHandle openTcpSocket(SocketMode mode)
{
    startWinsock();
    const SocketHandle socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    u_long nonBlocking = 1;
    // A socket that cannot be made non-blocking is closed here, so the caller gets either the mode
    // it asked for or nothing to close.
    if (socket != InvalidSocket && mode == SocketMode::NonBlocking
        && ::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
        ::closesocket(socket);
        return InvalidSocket;
    }
    return socket;
}

SocketHandle acceptSocket(SocketHandle listener)
{
    const SocketHandle socket = ::accept(listener, nullptr, nullptr);
    // Winsock's accept takes no flags, so inheritance is switched off once the handle exists.
    if (socket != InvalidSocket)
        ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return socket;
}

void closeSocket(SocketHandle socket)
{
    ::closesocket(socket);
}

int pollSockets(pollfd *sockets, std::size_t count, int timeoutMs)
{
    return ::WSAPoll(sockets, static_cast<ULONG>(count), timeoutMs);
}

bool reserveAddress(SocketHandle listener)
{
    // Has to be set before bind to count.
    const int exclusive = 1;
    return setSocketOption(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, exclusive) == 0;
}

#else

#include <unistd.h>

SocketHandle openTcpSocket(SocketMode mode)
{
    // Linux takes these flags within the type argument, so no child can start between creating the
    // socket and marking it.
    const int flags = SOCK_CLOEXEC | (mode == SocketMode::NonBlocking ? SOCK_NONBLOCK : 0);
    return ::socket(AF_INET, SOCK_STREAM | flags, 0);
}

SocketHandle acceptSocket(SocketHandle listener)
{
    // The new socket is blocking even when the listener is not: accept4 does not pass that mode
    // on.
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

void closeSocket(SocketHandle socket)
{
    ::close(socket);
}

int pollSockets(pollfd *sockets, std::size_t count, int timeoutMs)
{
    return ::poll(sockets, static_cast<nfds_t>(count), timeoutMs);
}

bool reserveAddress(SocketHandle listener)
{
    const int reuse = 1;
    return setSocketOption(listener, SOL_SOCKET, SO_REUSEADDR, reuse) == 0;
}

#endif
