/*
 * Runs a small HTTP/1.1 server on the loopback address that imitates a music catalogue, so that a
 * client can be tested against known data and against faults on demand. An acceptor thread starts
 * a worker thread per connection; the worker reads one request, records it, copies what has been
 * set for its path, and then either takes a canned reply or lets route() build one before send()
 * writes it out. Audio bodies are mostly computed from a repeating filler block, so the methods
 * that return expected bytes can rebuild what was served. The test thread and the workers share
 * the catalogue, the settings and the request log under one mutex that is not recursive, while AAC
 * streams are cached under a second one. Destruction has a fixed order: flag the stop, wake the
 * workers, join the acceptor, join the workers, and then free the listener.
 */
#include "CatalogueServer.h"

#include "Sockets.h"
#include "TestCertificates.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <zlib.h>

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Filler is shaped as MP3 frames (MPEG-1 Layer III, 128 kbit/s, 44.1 kHz,
// 417 bytes each) with noise for their contents, so that it passes for the
// audio a client expects without being worth a listen.
constexpr qint64 FrameBytes = 417;
// A whole number of frames, 65469 bytes, so that the block can repeat end to end without breaking
// the spacing of the frame headers.
constexpr qint64 FillerBlock = 157 * FrameBytes;
constexpr char FrameHeader[] = {'\xFF', '\xFB', '\x90', '\x44'};

// Built on the first call and shared by all threads afterwards; C++ guarantees that a local static
// is initialised once even when workers race for it. The start state is a constant, so the bytes
// are the same in each run.
const QByteArray &fillerBlock()
{
    static const QByteArray block = [] {
        QByteArray bytes(FillerBlock, Qt::Uninitialized);
        quint32 state = 0x2545F491;
        for (qint64 i = 0; i < FillerBlock; ++i) {
            // A linear congruential generator on an unsigned value, which wraps modulo 2^32 by
            // definition. The top byte is used because the low bits of such a generator repeat
            // after short periods. The state also advances for the four header bytes.
            state = state * 1664525u + 1013904223u;
            const qint64 inFrame = i % FrameBytes;
            bytes[i] = inFrame < 4 ? FrameHeader[inFrame] : static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return block;
}

// The bytes a body of this size sends, starting at the block's offset seed.
struct Body
{
    // Used as the body while generatedSize is negative.
    QByteArray fixed;
    // Zero or more makes the body that many filler bytes, which send() produces as it goes, so a
    // large body costs no memory. Zero is thus an empty generated body, not a fall back to fixed.
    qint64 generatedSize = -1;
    qint64 seed = 0;

    qint64 size() const { return generatedSize >= 0 ? generatedSize : fixed.size(); }
};

// A response before it goes on the wire. Content-Length and Connection are added by send(), so
// they do not belong in headers.
struct Reply
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    Body body;
};

// An unlisted status still gets a phrase, which keeps the status line in three parts. setStatus()
// also puts this text in its JSON body.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

Reply jsonReply(const QJsonObject &object, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body.fixed = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// Whole frames into the filler, so that every body begins with one.
qint64 audioSeed(qint64 trackId, int version)
{
    // Track 2 at version 1 gives (1954 + 131) * 417 = 869445, which is frame 2085 and, modulo the
    // 157 frames of the block, frame 44. A step of one version moves the start by 131 frames,
    // which is no multiple of 157, so the next version begins at another frame.
    return (trackId * 977 + version * 131) * FrameBytes;
}

// Moves by a day per version, so version 2 gives 12 Jun. route() compares it with If-Range byte
// for byte and does not parse it as a date.
QByteArray audioLastModified(int version)
{
    return "Mon, " + QByteArray::number(10 + version) + " Jun 2024 08:00:00 GMT";
}

Reply notFound()
{
    return jsonReply(QJsonObject{{u"error"_s, u"not found"_s}}, 404);
}

// The first byte that a "Range: bytes=N-" header asks for; -1 when the
// request asks for no such range.
qint64 rangeStart(const RecordedRequest &request)
{
    // Only the open-ended form counts, which is what a resumed download sends. A range with an
    // end, such as bytes=0-99, gives -1 and so the whole body.
    const QByteArray range = request.header("Range").trimmed();
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return -1;
    bool ok = false;
    // Drops the 6 characters of the prefix and the final dash: "bytes=100-" has 10 characters, so
    // 3 are taken, "100". For "bytes=-" nothing is left, the conversion fails and the result is
    // -1.
    const qint64 start = range.mid(6, range.size() - 7).toLongLong(&ok);
    return ok ? start : -1;
}

// Narrows a whole generated body to the range the request asks for.
Reply ranged(Reply reply, const RecordedRequest &request)
{
    // Takes the reply by value, since it is altered and handed back. A 4170-byte body asked for
    // from 1000 becomes a 206 with 3170 bytes and "bytes 1000-4169/4170".
    const qint64 start = rangeStart(request);
    const qint64 size = reply.body.size();
    if (start < 0)
        return reply;
    // A start equal to the size is refused too, as no byte is left to send; a client that already
    // has the whole body gets 416 with the true size. An empty body therefore refuses even a start
    // of 0.
    if (start >= size) {
        Reply refused = jsonReply(QJsonObject{{u"error"_s, u"range"_s}}, 416);
        refused.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return refused;
    }
    reply.status = 206;
    reply.headers.append(
        {"Content-Range",
         "bytes " + QByteArray::number(start) + '-' + QByteArray::number(size - 1) + '/' + QByteArray::number(size)});
    if (reply.body.generatedSize >= 0) {
        reply.body.generatedSize = size - start;
        // Moving the seed with the start keeps the remaining bytes identical to the tail of the
        // full body, so a resumed file joins up without a seam.
        reply.body.seed += start;
    } else {
        reply.body.fixed = reply.body.fixed.mid(start);
    }
    return reply;
}

// One accepted connection, plain or TLS.
class Connection
{
public:
    // Borrows both handles; handle() frees the SSL object and closes the socket. A null ssl means
    // plain HTTP.
    Connection(SocketHandle fd, SSL *ssl)
        : m_fd(fd)
        , m_ssl(ssl)
    {
    }

    // Returns true once the whole length is written. The loop is needed because a socket may take
    // just part of a buffer; a result of zero or less ends the transfer, usually because the peer
    // has gone.
    bool send(const char *data, qint64 length)
    {
        while (length > 0) {
            // SSL_write takes an int length, so a piece is held to 1 MiB before the narrowing
            // cast.
            const int chunk = static_cast<int>(std::min<qint64>(length, 1 << 20));
            const long sent = m_ssl ? SSL_write(m_ssl, data, chunk) : ::send(m_fd, data, chunk, SendFlags);
            if (sent <= 0)
                return false;
            data += sent;
            length -= sent;
        }
        return true;
    }

    // As with recv(), zero or less means that the peer has closed or that the read failed;
    // readRequest() treats both as the end.
    long receive(char *buffer, int capacity)
    {
        return m_ssl ? SSL_read(m_ssl, buffer, capacity) : ::recv(m_fd, buffer, capacity, 0);
    }

    // Sends TLS's closing alert first, so that the client can tell a finished body from a broken
    // connection, and then ends the sending direction. The handle stays open until handle() closes
    // it.
    void closeCleanly()
    {
        if (m_ssl)
            SSL_shutdown(m_ssl);
        ::shutdown(m_fd, ShutdownWrite);
    }

    // A zero linger time makes close() send a reset instead of a FIN.
    void arrangeReset()
    {
        // Switches lingering on with a time of zero. Nothing is sent here: the reset goes out when
        // handle() closes the socket, so the sending side must not be shut down in between.
        const linger option{1, 0};
        setSocketOption(m_fd, SOL_SOCKET, SO_LINGER, option);
    }

private:
    SocketHandle m_fd;
    SSL *m_ssl;
};

// Reads up to the blank line that ends the headers. Whatever follows it in the buffer is dropped,
// so a request body is not kept. An empty result makes handle() close the connection with no reply
// and no record.
std::optional<RecordedRequest> readRequest(Connection &connection)
{
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n")) {
        // Stops a client that never ends its headers. The test comes before the read, so head can
        // pass 64 KiB by at most one buffer.
        if (head.size() > 64 * 1024)
            return std::nullopt;
        const long received = connection.receive(buffer, sizeof buffer);
        if (received <= 0)
            return std::nullopt;
        head.append(buffer, received);
    }
    // Cut before the blank line, then split at line feeds; the trimming further down removes the
    // carriage return left on a line.
    head.truncate(head.indexOf("\r\n\r\n"));
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Method, target and version must be separated by single spaces; any other count of parts is
    // refused.
    if (requestLine.size() != 3)
        return std::nullopt;
    RecordedRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.version = requestLine[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

// A flat 16 by 16 square whose hue follows from the id: 10 * 47 % 360 is 110. With no other input,
// the served artwork and artworkBody() come out of the same computation.
QByteArray imageBytes(qint64 id, const char *format)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(static_cast<int>(id * 47 % 360), 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Fails when Qt has no writer for the format, for instance because an image plugin is absent.
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("The test server cannot encode ") + format);
    return bytes;
}

} // namespace

// Leaves percent-encoding as it was sent. The maps of replies, faults and paces are looked up by
// this value, so a query never takes part in choosing them.
QByteArray RecordedRequest::path() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

// The first parameter of that name wins. A missing parameter, one without an equals sign and one
// with nothing after it all give an empty value, which the callers do not tell apart.
QByteArray RecordedRequest::queryValue(const QByteArray &name) const
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return {};
    for (const QByteArray &pair : target.mid(question + 1).split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        // Only the value is decoded, not the name. A plus sign stays a plus, since
        // percent-decoding does not turn it into a space.
        if (key == name)
            return QByteArray::fromPercentEncoding(equals < 0 ? QByteArray() : pair.mid(equals + 1));
    }
    return {};
}

// HTTP header names ignore case, so "range" and "Range" are the same here. The first match wins,
// and an absent header reads as empty.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Everything that the threads touch. It lives behind a pointer that the workers reach through
// this, so it must outlive them; the server's destructor joins them first.
struct CatalogueServer::Private
{
    // Runs after the threads are joined, or when the constructor throws, which it does only before
    // the acceptor starts. Either way nobody is still using the listener. SSL_CTX_free() accepts
    // the null that a plain server has.
    ~Private()
    {
        if (listener != InvalidSocket)
            closeSocket(listener);
        SSL_CTX_free(tls);
    }

    void serve();
    void handle(SocketHandle socket);
    Reply route(const RecordedRequest &request);
    Reply search(const RecordedRequest &request);
    Reply suggestions(const RecordedRequest &request);
    Reply resolve(const RecordedRequest &request);
    Reply tracksById(const RecordedRequest &request);
    Reply userTracks(const RecordedRequest &request);
    Reply userLikes(const RecordedRequest &request);
    Reply media(const QByteArray &path);
    Reply hls(const RecordedRequest &request);
    Reply cdnAac(const RecordedRequest &request);
    bool goodSignature(const RecordedRequest &request) const;
    std::shared_ptr<const AacStream> aacStreamOf(const CatalogueTrack &track, AacPreset preset) const;
    QString mediaOrigin() const;
    Reply webApp(const QByteArray &path);
    std::optional<CatalogueTrack> track(qint64 id) const;
    QJsonObject trackJson(const CatalogueTrack &track) const;
    // How send() spreads a body over time. Zero in the first two fields means no limit; a positive
    // pieceBytes sets the piece size and takes precedence over the size derived from the rate.
    struct Pacing
    {
        qint64 bytesPerSecond = 0;
        qint64 pieceBytes = 0;
        int pauseMs = 0;
    };
    void send(Connection &connection, const Reply &reply, Fault fault, Pacing pacing);
    bool ignoresRanges(const QByteArray &path) const;
    void waitForStop(std::chrono::milliseconds limit);

    Transport transport = Transport::Plain;
    // Stays null for a plain server, which is how saveCaFile() knows that there is no authority to
    // save.
    std::unique_ptr<TestCertificates> certificates;
    SSL_CTX *tls = nullptr;
    QTemporaryFile caFile;
    SocketHandle listener = InvalidSocket;
    quint16 port = 0;
    // Set before the acceptor starts and not changed afterwards, so workers read it, like port and
    // transport, without the lock.
    QString origin;

    // Atomic because the accept and send loops test it without the lock. It is nevertheless set
    // under the mutex, so that waitForStop() cannot miss the change between its test and its
    // sleep.
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    // done is set as the thread's last act, so serve() can join a finished thread without being
    // held up by a busy one.
    struct Worker
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    // Belongs to the acceptor thread. The destructor reads it only after joining that thread,
    // which is why it needs no lock.
    std::list<std::unique_ptr<Worker>> workers;

    // Guards the sockets, the catalogue and the settings below, except the AAC cache. It cannot be
    // locked twice by one thread, so code that holds it must not call track(), mediaOrigin(),
    // goodSignature(), ignoresRanges() or waitForStop().
    mutable std::mutex mutex;
    std::condition_variable stopped;
    // The connections that the destructor has to shut down. A socket leaves the set under the same
    // lock that closes it.
    std::set<SocketHandle> openSockets;
    QList<CatalogueTrack> tracks;
    QList<CataloguePlaylist> playlists;
    QList<CatalogueUser> users;
    // While this is empty, route() asks for no client ID.
    QString clientId;
    QString webHost = u"soundcloud.com"_s;
    QString webAppClientId;
    // Each stream address of an HLS stream signs its playlist and segment
    // addresses anew, as a signed CDN address does; those before
    // goodSignaturesFrom have expired.
    int signatures = 0;
    // A number is good from here up to signatures, both included. At the start that is 1 to 0, an
    // empty range, so nothing passes before media() has signed an address.
    int goodSignaturesFrom = 1;
    QString mediaHost; // empty: localhost on this server's port
    // The AAC streams made so far, by what makes them. Made under a lock of
    // their own: a stream takes a while, and other requests go on meanwhile.
    mutable std::mutex aacMutex;
    // Streams are shared and constant, so a worker can go on reading one after letting go of the
    // lock.
    mutable QHash<QString, std::shared_ptr<const AacStream>> aacStreams;
    // Keyed by path without query, and looked up before route() is asked.
    QHash<QByteArray, Reply> replies;
    QHash<QByteArray, int> repliesLeft; // for canned replies that run out
    QHash<QByteArray, Fault> faults;
    // A path with no entry here keeps its fault until it is replaced or cleared; repliesLeft works
    // the same way for replies.
    QHash<QByteArray, int> faultsLeft;
    QHash<QByteArray, qint64> paces;
    QHash<QByteArray, Pacing> pieces;
    QHash<QByteArray, int> delays;
    QSet<QByteArray> rangesIgnored;
    // Applies to any path and is kept apart from the set above, so switching it off leaves the
    // choices for single paths in place.
    bool allRangesIgnored = false;
    QSet<QByteArray> gzipped;
    // Grows until clearRequests(), in the order in which workers took the lock, which for
    // simultaneous connections need not be the order in which they were accepted.
    QList<RecordedRequest> requests;
};

// The order matters: certificate, socket, port and origin are settled before the thread starts,
// because workers read them without a lock. A failure throws, and the half-built state is then
// released by Private's destructor.
CatalogueServer::CatalogueServer(Transport transport, Certificate certificate, quint16 port)
    : d(std::make_unique<Private>())
{
#ifndef _WIN32
    // A client that hangs up mid-reply must not end the test process; OpenSSL
    // writes without MSG_NOSIGNAL. Windows has no SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    d->transport = transport;
    if (transport == Transport::Tls) {
        // Whatever is neither Trusted nor WrongHost gets the leaf of the unknown authority.
        const auto leaf = certificate == Certificate::Trusted ? TestCertificates::Leaf::Trusted
            : certificate == Certificate::WrongHost           ? TestCertificates::Leaf::WrongHost
                                                              : TestCertificates::Leaf::UnknownAuthority;
        d->certificates = std::make_unique<TestCertificates>(leaf);
        d->tls = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_min_proto_version(d->tls, TLS1_2_VERSION);
        if (SSL_CTX_use_certificate(d->tls, d->certificates->leafCertificate()) != 1
            || SSL_CTX_use_PrivateKey(d->tls, d->certificates->leafKey()) != 1)
            throw std::runtime_error("The test server cannot load its certificate");
        d->caFile.setFileTemplate(QDir::tempPath() + u"/wavecrate-test-ca-XXXXXX.pem"_s);
        // Flushing here makes a failed write show up now and not later as a baffling certificate
        // error in a client.
        if (!d->caFile.open() || d->caFile.write(d->certificates->caPem()) < 0 || !d->caFile.flush())
            throw std::runtime_error("The test server cannot write its CA file");
        // Closing does not delete a QTemporaryFile; it stays on disk under its name until the
        // object is destroyed, so that the client under test can open it by path.
        d->caFile.close();
    }

    // A failed openTcpSocket() is not reported at once: the condition further down tests for it
    // first and throws the same error as a failed bind.
    d->listener = openTcpSocket();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, which lets several servers run side by side.
    // getsockname() then writes the real one over this structure.
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (d->listener != InvalidSocket)
        reserveAddress(d->listener);
    if (d->listener == InvalidSocket || ::bind(d->listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(d->listener, 64) != 0
        || ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("The test server cannot listen on 127.0.0.1");
    // Must come before origin, since hostAndPort() reads it.
    d->port = ntohs(address.sin_port);
    d->origin = (transport == Transport::Tls ? u"https://"_s : u"http://"_s) + hostAndPort();
    // Last on purpose: from here on another thread uses d.
    d->acceptor = std::thread([this] { d->serve(); });
}

// Shutting down the sockets ends reads and writes that are blocked on them, and the notification
// ends the timed waits; without both, a join could last as long as a stalled reply.
CatalogueServer::~CatalogueServer()
{
    {
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
        for (const SocketHandle socket : d->openSockets)
            ::shutdown(socket, ShutdownBoth);
    }
    d->stopped.notify_all();
    // The acceptor goes first because it alone adds to or removes from the worker list. After this
    // the list can be walked.
    d->acceptor.join();
    for (const auto &worker : d->workers)
        worker->thread.join();
}

void CatalogueServer::Private::serve()
{
    // Polling for 50 ms at a time lets the loop notice the stop by itself, so the listener need
    // not be closed under a thread that is waiting on it.
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        if (pollSockets(&waiting, 1, 50) <= 0)
            continue;
        const SocketHandle socket = acceptSocket(listener);
        if (socket == InvalidSocket)
            continue;
        {
            const std::lock_guard lock(mutex);
            openSockets.insert(socket);
        }
        // Covers a connection accepted while the server is being destroyed. Either the destructor
        // finds the socket in the set, or it went through the set before the insertion, and then
        // stopping is already true here.
        if (stopping)
            ::shutdown(socket, ShutdownBoth);
        // Joins the workers that have finished, so that a long test does not pile up ended
        // threads. Busy ones are left for a later pass or for the destructor.
        for (auto it = workers.begin(); it != workers.end();) {
            if ((*it)->done) {
                (*it)->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
        auto worker = std::make_unique<Worker>();
        // The worker lives on the heap, so this address holds when the owning pointer moves into
        // the list. Its thread may even finish before that; the flag is just seen at a later pass.
        Worker *self = worker.get();
        worker->thread = std::thread([this, socket, self] {
            handle(socket);
            self->done = true;
        });
        workers.push_back(std::move(worker));
    }
}

// The whole life of one connection: optional handshake, one request, one reply, close. Kept-alive
// connections do not exist here, which matches the Connection: close header that send() writes.
void CatalogueServer::Private::handle(SocketHandle socket)
{
    const int one = 1;
    // Turns off the batching of small writes, so that paced pieces leave when they are written and
    // not when the system sees fit to join them.
    setSocketOption(socket, IPPROTO_TCP, TCP_NODELAY, one);
    SSL *ssl = nullptr;
    if (tls) {
        ssl = SSL_new(tls);
        // OpenSSL takes a Winsock SOCKET as an int too.
        SSL_set_fd(ssl, static_cast<int>(socket));
        // A client that rejects the certificate ends the handshake here.
        if (SSL_accept(ssl) != 1) {
            // The handshake failed before any request was read, so requests() will not show this
            // connection.
            SSL_free(ssl);
            ssl = nullptr;
            // OpenSSL keeps its errors in a queue per thread; emptying it leaves nothing behind
            // for later calls.
            ERR_clear_error();
            const std::lock_guard lock(mutex);
            openSockets.erase(socket);
            closeSocket(socket);
            return;
        }
    }
    Connection connection(socket, ssl);
    if (const std::optional<RecordedRequest> request = readRequest(connection)) {
        std::optional<Reply> canned;
        Fault fault = Fault::None;
        Pacing pacing;
        int delayMs = 0;
        bool gzipBody = false;
        {
            // One lock for the record and all settings of the path, so a change made by the test
            // applies to this request wholly or not at all. The reply itself is made and sent
            // without holding it.
            const std::lock_guard lock(mutex);
            requests.append(*request);
            const QByteArray path = request->path();
            fault = faults.value(path, Fault::None);
            // The fault has already been copied, so the last counted request still gets it. With a
            // count of 2 the first request leaves 1, and the second reaches 0 and removes both
            // entries.
            if (const auto left = faultsLeft.find(path); left != faultsLeft.end() && --*left <= 0) {
                faultsLeft.erase(left);
                faults.remove(path);
            }
            pacing = pieces.value(path);
            // Rate and pieces are set by different calls and kept in different maps; they meet in
            // one Pacing here.
            pacing.bytesPerSecond = paces.value(path, 0);
            delayMs = delays.value(path, 0);
            gzipBody = gzipped.contains(path);
            if (const auto found = replies.constFind(path); found != replies.cend()) {
                canned = *found;
                // Counts down as for faults, again after the copy is taken. Once the count is used
                // up, the path goes back to route().
                if (const auto left = repliesLeft.find(path); left != repliesLeft.end() && --*left <= 0) {
                    repliesLeft.erase(left);
                    replies.remove(path);
                }
            }
        }
        // Waits without the lock, so other requests go on meanwhile. Destroying the server cuts
        // the wait short.
        if (delayMs > 0)
            waitForStop(std::chrono::milliseconds(delayMs));
        // A canned reply bypasses route() altogether, so neither the client ID check nor Range
        // handling applies to it.
        Reply reply = canned ? *canned : route(*request);
        if (gzipBody) {
            QByteArray whole = reply.body.fixed;
            // A generated body has to be written out before it can be compressed. The index is the
            // one send() uses, so unpacking gives the same bytes as an uncompressed reply.
            if (reply.body.generatedSize >= 0) {
                whole = QByteArray(reply.body.generatedSize, Qt::Uninitialized);
                for (qint64 i = 0; i < whole.size(); ++i)
                    whole[i] = fillerBlock()[(i + reply.body.seed) % FillerBlock];
            }
            // The new Body has no generated size, so size(), and with it Content-Length, counts
            // the compressed bytes.
            reply.body = Body{CatalogueServer::gzip(whole)};
            reply.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
        }
        send(connection, reply, fault, pacing);
    }
    if (ssl) {
        // Does not close the socket: SSL_set_fd() leaves that to the caller, so it happens once,
        // below.
        SSL_free(ssl);
        ERR_clear_error();
    }
    // Erasing and closing belong under one lock. Once closed, the handle's number may be given to
    // another connection, and the destructor must not find the old entry and shut down a stranger.
    const std::lock_guard lock(mutex);
    openSockets.erase(socket);
    closeSocket(socket);
}

// A sleep that the destructor can end. The condition is tested before sleeping, so a stop that
// came earlier returns at once. It locks the mutex itself, so the caller must not hold it.
void CatalogueServer::Private::waitForStop(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    stopped.wait_for(lock, limit, [this] { return stopping.load(); });
}

bool CatalogueServer::Private::ignoresRanges(const QByteArray &path) const
{
    const std::lock_guard lock(mutex);
    return allRangesIgnored || rangesIgnored.contains(path);
}

// Writes the header block and then the body in pieces, applying the fault at the point where it
// belongs. A failed write means that the client has left, and the rest is given up without an
// error.
void CatalogueServer::Private::send(Connection &connection, const Reply &reply, Fault fault, Pacing pacing)
{
    if (fault == Fault::StallBeforeReply) {
        // The client is left with an open and silent connection until it gives up or the server is
        // destroyed.
        waitForStop(std::chrono::hours(1));
        return;
    }
    const qint64 size = reply.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    // Without a length the client takes the close as the end of the body. ShortBody keeps the full
    // length and can be noticed, whereas NoContentLengthShort gives the client no sign that half
    // is missing.
    const bool withoutLength =
        fault == Fault::NoContentLength || fault == Fault::NoContentLengthShort || fault == Fault::Endless;
    if (!withoutLength)
        head += "Content-Length: " + QByteArray::number(size) + "\r\n";
    if (fault == Fault::LongHeaderLine)
        head += "X-Padding: " + QByteArray(200 * 1024, 'p') + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (fault == Fault::CutInHeaders) {
        // Keeps the status line with its line break and 7 more bytes. The next header is
        // Content-Type or Content-Length, so the client receives "Content" and then the end of the
        // connection.
        const qsizetype cut = head.indexOf("\r\n") + 2 + 7;
        if (connection.send(head.constData(), cut))
            connection.closeCleanly();
        return;
    }
    if (!connection.send(head.constData(), head.size()))
        return;

    // These faults send half the body, rounded down: 500 bytes of 1001. Whether the connection
    // then resets, stalls or closes is decided after the loop.
    const bool cutShort = fault == Fault::ResetMidBody || fault == Fault::ShortBody || fault == Fault::Stall
        || fault == Fault::NoContentLengthShort;
    // An endless body is the filler, again and again.
    const qint64 toSend = fault == Fault::Endless ? std::numeric_limits<qint64>::max() / 2 : cutShort ? size / 2 : size;
    // A paced reply goes out in small pieces with pauses between them, so a
    // transfer lasts long enough for a test to act in its middle.
    const qint64 pace = pacing.bytesPerSecond;
    // Bytes between two pauses. With only a rate, it is a tenth of a second's worth, capped at 16
    // KiB and never below 1: at 50000 bytes per second pieces are 5000 bytes and pauses 100 ms,
    // while at 5 per second the division gives 0 and is raised to 1.
    qint64 pieceLimit = FillerBlock;
    if (pacing.pieceBytes > 0)
        pieceLimit = pacing.pieceBytes;
    else if (pace > 0)
        pieceLimit = std::max<qint64>(1, std::min<qint64>(16 * 1024, pace / 10));
    const QByteArray &block = fillerBlock();
    // Counts across writes, because one piece may take several when it crosses the end of the
    // filler block.
    qint64 pieceSent = 0;
    // The test for stopping matters most for an endless body, which would otherwise run for as
    // long as the client reads.
    for (qint64 sent = 0; sent < toSend && !stopping;) {
        const char *data = nullptr;
        qint64 chunk = std::min(toSend - sent, pieceLimit - pieceSent);
        if (reply.body.generatedSize < 0 && fault != Fault::Endless) {
            data = reply.body.fixed.constData() + sent;
        } else {
            // The place in the repeating block for this byte of the body. Halving the largest
            // number for an endless body leaves room to add the seed without overflow.
            const qint64 offset = (sent + reply.body.seed) % FillerBlock;
            // No write runs past the end of the block: at offset 65000 at most 469 bytes go out,
            // and the next round starts at offset 0.
            chunk = std::min(chunk, FillerBlock - offset);
            data = block.constData() + offset;
        }
        if (!connection.send(data, chunk))
            return;
        sent += chunk;
        pieceSent += chunk;
        // The piece is not complete yet, so no pause is due.
        if (pieceSent < pieceLimit && sent < toSend)
            continue;
        // A pause between pieces is left out after the last one. A pause for the rate is also
        // taken after the last piece, so the transfer lasts about as long as the rate implies; it
        // is computed from the bytes really sent.
        if (pacing.pieceBytes > 0 && sent < toSend)
            waitForStop(std::chrono::milliseconds(pacing.pauseMs));
        else if (pace > 0)
            waitForStop(std::chrono::milliseconds(pieceSent * 1000 / pace));
        pieceSent = 0;
    }

    switch (fault) {
    case Fault::ResetMidBody:
        // Give the client time to read what was sent, so that the reset
        // breaks a body that has visibly begun.
        waitForStop(300ms);
        // Returning without a clean close leaves the reset to the close in handle().
        connection.arrangeReset();
        return;
    case Fault::Stall: waitForStop(std::chrono::hours(1)); return;
    default: connection.closeCleanly(); return;
    }
}

// Picks a handler by path and answers 404 when none fits. The method is not looked at, so a HEAD
// or POST is answered like a GET.
Reply CatalogueServer::Private::route(const RecordedRequest &request)
{
    const QByteArray path = request.path();
    // Covers the paths that stand for the service's API. Audio, playlists, segments, artwork and
    // the web app's pages stay open, as a client fetches those by addresses it was given.
    if (!clientId.isEmpty()
        && (path.startsWith("/search/") || path == "/resolve" || path.startsWith("/media/") || path == "/tracks"
            || path.startsWith("/users/"))
        && QString::fromUtf8(request.queryValue("client_id")) != clientId)
        return jsonReply(QJsonObject{{u"error"_s, u"unauthorized"_s}}, 401);

    if (path == "/search/tracks")
        return search(request);
    if (path == "/search/queries")
        return suggestions(request);
    if (path == "/resolve")
        return resolve(request);
    if (path == "/tracks")
        return tracksById(request);
    if (path.startsWith("/users/") && path.endsWith("/tracks"))
        return userTracks(request);
    if (path.startsWith("/users/") && path.endsWith("/likes"))
        return userLikes(request);
    if (path.startsWith("/media/"))
        return media(path);
    if (path.startsWith("/hls/"))
        return hls(request);
    if (path.startsWith("/cdn/aac/"))
        return cdnAac(request);
    if (path == "/" || path.startsWith("/assets/"))
        return webApp(path);
    if (path.startsWith("/audio/") && path.endsWith(".mp3")) {
        // Takes off the 7 characters of "/audio/" and the 4 of ".mp3": in the 13 characters of
        // "/audio/42.mp3" that leaves "42".
        const qint64 id = path.mid(7, path.size() - 11).toLongLong();
        // A unique_lock, because it must be released before ignoresRanges(), which takes the same
        // mutex.
        std::unique_lock lock(mutex);
        for (const CatalogueTrack &track : std::as_const(tracks)) {
            if (track.id == id) {
                Reply reply;
                reply.contentType = "audio/mpeg";
                // A track with audio of its own serves exactly that; otherwise size, id and
                // version are enough to compute the body.
                if (track.audio.isEmpty()) {
                    reply.body.generatedSize = track.audioSize;
                    reply.body.seed = audioSeed(id, track.audioVersion);
                } else {
                    reply.body.fixed = track.audio;
                }
                const QByteArray etag = audioETag(id, track.audioVersion);
                const QByteArray modified = audioLastModified(track.audioVersion);
                reply.headers.append({"ETag", etag});
                reply.headers.append({"Last-Modified", modified});
                lock.unlock();
                const QByteArray ifRange = request.header("If-Range");
                // A range is honoured when If-Range is absent or names the present ETag or date.
                // After a new version, a client that resumes with "5-v1" meets "5-v2" and gets the
                // whole new body with 200, not a tail that does not fit its old half.
                const bool changed = !ifRange.isEmpty() && ifRange != etag && ifRange != modified;
                return ignoresRanges(path) || changed ? reply : ranged(reply, request);
            }
        }
        return notFound();
    }
    if (path.startsWith("/artworks/")) {
        // "12-large.jpg" gives 12. The id is not looked up, so an image is served even for a track
        // that was never added.
        const qint64 id = path.mid(10).split('-').first().toLongLong();
        Reply reply;
        if (path.endsWith(".png")) {
            reply.contentType = "image/png";
            reply.body.fixed = imageBytes(id, "PNG");
        } else if (path.endsWith(".jpg")) {
            reply.contentType = "image/jpeg";
            reply.body.fixed = imageBytes(id, "JPEG");
        } else {
            return notFound();
        }
        return reply;
    }
    // "/bytes/16" gives the first 16 bytes of the filler, the same as fillerBytes(16), and
    // supports ranges like audio does.
    if (path.startsWith("/bytes/")) {
        Reply reply;
        reply.contentType = "application/octet-stream";
        reply.body.generatedSize = path.mid(7).toLongLong();
        return ignoresRanges(path) ? reply : ranged(reply, request);
    }
    if (path == "/cookies/set") {
        Reply reply;
        reply.contentType = "text/plain";
        reply.body.fixed = "set";
        // The query becomes the cookie as it stands: "/cookies/set?a=1" answers with "a=1;
        // Path=/".
        const QByteArray query = request.target.mid(request.target.indexOf('?') + 1);
        reply.headers.append({"Set-Cookie", query + "; Path=/"});
        return reply;
    }
    return notFound();
}

// Returns a copy, so the caller can use it after the lock is gone and while the test changes the
// catalogue. If an id was added twice, the first one is found.
std::optional<CatalogueTrack> CatalogueServer::Private::track(qint64 id) const
{
    const std::lock_guard lock(mutex);
    for (const CatalogueTrack &track : tracks) {
        if (track.id == id)
            return track;
    }
    return std::nullopt;
}

// /media/<id>/<stream|preview>/<progressive|hls>, and with the preset before
// the kind for the AAC ones: the stream address of a transcoding the track
// lists.
Reply CatalogueServer::Private::media(const QByteArray &path)
{
    // The leading slash makes part 0 empty, so "/media/7/stream/hls" has 5 parts, and
    // "/media/7/aac_160k/stream/hls" has 6 with its kind one place further on.
    const QList<QByteArray> parts = path.split('/');
    const bool withPreset = parts.size() == 6;
    if (parts.size() != 5 && !withPreset)
        return notFound();
    const QByteArray kind = parts[withPreset ? 4 : 3];
    if (kind != "stream" && kind != "preview")
        return notFound();
    const std::optional<CatalogueTrack> found = track(parts[2].toLongLong());
    // The kind must agree with the track's access: a preview track has no full stream, and a full
    // one has no preview. Blocked and encrypted tracks have no address at all.
    const bool preview = kind == "preview";
    if (!found || found->access == CatalogueTrack::Access::Blocked
        || preview != (found->access == CatalogueTrack::Access::Preview) || found->encrypted)
        return notFound();
    // Increments before returning, so the first signature is 1 and later requests get larger
    // numbers. That order is what lets expireSignatures() draw a line between old and new.
    const auto sign = [this] {
        const std::lock_guard lock(mutex);
        return ++signatures;
    };
    if (withPreset) {
        const QByteArray preset = parts[3];
        // The track must offer the preset it is asked for; a stale or invented address gets 404.
        const bool offered = (preset == "aac_160k" && found->aac) || (preset == "aac_96k" && found->aac96)
            || (preset == "abr_sq" && found->abr);
        if (!offered || parts[5] != "hls")
            return notFound();
        return jsonReply(QJsonObject{{u"url"_s,
                                      mediaOrigin()
                                          + u"/cdn/aac/%1/%2/playlist.m3u8?sig=%3"_s.arg(found->id).arg(
                                              QString::fromLatin1(preset), QString::number(sign()))}});
    }
    // Progressive audio gets no signature, so expireSignatures() does not affect it.
    if (parts[4] == "progressive")
        return jsonReply(QJsonObject{{u"url"_s, origin + u"/audio/%1.mp3"_s.arg(found->id)}});
    if (parts[4] == "hls")
        return jsonReply(
            QJsonObject{{u"url"_s, origin + u"/hls/%1/playlist.m3u8?sig=%2"_s.arg(found->id).arg(sign())}});
    return notFound();
}

QString CatalogueServer::Private::mediaOrigin() const
{
    const std::lock_guard lock(mutex);
    const QString scheme = transport == Transport::Tls ? u"https://"_s : u"http://"_s;
    return scheme + (mediaHost.isEmpty() ? u"localhost:%1"_s.arg(port) : mediaHost);
}

// A missing or unreadable signature fails. After three addresses and a call to expireSignatures(),
// the good range starts at 4: numbers 1 to 3 are refused, and the next address signed gets 4 and
// passes.
bool CatalogueServer::Private::goodSignature(const RecordedRequest &request) const
{
    bool ok = false;
    const int signature = request.queryValue("sig").toInt(&ok);
    const std::lock_guard lock(mutex);
    return ok && signature >= goodSignaturesFrom && signature <= signatures;
}

std::shared_ptr<const AacStream> CatalogueServer::Private::aacStreamOf(const CatalogueTrack &track,
                                                                       AacPreset preset) const
{
    QString tones;
    for (const auto &[frequency, seconds] : track.aacTones)
        tones += u"%1:%2,"_s.arg(frequency).arg(seconds);
    // Holds everything that MakeTrackAacStream() reads. A track field used there but left out here
    // would bring back a stream made from its old value.
    const QString key = u"%1 %2 %3 %4 %5 %6"_s.arg(track.id)
                            .arg(int(preset))
                            .arg(track.durationMs)
                            .arg(track.aacTone)
                            .arg(track.aacFragmentMs)
                            .arg(tones);
    // Held while the stream is made, so two requests for the same one do not both encode it; the
    // second waits and finds it. Streams that came out invalid are kept as well.
    const std::lock_guard lock(aacMutex);
    if (const auto made = aacStreams.constFind(key); made != aacStreams.cend())
        return *made;
    auto stream = std::make_shared<const AacStream>(MakeTrackAacStream(track, preset));
    aacStreams.insert(key, stream);
    return stream;
}

// The AAC streams on the media host: the playlist of a preset, its init
// segment and its fragments; abr_sq's master playlist names a variant that
// is not there.
Reply CatalogueServer::Private::cdnAac(const RecordedRequest &request)
{
    // "/cdn/aac/7/aac_160k/init.mp4" has 6 parts with the empty first one. An unknown track gives
    // 404 before the signature is looked at.
    const QList<QByteArray> parts = request.path().split('/');
    const std::optional<CatalogueTrack> found = parts.size() == 6 ? track(parts[3].toLongLong()) : std::nullopt;
    if (!found)
        return notFound();
    if (!goodSignature(request))
        return jsonReply(QJsonObject{{u"error"_s, u"signature expired"_s}}, 403);
    const QByteArray preset = parts[4];
    const QByteArray file = parts[5];
    const QByteArray signature = request.queryValue("sig");
    Reply reply;
    if (preset == "abr_sq" && found->abr) {
        if (file != "playlist.m3u8")
            return notFound();
        // The variant is a relative address, so it resolves to
        // "/cdn/aac/7/abr_sq/variant/playlist.m3u8". That has 7 parts and ends in the 404 above.
        reply.contentType = "application/vnd.apple.mpegurl";
        reply.body.fixed = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-STREAM-INF:BANDWIDTH=160000,CODECS=\"mp4a.40.2\"\n"
                           "variant/playlist.m3u8?sig="
            + signature + '\n';
        return reply;
    }
    const bool high = preset == "aac_160k" && found->aac;
    // Reached by a preset that is unknown as well as by one that this track does not offer.
    if (!high && !(preset == "aac_96k" && found->aac96))
        return notFound();
    const AacPreset which = high ? AacPreset::Aac160k : AacPreset::Aac96k;
    const std::shared_ptr<const AacStream> stream = aacStreamOf(*found, which);
    // Says 500 and not 404, so that a machine which cannot make the stream is told apart from a
    // wrong address.
    if (!stream->isValid())
        return jsonReply(QJsonObject{{u"error"_s, u"no AAC encoder"_s}}, 500);
    if (file == "playlist.m3u8") {
        const QString base = mediaOrigin();
        // A relative segment is its bare file name, resolved by the client against the playlist.
        // The signature is added in both forms, because a relative address does not inherit the
        // playlist's query.
        const auto address = [&](const QString &path) {
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            return (found->aacRelativeSegments ? name : base + path).toUtf8() + "?sig=" + signature;
        };
        QByteArray text = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-INDEPENDENT-SEGMENTS\n";
        qint64 longest = 0;
        for (const qint64 samples : stream->fragmentSamples)
            longest = std::max(longest, samples);
        // Rounded up to whole seconds, so that no segment exceeds the announced maximum: 96000
        // samples at 44100 per second give (96000 + 44099) / 44100 = 3.
        text += "#EXT-X-TARGETDURATION:" + QByteArray::number((longest + stream->sampleRate - 1) / stream->sampleRate)
            + "\n#EXT-X-MEDIA-SEQUENCE:0\n";
        text += "#EXT-X-MAP:URI=\"" + address(CatalogueServer::aacInitPath(found->id, which)) + "\"\n";
        for (qsizetype n = 0; n < stream->fragments.size(); ++n) {
            // What each fragment sounds: the first less the priming.
            const qint64 samples = stream->fragmentSamples[n] - (n == 0 ? stream->priming : 0);
            // With 48128 samples in the first fragment and a priming of 1024, 47104 remain, and at
            // 44100 per second the line says 1.068.
            text += "#EXTINF:" + QByteArray::number(double(samples) / stream->sampleRate, 'f', 3) + ",\n";
            text += address(CatalogueServer::aacSegmentPath(found->id, int(n), which)) + '\n';
        }
        text += "#EXT-X-ENDLIST\n";
        reply.contentType = "application/vnd.apple.mpegurl";
        reply.body.fixed = text;
        return reply;
    }
    reply.contentType = "audio/mp4";
    if (file == "init.mp4") {
        reply.body.fixed = stream->initSegment;
        return reply;
    }
    // "3.m4s" gives fragment 3. Other endings give -1 and so the 404 below.
    const int n = file.endsWith(".m4s") ? file.chopped(4).toInt() : -1;
    if (n < 0 || n >= stream->fragments.size())
        return notFound();
    reply.body.fixed = stream->fragments[n];
    return reply;
}

namespace {

// Segment n of a body of this size cut into count pieces: its first byte and
// its length.
QPair<qint64, qint64> segmentRange(qint64 size, int count, int n)
{
    // Multiplying before dividing makes a piece end exactly where the next begins, with the
    // remainder spread out. Ten bytes in 3 pieces start at 0, 3 and 6 and have lengths 3, 3 and 4.
    const qint64 from = size * n / count;
    return {from, size * (n + 1) / count - from};
}

} // namespace

// Serves MP3 segments cut from the same audio as /audio/, with playlist and segments under one
// path. A track with no segments has no HLS stream.
Reply CatalogueServer::Private::hls(const RecordedRequest &request)
{
    const QByteArray path = request.path();
    const QList<QByteArray> parts = path.split('/');
    const std::optional<CatalogueTrack> found = parts.size() == 4 ? track(parts[2].toLongLong()) : std::nullopt;
    if (!found || found->hlsSegments < 1)
        return notFound();
    const QByteArray signature = request.queryValue("sig");
    // Unlike the AAC addresses, these also work without a signature, so that a test can fetch a
    // segment by its plain path. One that is given must still be good.
    if (!signature.isEmpty() && !goodSignature(request))
        return jsonReply(QJsonObject{{u"error"_s, u"signature expired"_s}}, 403);
    const int count = found->hlsSegments;
    if (parts[3] == "playlist.m3u8") {
        QByteArray text = "#EXTM3U\n#EXT-X-VERSION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-MEDIA-SEQUENCE:0\n";
        // Segments are announced as equally long: 10000 ms in 4 segments are 2.5 s each, and the
        // target duration below becomes 2 + 1 = 3.
        const double seconds = double(found->durationMs) / 1000.0 / count;
        text += "#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(seconds) + 1) + '\n';
        for (int n = 0; n < count; ++n) {
            text += "#EXTINF:" + QByteArray::number(seconds, 'f', 3) + ",\n";
            // Each segment is a resource of its own, so its byte range starts at 0; the length is
            // the one that the segment request will send.
            if (found->hlsLengths)
                text +=
                    "#EXT-X-BYTERANGE:" + QByteArray::number(segmentRange(found->audioSize, count, n).second) + "@0\n";
            text += (origin + hlsSegmentPath(found->id, n)).toUtf8() + "?sig=" + signature + '\n';
        }
        text += "#EXT-X-ENDLIST\n";
        Reply reply;
        reply.contentType = "application/vnd.apple.mpegurl";
        reply.body.fixed = text;
        return reply;
    }
    // The name must be the number that hlsSegmentPath() writes, with its extension.
    const int n = parts[3].endsWith(".mp3") ? parts[3].chopped(4).toInt() : -1;
    if (n < 0 || n >= count)
        return notFound();
    const auto [from, length] = segmentRange(found->audioSize, count, n);
    Reply reply;
    reply.contentType = "audio/mpeg";
    if (found->audio.isEmpty()) {
        reply.body.generatedSize = length;
        // Starting where the segment lies in the full body makes the segments, joined in order,
        // equal to audioBody().
        reply.body.seed = audioSeed(found->id, found->audioVersion) + from;
    } else {
        reply.body.fixed = found->audio.mid(from, length);
    }
    return reply;
}

// The web app's page links its script bundles on the asset host (this
// server); the last one names the client ID.
Reply CatalogueServer::Private::webApp(const QByteArray &path)
{
    // Copied under the lock. This local name hides the member clientId: the page may publish
    // another ID than the one that route() demands.
    const QString clientId = [this] {
        const std::lock_guard lock(mutex);
        return webAppClientId;
    }();
    Reply reply;
    if (path == "/") {
        reply.contentType = "text/html; charset=utf-8";
        QByteArray page = "<!DOCTYPE html><html><head><title>Local catalogue</title></head><body>\n";
        // Three bundles, so a client has to look through them and not just take the first.
        for (int n = 1; n <= 3; ++n)
            page += "<script crossorigin src=\"" + origin.toUtf8() + "/assets/" + QByteArray::number(n)
                + ".js\"></script>\n";
        reply.body.fixed = page + "</body></html>\n";
        return reply;
    }
    reply.contentType = "application/javascript";
    // With an ID set, this bundle holds it as a quoted client_id property. The other bundles
    // mention client_id merely as a string, which a search for the bare word would wrongly take
    // for a hit.
    if (path == "/assets/3.js" && !clientId.isEmpty())
        reply.body.fixed = "(self.webpackChunk=self.webpackChunk||[]).push([[3],{9:function(e,t,n){n.d(t,{a:function(){"
                           "return r}});var r={env:\"production\",client_id:\""
            + clientId.toUtf8() + "\",api:\"/\"}}}]);\n";
    else if (path == "/assets/1.js" || path == "/assets/2.js" || path == "/assets/3.js")
        reply.body.fixed =
            "(self.webpackChunk=self.webpackChunk||[]).push([[1],{1:function(){var a=\"client_id\";}}]);\n";
    else
        return notFound();
    return reply;
}

// Takes no lock, since resolve() and userLikes() call it while holding the mutex; locking here
// would hang them.
QJsonObject CatalogueServer::Private::trackJson(const CatalogueTrack &track) const
{
    using Access = CatalogueTrack::Access;
    QJsonArray transcodings;
    const bool preview = track.access == Access::Preview;
    const QString kind = preview ? u"preview"_s : u"stream"_s;
    // Common start of the addresses without a preset. They must keep the shape that media() takes
    // apart.
    const QString media = origin + u"/media/%1/%2/"_s.arg(track.id).arg(kind);
    const auto transcoding = [&](const QString &url, const QString &preset, const QString &protocol,
                                 const QString &mime) {
        transcodings.append(QJsonObject{{u"url"_s, url},
                                        {u"preset"_s, preset},
                                        {u"snipped"_s, preview},
                                        {u"format"_s, QJsonObject{{u"protocol"_s, protocol}, {u"mime_type"_s, mime}}}});
    };
    const QString aacMime = u"audio/mp4; codecs=\"mp4a.40.2\""_s;
    // The preset comes before the kind here, which makes the 6-part form of address.
    const auto aacHls = [&](const QString &preset) {
        transcoding(origin + u"/media/%1/%2/%3/hls"_s.arg(track.id).arg(preset, kind), preset, u"hls"_s, aacMime);
    };
    // A blocked track keeps its metadata but lists no transcodings.
    if (track.access != Access::Blocked) {
        if (track.abr)
            aacHls(u"abr_sq"_s);
        // Both claim the preset aac_160k and come before the plain entries, so a client has to
        // judge by protocol and not by preset or position. media() refuses the addresses of an
        // encrypted track.
        if (track.encrypted) {
            transcoding(media + u"ctr-encrypted-hls"_s, u"aac_160k"_s, u"ctr-encrypted-hls"_s, aacMime);
            transcoding(media + u"cbc-encrypted-hls"_s, u"aac_160k"_s, u"cbc-encrypted-hls"_s, aacMime);
        }
        if (track.hls)
            transcoding(media + u"hls"_s, u"mp3_1_0"_s, u"hls"_s, u"audio/mpeg"_s);
        if (track.aac)
            aacHls(u"aac_160k"_s);
        if (track.aac96)
            aacHls(u"aac_96k"_s);
        if (track.progressive)
            transcoding(media + u"progressive"_s, u"mp3_1_0"_s, u"progressive"_s, u"audio/mpeg"_s);
    }
    QJsonValue artwork = QJsonValue::Null;
    if (track.artwork == CatalogueTrack::Artwork::Jpeg)
        artwork = origin + u"/artworks/%1-large.jpg"_s.arg(track.id);
    else if (track.artwork == CatalogueTrack::Artwork::Png)
        artwork = origin + u"/artworks/%1-large.png"_s.arg(track.id);
    QJsonValue publisher = QJsonValue::Null;
    // Stays null unless there is an artist or an album; when one is known, the other is sent as an
    // empty string.
    if (!track.publisherArtist.isEmpty() || !track.albumTitle.isEmpty())
        publisher = QJsonObject{{u"artist"_s, track.publisherArtist}, {u"album_title"_s, track.albumTitle}};
    const QString policy = preview ? u"SNIP"_s : track.access == Access::Blocked ? u"BLOCK"_s : u"ALLOW"_s;
    // For a preview, duration is the 30000 ms that can be heard, while full_duration is the
    // track's own length; otherwise the two are equal. An absent release date is sent as null.
    return QJsonObject{
        {u"kind"_s, track.kind},
        {u"id"_s, track.id},
        {u"title"_s, track.title},
        {u"description"_s, track.description},
        {u"duration"_s, preview ? 30000 : track.durationMs},
        {u"full_duration"_s, track.durationMs},
        {u"policy"_s, policy},
        {u"genre"_s, track.genre},
        {u"likes_count"_s, track.likes},
        {u"display_date"_s, track.displayDate},
        {u"release_date"_s, track.releaseDate.isEmpty() ? QJsonValue() : QJsonValue(track.releaseDate)},
        {u"user"_s, QJsonObject{{u"username"_s, track.userName}}},
        {u"publisher_metadata"_s, publisher},
        {u"artwork_url"_s, artwork},
        {u"permalink_url"_s, u"https://"_s + webHost + u'/' + track.permalink},
        {u"media"_s, QJsonObject{{u"transcodings"_s, transcodings}}},
    };
}

// Matches in title or genre without regard to case, in the order in which tracks were added; "*"
// matches them all.
Reply CatalogueServer::Private::search(const RecordedRequest &request)
{
    const QString query = QString::fromUtf8(request.queryValue("q"));
    // A missing or unreadable number reads as 0 and is raised to 1, so a page always moves
    // forward.
    const qint64 limit = std::max<qint64>(1, request.queryValue("limit").toLongLong());
    const qint64 offset = std::max<qint64>(0, request.queryValue("offset").toLongLong());
    QList<CatalogueTrack> found;
    {
        const std::lock_guard lock(mutex);
        for (const CatalogueTrack &track : std::as_const(tracks)) {
            if (query == u"*"_s || track.title.contains(query, Qt::CaseInsensitive)
                || track.genre.contains(query, Qt::CaseInsensitive))
                found.append(track);
        }
    }
    QJsonArray collection;
    // With 25 matches, offset 20 and limit 10 give entries 20 to 24. An offset beyond the end
    // gives an empty page, not an error.
    for (qint64 i = offset; i < std::min<qint64>(found.size(), offset + limit); ++i)
        collection.append(trackJson(found[i]));
    QJsonObject page{{u"collection"_s, collection}, {u"total_results"_s, found.size()}};
    // The last page has no next_href at all, whereas the profile lists send it as null.
    if (offset + limit < found.size()) {
        page[u"next_href"_s] = origin
            + u"/search/tracks?q=%1&limit=%2&offset=%3"_s
                  .arg(QString::fromLatin1(request.queryValue("q").toPercentEncoding()))
                  .arg(limit)
                  .arg(offset + limit);
    }
    return jsonReply(page);
}

// Offers titles in lower case, as many as limit allows. Equal titles are not merged.
Reply CatalogueServer::Private::suggestions(const RecordedRequest &request)
{
    const QString text = QString::fromUtf8(request.queryValue("q"));
    const qint64 limit = std::max<qint64>(1, request.queryValue("limit").toLongLong());
    QJsonArray collection;
    const std::lock_guard lock(mutex);
    for (const CatalogueTrack &track : std::as_const(tracks)) {
        if (collection.size() < limit && track.title.contains(text, Qt::CaseInsensitive)) {
            const QString suggestion = track.title.toLower();
            collection.append(QJsonObject{{u"output"_s, suggestion}, {u"query"_s, suggestion}});
        }
    }
    return jsonReply(QJsonObject{{u"collection"_s, collection}});
}

// Looks among tracks, then playlists, then users, and the first with that permalink wins. The lock
// is held throughout, so the answer comes from one state of the catalogue.
Reply CatalogueServer::Private::resolve(const RecordedRequest &request)
{
    // Only the path names the resource: the scheme and host the user pasted
    // vary, and a query or fragment says where to start playing.
    const QUrl address(QString::fromUtf8(request.queryValue("permalink_url")));
    const QString permalink = address.path(QUrl::FullyDecoded).mid(1);
    const std::lock_guard lock(mutex);
    for (const CatalogueTrack &track : std::as_const(tracks)) {
        if (track.permalink == permalink)
            return jsonReply(trackJson(track));
    }
    // Stands in for track(), which would lock the mutex already held here and never return.
    const auto trackById = [this](qint64 id) {
        for (const CatalogueTrack &track : std::as_const(tracks)) {
            if (track.id == id)
                return std::optional(track);
        }
        return std::optional<CatalogueTrack>();
    };
    for (const CataloguePlaylist &playlist : std::as_const(playlists)) {
        if (playlist.permalink != permalink)
            continue;
        QJsonArray items;
        for (const qint64 id : playlist.trackIds) {
            const std::optional<CatalogueTrack> track = trackById(id);
            // The first fullTracks entries come complete and the rest as stubs with an id, which
            // the client has to look up through /tracks. With fullTracks 2, a list of 4 has two of
            // each. An unknown id is a stub too and uses up a place.
            if (track && items.size() < playlist.fullTracks)
                items.append(trackJson(*track));
            else
                items.append(QJsonObject{{u"id"_s, id},
                                         {u"kind"_s, u"track"_s},
                                         {u"monetization_model"_s, u"NOT_APPLICABLE"_s},
                                         {u"policy"_s, u"ALLOW"_s}});
        }
        return jsonReply(
            QJsonObject{{u"kind"_s, playlist.kind},
                        {u"id"_s, playlist.id},
                        {u"title"_s, playlist.title},
                        {u"set_type"_s, playlist.setType.isEmpty() ? QJsonValue() : QJsonValue(playlist.setType)},
                        {u"track_count"_s, playlist.trackIds.size()},
                        {u"permalink_url"_s, u"https://"_s + webHost + u'/' + playlist.permalink},
                        {u"tracks"_s, items}});
    }
    for (const CatalogueUser &user : std::as_const(users)) {
        if (user.permalink != permalink)
            continue;
        // Likes of tracks and of playlists are reported apart: 5 likes with 2 playlists among them
        // give 3 and 2.
        const auto playlistLikes =
            std::count_if(user.likes.cbegin(), user.likes.cend(), [](const auto &like) { return like.playlist; });
        return jsonReply(QJsonObject{{u"kind"_s, u"user"_s},
                                     {u"id"_s, user.id},
                                     {u"username"_s, user.username},
                                     {u"track_count"_s, user.trackIds.size()},
                                     {u"likes_count"_s, user.likes.size() - playlistLikes},
                                     {u"playlist_likes_count"_s, qint64(playlistLikes)},
                                     {u"permalink_url"_s, u"https://"_s + webHost + u'/' + user.permalink}});
    }
    return notFound();
}

// Like the service, it refuses more than 50 ids and leaves out the ones it
// does not know; the order is its own, not the one asked for.
Reply CatalogueServer::Private::tracksById(const RecordedRequest &request)
{
    const QList<QByteArray> asked = request.queryValue("ids").split(',');
    // Counts what was written in the query, so repeated ids use up the allowance although the set
    // below keeps them once.
    if (asked.size() > 50)
        return jsonReply(QJsonObject{{u"error"_s, u"too many ids"_s}}, 400);
    QSet<qint64> ids;
    for (const QByteArray &id : asked)
        ids.insert(id.toLongLong());
    QList<CatalogueTrack> found;
    {
        const std::lock_guard lock(mutex);
        for (const CatalogueTrack &track : std::as_const(tracks)) {
            if (ids.contains(track.id))
                found.append(track);
        }
    }
    // Sorting by id makes the order repeatable, so a client that needs its own order must match by
    // id.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    // The answer is a bare array, which jsonReply() cannot carry as it takes an object.
    QJsonArray list;
    for (const CatalogueTrack &track : std::as_const(found))
        list.append(trackJson(track));
    Reply reply;
    reply.body.fixed = QJsonDocument(list).toJson(QJsonDocument::Compact);
    return reply;
}

// The next page's offset is a cursor of the service's own making, which a
// client can only follow, never compute.
Reply CatalogueServer::Private::userTracks(const RecordedRequest &request)
{
    // "/users/5/tracks" splits into an empty part, "users", "5" and "tracks".
    const qint64 userId = request.path().split('/').value(2).toLongLong();
    // Held between 1 and 200, so a missing limit gives pages of one track.
    const qint64 limit = std::clamp<qint64>(request.queryValue("limit").toLongLong(), 1, 200);
    const QByteArray cursor = request.queryValue("offset");
    // Reads the number after the last comma: "2024-05-01,tracks,00000020" starts at 20. A plain
    // number works as well, and no cursor at all starts at 0.
    const qint64 offset = std::max<qint64>(0, cursor.mid(cursor.lastIndexOf(',') + 1).toLongLong());
    QList<CatalogueTrack> listed;
    {
        const std::lock_guard lock(mutex);
        const auto user = std::find_if(users.cbegin(), users.cend(), [&](const auto &u) { return u.id == userId; });
        if (user == users.cend())
            return notFound();
        // Goes through the catalogue, so an id in the profile that was never added is left out and
        // not counted for paging.
        for (const CatalogueTrack &track : std::as_const(tracks)) {
            if (user->trackIds.contains(track.id))
                listed.append(track);
        }
    }
    // Newest first. Dates are compared as text, which needs a format that sorts that way; equal
    // dates keep the order in which the tracks were added.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto &a, const auto &b) { return a.displayDate > b.displayDate; });
    QJsonArray collection;
    for (qint64 i = offset; i < std::min<qint64>(listed.size(), offset + limit); ++i)
        collection.append(trackJson(listed[i]));
    QJsonObject page{{u"collection"_s, collection}};
    if (offset + limit < listed.size()) {
        // Built from the date of the last track on this page and the next offset padded to 8
        // digits. The index is in range, since offset + limit is below the size here.
        const QString next = listed[offset + limit - 1].displayDate + u",tracks,"_s
            + u"%1"_s.arg(offset + limit, 8, 10, QLatin1Char('0'));
        page[u"next_href"_s] = origin
            + u"/users/%1/tracks?offset=%2&limit=%3"_s.arg(userId).arg(
                QString::fromLatin1(QUrl::toPercentEncoding(next)), QString::number(limit));
    } else {
        page[u"next_href"_s] = QJsonValue::Null;
    }
    return jsonReply(page);
}

// Likes page by a cursor of the service's own, as a profile's tracks do.
Reply CatalogueServer::Private::userLikes(const RecordedRequest &request)
{
    const qint64 userId = request.path().split('/').value(2).toLongLong();
    const qint64 limit = std::clamp<qint64>(request.queryValue("limit").toLongLong(), 1, 200);
    const QByteArray cursor = request.queryValue("offset");
    const qint64 offset = std::max<qint64>(0, cursor.mid(cursor.lastIndexOf(',') + 1).toLongLong());
    QJsonArray collection;
    qint64 count = 0;
    {
        // Held for the whole page, because the loop reads the user, the playlists and the tracks
        // by reference.
        const std::lock_guard lock(mutex);
        const auto user = std::find_if(users.cbegin(), users.cend(), [&](const auto &u) { return u.id == userId; });
        if (user == users.cend())
            return notFound();
        count = user->likes.size();
        for (qint64 i = offset; i < std::min<qint64>(count, offset + limit); ++i) {
            const CatalogueUser::Like &like = user->likes[i];
            // Likes carry no time of their own, so one is derived from the position, a minute
            // earlier for each step: like 3 was made at 11:57.
            const QString likedAt =
                QDateTime(QDate(2025, 1, 1), QTime(12, 0), QTimeZone::utc()).addSecs(-60 * i).toString(Qt::ISODate);
            QJsonObject item{{u"created_at"_s, likedAt}, {u"kind"_s, u"like"_s}};
            if (like.playlist) {
                const auto playlist =
                    std::find_if(playlists.cbegin(), playlists.cend(), [&](const auto &p) { return p.id == like.id; });
                // A liked playlist that is not in the catalogue still appears, with an empty title
                // and no tracks.
                item[u"playlist"_s] =
                    QJsonObject{{u"kind"_s, u"playlist"_s},
                                {u"id"_s, like.id},
                                {u"title"_s, playlist == playlists.cend() ? QString() : playlist->title},
                                {u"track_count"_s, playlist == playlists.cend() ? 0 : playlist->trackIds.size()}};
            } else {
                const auto track =
                    std::find_if(tracks.cbegin(), tracks.cend(), [&](const auto &t) { return t.id == like.id; });
                // An unknown track is skipped, so a page may hold fewer entries than its limit.
                // Offsets count likes and not entries, so paging stays right even then.
                if (track == tracks.cend())
                    continue;
                item[u"track"_s] = trackJson(*track);
            }
            collection.append(item);
        }
    }
    QJsonObject page{{u"collection"_s, collection}};
    if (offset + limit < count) {
        const QString next = u"%1,user-track-likes,%2"_s.arg(userId).arg(offset + limit, 8, 10, QLatin1Char('0'));
        page[u"next_href"_s] = origin
            + u"/users/%1/likes?offset=%2&limit=%3"_s.arg(userId).arg(
                QString::fromLatin1(QUrl::toPercentEncoding(next)), QString::number(limit));
    } else {
        page[u"next_href"_s] = QJsonValue::Null;
    }
    return jsonReply(page);
}

// The port really bound, also when the constructor was given 0.
quint16 CatalogueServer::port() const
{
    return d->port;
}

QString CatalogueServer::hostAndPort() const
{
    return u"127.0.0.1:"_s + QString::number(d->port);
}

QString CatalogueServer::origin() const
{
    return d->origin;
}

// Joins the two as they are, so target must begin with a slash.
QString CatalogueServer::url(const QString &target) const
{
    return d->origin + target;
}

QString CatalogueServer::caFile() const
{
    // Empty for a plain server, which has no authority to trust.
    return d->transport == Transport::Tls ? d->caFile.fileName() : QString();
}

// Writes the certificate again from memory, so the copy can outlive the temporary file. False for
// a plain server or when the file cannot be opened or written.
bool CatalogueServer::saveCaFile(const QString &path) const
{
    if (!d->certificates)
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(d->certificates->caPem()) >= 0;
}

// Appends without looking for the same id, unlike addPlaylist() and addUser(), which replace an
// entry.
void CatalogueServer::addTrack(const CatalogueTrack &track)
{
    const std::lock_guard lock(d->mutex);
    d->tracks.append(track);
    // The size follows the real audio, since HLS segments and their byte ranges are cut by
    // audioSize.
    if (!track.audio.isEmpty())
        d->tracks.last().audioSize = track.audio.size();
}

// A playlist with a known id takes the old one's place, so a test can change a playlist between
// two requests.
void CatalogueServer::addPlaylist(const CataloguePlaylist &playlist)
{
    const std::lock_guard lock(d->mutex);
    for (auto &known : d->playlists) {
        if (known.id == playlist.id) {
            known = playlist;
            return;
        }
    }
    d->playlists.append(playlist);
}

// Replaces by id as well, keeping the user's place in the list.
void CatalogueServer::addUser(const CatalogueUser &user)
{
    const std::lock_guard lock(d->mutex);
    for (auto &known : d->users) {
        if (known.id == user.id) {
            known = user;
            return;
        }
    }
    d->users.append(user);
}

void CatalogueServer::setClientId(const QString &clientId)
{
    const std::lock_guard lock(d->mutex);
    d->clientId = clientId;
}

// Changes only the permalink_url in answers; the server's own addresses do not depend on it.
void CatalogueServer::setWebHost(const QString &host)
{
    const std::lock_guard lock(d->mutex);
    d->webHost = host;
}

// The ID that the web app's last bundle will publish. It is not what route() checks, so a test can
// publish one that is refused.
void CatalogueServer::setWebAppClientId(const QString &clientId)
{
    const std::lock_guard lock(d->mutex);
    d->webAppClientId = clientId;
}

// The one place that spells a segment's path: hls() writes playlists with it and parses the same
// form. It has no query, so it can be given to setFault() and the other settings.
QString CatalogueServer::hlsSegmentPath(qint64 trackId, int segment)
{
    return u"/hls/%1/%2.mp3"_s.arg(trackId).arg(segment);
}

// These names appear in addresses and are compared again in media() and cdnAac().
QString CatalogueServer::aacPresetName(AacPreset preset)
{
    return preset == AacPreset::Aac160k ? u"aac_160k"_s : u"aac_96k"_s;
}

// Names the kind "stream", so for a track with preview access media() answers 404.
QString CatalogueServer::aacTranscodingAddress(qint64 trackId, AacPreset preset) const
{
    return d->origin + u"/media/%1/%2/stream/hls"_s.arg(trackId).arg(aacPresetName(preset));
}

// Unsigned, and cdnAac() refuses it in this form. It is meant for settings and requestsTo(), which
// compare paths without their query.
QString CatalogueServer::aacPlaylistPath(qint64 trackId, AacPreset preset)
{
    return u"/cdn/aac/%1/%2/playlist.m3u8"_s.arg(trackId).arg(aacPresetName(preset));
}

QString CatalogueServer::aacInitPath(qint64 trackId, AacPreset preset)
{
    return u"/cdn/aac/%1/%2/init.mp4"_s.arg(trackId).arg(aacPresetName(preset));
}

QString CatalogueServer::aacSegmentPath(qint64 trackId, int segment, AacPreset preset)
{
    return u"/cdn/aac/%1/%2/%3.m4s"_s.arg(trackId).arg(aacPresetName(preset)).arg(segment);
}

AacStream CatalogueServer::MakeTrackAacStream(const CatalogueTrack &track, AacPreset preset)
{
    // Without a tone of its own, a track gets one from its id: 40 % 37 is 3, so 220 + 45 = 265 Hz.
    // Tracks with neighbouring ids can be told apart by ear or by analysis.
    const double tone = track.aacTone > 0 ? track.aacTone : 220.0 + double(track.id % 37) * 15.0;
    QList<std::pair<double, double>> tones{{tone, double(track.durationMs) / 1000.0}};
    // A list of tones replaces the single one, and its seconds then set the length in place of
    // durationMs.
    if (!track.aacTones.isEmpty()) {
        tones.clear();
        for (const auto &[frequency, seconds] : track.aacTones)
            tones.append({frequency, seconds});
    }
    return MakeAacStream(tones, preset == AacPreset::Aac160k ? 160000 : 96000, track.aacFragmentMs);
}

// Goes through the same cache as the requests, so a test compares with the very stream that was
// served and not with a second encoding. An unknown track gives a default stream.
AacStream CatalogueServer::aacStream(qint64 trackId, AacPreset preset) const
{
    const std::optional<CatalogueTrack> found = d->track(trackId);
    return found ? *d->aacStreamOf(*found, preset) : AacStream();
}

void CatalogueServer::setMediaHost(const QString &hostAndPort)
{
    const std::lock_guard lock(d->mutex);
    d->mediaHost = hostAndPort;
}

QString CatalogueServer::mediaOrigin() const
{
    return d->mediaOrigin();
}

void CatalogueServer::expireSignatures()
{
    const std::lock_guard lock(d->mutex);
    // Expires all numbers handed out so far; the next address signed is the first good one again.
    // Audio under /audio/ is not signed and stays reachable.
    d->goodSignaturesFrom = d->signatures + 1;
}

QString CatalogueServer::transcodingAddress(qint64 trackId) const
{
    return d->origin + u"/media/%1/stream/progressive"_s.arg(trackId);
}

QString CatalogueServer::streamAddress(qint64 trackId) const
{
    return d->origin + u"/audio/%1.mp3"_s.arg(trackId);
}

// The address that trackJson() lists for the artwork; empty for a track without artwork or an
// unknown one.
QString CatalogueServer::artworkAddress(qint64 trackId) const
{
    const std::lock_guard lock(d->mutex);
    for (const CatalogueTrack &track : std::as_const(d->tracks)) {
        if (track.id == trackId && track.artwork != CatalogueTrack::Artwork::None) {
            return d->origin
                + u"/artworks/%1-large.%2"_s.arg(trackId).arg(track.artwork == CatalogueTrack::Artwork::Png ? u"png"_s
                                                                                                            : u"jpg"_s);
        }
    }
    return {};
}

// Needs no track, as the picture depends on the id and the format alone.
QByteArray CatalogueServer::artworkBody(qint64 trackId, CatalogueTrack::Artwork artwork)
{
    switch (artwork) {
    case CatalogueTrack::Artwork::Jpeg: return imageBytes(trackId, "JPEG");
    case CatalogueTrack::Artwork::Png: return imageBytes(trackId, "PNG");
    case CatalogueTrack::Artwork::None: break;
    }
    return {};
}

// Rebuilds the full body that /audio/ serves at the present size and version, so it has to be
// called before changeAudio() if the old bytes are wanted. An unknown track gives an empty array.
QByteArray CatalogueServer::audioBody(qint64 trackId) const
{
    qint64 size = 0;
    int version = 0;
    {
        const std::lock_guard lock(d->mutex);
        for (const CatalogueTrack &track : std::as_const(d->tracks)) {
            if (track.id == trackId) {
                if (!track.audio.isEmpty())
                    return track.audio;
                size = track.audioSize;
                version = track.audioVersion;
            }
        }
    }
    QByteArray body(size, Qt::Uninitialized);
    const QByteArray &block = fillerBlock();
    const qint64 seed = audioSeed(trackId, version);
    // The same start and the same repetition as in send(); if one of them changes, the other must
    // follow.
    for (qint64 i = 0; i < size; ++i)
        body[i] = block[(i + seed) % FillerBlock];
    return body;
}

// The filler from its beginning, which is what /bytes/ serves.
QByteArray CatalogueServer::fillerBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    const QByteArray &block = fillerBlock();
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = block[i % FillerBlock];
    return bytes;
}

// Noise with no frame headers in it, for content that must not pass as audio. The start state is
// fixed, so calls agree and a shorter result is the beginning of a longer one.
QByteArray CatalogueServer::noiseBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 0x9E3779B9;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// path must come without a query, since requests are matched that way. Zero or fewer times means
// until further notice.
void CatalogueServer::setReply(const QString &path, const CannedReply &canned, int times)
{
    Reply reply;
    reply.status = canned.status;
    reply.contentType = canned.contentType;
    reply.headers = canned.headers;
    reply.body.fixed = canned.body;
    const std::lock_guard lock(d->mutex);
    d->replies.insert(path.toUtf8(), reply);
    if (times > 0)
        d->repliesLeft.insert(path.toUtf8(), times);
    else
        d->repliesLeft.remove(path.toUtf8());
}

// Replaces the path's reply by a short JSON error, by way of setReply() and with the same meaning
// of times.
void CatalogueServer::setStatus(const QString &path, int status, int times)
{
    CannedReply reply;
    reply.status = status;
    reply.body = "{\"error\":\"" + reasonPhrase(status) + "\"}";
    // A redirect needs somewhere to go: it leads to 16 bytes of filler on this server.
    if (status >= 300 && status < 400)
        reply.headers.append({"Location", url(u"/bytes/16"_s).toUtf8()});
    setReply(path, reply, times);
}

// Counts requests as setReply() does. A fault and a canned reply may be set for one path together:
// the fault then applies to the sending of that reply.
void CatalogueServer::setFault(const QString &path, Fault fault, int times)
{
    const std::lock_guard lock(d->mutex);
    d->faults.insert(path.toUtf8(), fault);
    if (times > 0)
        d->faultsLeft.insert(path.toUtf8(), times);
    else
        d->faultsLeft.remove(path.toUtf8());
}

void CatalogueServer::changeAudio(qint64 trackId, qint64 size, bool newVersion)
{
    const std::lock_guard lock(d->mutex);
    for (CatalogueTrack &track : d->tracks) {
        if (track.id == trackId) {
            track.audioSize = size;
            // Without a new version the ETag and date stay as they were, so a client cannot learn
            // of the change from them. With one, the validators change and so does the start in
            // the filler.
            if (newVersion)
                ++track.audioVersion;
        }
    }
}

// The quotation marks belong to the value: track 3 at version 2 gives "3-v2" with its quotes, as
// ETag and If-Range carry it.
QByteArray CatalogueServer::audioETag(qint64 trackId, int version)
{
    return '"' + QByteArray::number(trackId) + "-v" + QByteArray::number(version) + '"';
}

// Zero lifts the limit again.
void CatalogueServer::setPace(const QString &path, qint64 bytesPerSecond)
{
    const std::lock_guard lock(d->mutex);
    d->paces.insert(path.toUtf8(), bytesPerSecond);
}

void CatalogueServer::setPieces(const QString &path, qint64 pieceBytes, int pauseMs)
{
    const std::lock_guard lock(d->mutex);
    // The rate is left at 0, because handle() fills it in from setPace() for each request.
    d->pieces.insert(path.toUtf8(), Private::Pacing{0, pieceBytes, pauseMs});
}

// Delays the start of the reply. The request is recorded before the wait, so a test can see it
// arrive while the client is still waiting.
void CatalogueServer::setReplyDelay(const QString &path, int delayMs)
{
    const std::lock_guard lock(d->mutex);
    d->delays.insert(path.toUtf8(), delayMs);
}

void CatalogueServer::setIgnoreRanges(const QString &path, bool ignore)
{
    const std::lock_guard lock(d->mutex);
    // An empty path stands for the switch that covers every path. Turning ranges back on for a
    // single path does not override that switch.
    if (path.isEmpty())
        d->allRangesIgnored = ignore;
    else if (ignore)
        d->rangesIgnored.insert(path.toUtf8());
    else
        d->rangesIgnored.remove(path.toUtf8());
}

// Returns paths to their normal behaviour in one step. The catalogue, client IDs, hosts,
// signatures and recorded requests are kept.
void CatalogueServer::clearMisbehaviour()
{
    const std::lock_guard lock(d->mutex);
    d->replies.clear();
    d->repliesLeft.clear();
    d->faults.clear();
    d->faultsLeft.clear();
    d->paces.clear();
    d->pieces.clear();
    d->delays.clear();
    d->rangesIgnored.clear();
    d->allRangesIgnored = false;
    d->gzipped.clear();
}

// Compresses the path's replies whether or not the client sent Accept-Encoding.
void CatalogueServer::setGzip(const QString &path, bool gzip)
{
    const std::lock_guard lock(d->mutex);
    if (gzip)
        d->gzipped.insert(path.toUtf8());
    else
        d->gzipped.remove(path.toUtf8());
}

QByteArray CatalogueServer::gzip(const QByteArray &bytes)
{
    z_stream stream{};
    // 16 above the window bits asks zlib for gzip's header and trailer.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("The test server cannot start zlib");
    // deflateBound() gives the largest size the output can have, so a single call to deflate() is
    // enough and needs no loop.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), Qt::Uninitialized);
    // zlib's input pointer is not const, but deflate() does not write through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    // Tested after deflateEnd(), so the compressor's memory is freed even when this throws.
    if (result != Z_STREAM_END)
        throw std::runtime_error("The test server cannot compress a body");
    return out;
}

// The counterpart of gzip(), with an output that grows as needed because the unpacked size is not
// known beforehand.
QByteArray CatalogueServer::gunzip(const QByteArray &bytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw std::runtime_error("The test server cannot start zlib");
    QByteArray out;
    char buffer[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    // inflate() says Z_OK while it makes progress. Input that is empty or cut off ends in
    // Z_BUF_ERROR, which leaves the loop and then throws. Bytes after the first gzip stream are
    // not read.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("The test server cannot decompress a body");
    return out;
}

// A copy, so it does not change while workers go on. A request is recorded before its reply is
// made, so a client that has its answer will find its request here.
QList<RecordedRequest> CatalogueServer::requests() const
{
    const std::lock_guard lock(d->mutex);
    return d->requests;
}

// Compares without the query, so requests for different pages of one list are found together, in
// the order recorded.
QList<RecordedRequest> CatalogueServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    const std::lock_guard lock(d->mutex);
    for (const RecordedRequest &request : std::as_const(d->requests)) {
        if (request.path() == path.toUtf8())
            matching.append(request);
    }
    return matching;
}

// Forgets the log but no settings, so a test can count from this point on.
void CatalogueServer::clearRequests()
{
    const std::lock_guard lock(d->mutex);
    d->requests.clear();
}
