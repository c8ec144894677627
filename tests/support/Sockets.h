#pragma once

// The few places where Winsock and POSIX sockets differ, for the tests' own
// servers and clients on 127.0.0.1. Everything else (bind, listen, send,
// recv, htonl...) is called as both spell it.

#ifdef _WIN32
// Keeps windows.h from defining min and max, and from pulling in
// wincrypt.h, whose X509_NAME and friends collide with OpenSSL's.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cstddef>

#ifdef _WIN32
using SocketHandle = SOCKET;
inline constexpr SocketHandle InvalidSocket = INVALID_SOCKET;
// Winsock never raises a signal for a peer that has gone.
inline constexpr int SendFlags = 0;
inline constexpr int ShutdownWrite = SD_SEND;
inline constexpr int ShutdownBoth = SD_BOTH;
#else
using SocketHandle = int;
inline constexpr SocketHandle InvalidSocket = -1;
// A peer that has gone fails the send instead of raising SIGPIPE.
inline constexpr int SendFlags = MSG_NOSIGNAL;
inline constexpr int ShutdownWrite = SHUT_WR;
inline constexpr int ShutdownBoth = SHUT_RDWR;
#endif

enum class SocketMode { Blocking, NonBlocking };

// An IPv4 TCP socket that child processes do not inherit, so that a server
// of the tests never outlives them in, say, a curl they started. Starts
// Winsock first where there is one. InvalidSocket on failure.
SocketHandle openTcpSocket(SocketMode mode = SocketMode::Blocking);
// The next connection waiting on the listener, not inherited either.
SocketHandle acceptSocket(SocketHandle listener);
void closeSocket(SocketHandle socket);
// poll() where Winsock calls it WSAPoll(). The events are POLLIN and friends.
int pollSockets(pollfd *sockets, std::size_t count, int timeoutMs);
// Readies a listener to bind a fixed port: POSIX needs SO_REUSEADDR to bind
// it again while the last run's connections wait out TIME_WAIT. Windows binds
// over those by itself, and its SO_REUSEADDR would let another socket take
// the port over, so there the listener asks for the port alone.
bool reserveAddress(SocketHandle listener);

template<typename T>
int setSocketOption(SocketHandle socket, int level, int name, const T &value)
{
    // Winsock takes the value as a char pointer.
    return ::setsockopt(socket, level, name, reinterpret_cast<const char *>(&value), sizeof value);
}
