/*
 * Listens on a loopback port and gives each accepted client a thread that reads one request head,
 * answers it and, for a granted CONNECT, copies bytes between client and local server. The
 * constructor binds before it starts the accept thread, which in turn starts the workers. Recorded
 * heads, targets, credentials and the set of open sockets are shared under one mutex. The
 * destructor uses that set to wake workers blocked on a socket, then joins all threads.
 */
#include "ConnectProxy.h"

#include "Sockets.h"

#include <QUrl>

#include <atomic>
#include <list>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

bool sendAll(SocketHandle socket, const char *data, qint64 length)
{
    while (length > 0) {
        // One send may take less than it was given, hence the loop. The cap of 1 MiB keeps the
        // length within int, so 3 MiB takes at least three calls.
        const auto sent = ::send(socket, data, static_cast<int>(std::min<qint64>(length, 1 << 20)), SendFlags);
        if (sent <= 0)
            return false;
        data += sent;
        length -= sent;
    }
    return true;
}

// The value of a header of the head, or empty text.
QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splitting at the line feed leaves a carriage return on the value, which trimmed()
        // removes. The first matching header wins.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

struct ConnectProxy::Private
{
    void serve();
    void handle(SocketHandle client);
    void pipe(SocketHandle client, SocketHandle server);
    void forget(SocketHandle socket);

    SocketHandle listener = InvalidSocket;
    quint16 port = 0;
    // Atomic because the loops of serve() and pipe() read it without the mutex.
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    // Needs no lock: the accept thread alone appends, and the destructor reads it after joining
    // that thread.
    std::list<std::thread> workers;

    mutable std::mutex mutex;
    std::set<SocketHandle> openSockets;
    QByteArray credentials; // base64 of "user:password"; empty: none asked
    QList<QByteArray> tunnels;
    QList<QByteArray> heads;
};

ConnectProxy::ConnectProxy()
    : d(std::make_unique<Private>())
{
    d->listener = openTcpSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (d->listener == InvalidSocket || ::bind(d->listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(d->listener, 64) != 0
        || ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("The test proxy cannot listen on 127.0.0.1");
    // Binding to port 0 let the system choose, so the real port comes from getsockname. It is
    // stored before the thread starts and not changed again, so port() needs no lock.
    d->port = ntohs(address.sin_port);
    d->acceptor = std::thread([this] { d->serve(); });
}

ConnectProxy::~ConnectProxy()
{
    {
        // Flag and shutdowns share one lock, so no socket slips through: it is either in the set
        // already and shut down here, or inserted later by a thread that then sees stopping and
        // shuts it down itself.
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
        for (const SocketHandle socket : d->openSockets)
            ::shutdown(socket, ShutdownBoth);
    }
    // The accept thread goes first; otherwise it could add a worker while the list is being
    // joined.
    d->acceptor.join();
    for (std::thread &worker : d->workers)
        worker.join();
    closeSocket(d->listener);
}

quint16 ConnectProxy::port() const
{
    return d->port;
}

QString ConnectProxy::address() const
{
    return u"http://127.0.0.1:"_s + QString::number(d->port);
}

void ConnectProxy::requireCredentials(const QString &user, const QString &password)
{
    const std::lock_guard lock(d->mutex);
    d->credentials = (user + u':' + password).toUtf8().toBase64();
}

QList<QByteArray> ConnectProxy::tunnels() const
{
    const std::lock_guard lock(d->mutex);
    return d->tunnels;
}

QList<QByteArray> ConnectProxy::heads() const
{
    const std::lock_guard lock(d->mutex);
    return d->heads;
}

void ConnectProxy::Private::serve()
{
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        // The 50 ms time-out bounds how long the destructor waits, as a blocking accept would not
        // notice stopping.
        if (pollSockets(&waiting, 1, 50) <= 0)
            continue;
        const SocketHandle client = acceptSocket(listener);
        if (client == InvalidSocket)
            continue;
        {
            const std::lock_guard lock(mutex);
            openSockets.insert(client);
            if (stopping)
                ::shutdown(client, ShutdownBoth);
        }
        workers.emplace_back([this, client] { handle(client); });
    }
}

void ConnectProxy::Private::forget(SocketHandle socket)
{
    // Erasing and closing under one lock keeps the destructor from shutting down a handle that the
    // system has already given to another socket.
    const std::lock_guard lock(mutex);
    openSockets.erase(socket);
    closeSocket(socket);
}

void ConnectProxy::Private::handle(SocketHandle client)
{
    QByteArray head;
    char buffer[4096];
    // One byte at a time, so that nothing of the tunnelled bytes is read
    // as part of the head.
    while (!head.endsWith("\r\n\r\n") && head.size() < 64 * 1024) {
        const auto received = ::recv(client, buffer, 1, 0);
        if (received <= 0) {
            forget(client);
            return;
        }
        head.append(buffer[0]);
    }
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    QByteArray expected;
    {
        const std::lock_guard lock(mutex);
        // Recorded before any check, so heads() also holds requests that are then refused. The
        // credentials are copied to keep the lock out of the network calls below.
        heads.append(head);
        expected = credentials;
    }
    const auto answer = [&](const QByteArray &status) {
        const QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n"
            + (status.startsWith("407") ? "Proxy-Authenticate: Basic realm=\"tests\"\r\n" : "") + "\r\n";
        sendAll(client, reply.constData(), reply.size());
    };
    if (requestLine.size() != 3 || requestLine[0] != "CONNECT") {
        answer("405 Method Not Allowed");
        forget(client);
        return;
    }
    if (!expected.isEmpty() && headerOf(head, "Proxy-Authorization") != "Basic " + expected) {
        answer("407 Proxy Authentication Required");
        forget(client);
        return;
    }
    const QByteArray &target = requestLine[1];
    const QUrl url(u"//"_s + QString::fromLatin1(target));
    // Only this machine's servers: the tests never reach another host.
    if (url.host() != u"127.0.0.1"_s || url.port() <= 0) {
        answer("403 Forbidden");
        forget(client);
        return;
    }
    const SocketHandle server = openTcpSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<quint16>(url.port()));
    if (server == InvalidSocket || ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (server != InvalidSocket)
            closeSocket(server);
        answer("502 Bad Gateway");
        forget(client);
        return;
    }
    {
        const std::lock_guard lock(mutex);
        openSockets.insert(server);
        // Recorded before the 200 goes out, so a client that has seen the answer finds its target
        // in tunnels().
        tunnels.append(target);
        if (stopping)
            ::shutdown(server, ShutdownBoth);
    }
    answer("200 Connection Established");
    pipe(client, server);
    forget(server);
    forget(client);
}

void ConnectProxy::Private::pipe(SocketHandle client, SocketHandle server)
{
    char buffer[16 * 1024];
    pollfd sides[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stopping) {
        sides[0].revents = sides[1].revents = 0;
        if (pollSockets(sides, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up or error also sets revents; the recv below then reports it and ends the
            // tunnel.
            if (sides[i].revents == 0)
                continue;
            // Index 1 - i is the opposite side: bytes from the client (0) go to the server (1),
            // and the reverse.
            const auto received = ::recv(sides[i].fd, buffer, sizeof buffer, 0);
            if (received <= 0 || !sendAll(sides[1 - i].fd, buffer, received))
                return;
        }
    }
}
