#include "service/HttpChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QCoreApplication>

#include "service/BodyLimit.h"
#include "settings/DefaultUserAgent.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/HttpReplyPrivate.h"
#include "service/ServiceAddresses.h"
#include "service/Throttle.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};

struct MultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

struct ShareDeleter
{
    void operator()(CURLSH *share) const { curl_share_cleanup(share); }
};

struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

constexpr long ReceiveBuffer = 128 * 1024;
// While throttled, small reads keep the work events frequent even at the
// lowest rate, where a whole buffer would take a second to arrive.
constexpr long ThrottledReceiveBuffer = 16 * 1024;
constexpr qsizetype FileWriteBytes = 256 * 1024;

bool startCurl()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    return result == CURLE_OK;
}

QString hostOf(const QString &address)
{
    const QUrl url(address);
    return url.port() < 0 ? url.host() : url.host() + u':' + QString::number(url.port());
}

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(static_cast<double>(duration.count()) / 1000.0, 'g', 6);
}

bool isTlsFailure(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_USE_SSL_FAILED: return true;
    default: return false;
    }
}

QByteArray charsetOf(const char *contentType)
{
    QByteArray charset;
    if (!contentType)
        return charset;
    for (const QByteArray &parameter : QByteArray(contentType).split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            charset = trimmed.mid(8).replace('"', QByteArray()).trimmed();
    }
    return charset;
}

// The value of a header line of that name, or nothing.
std::optional<QByteArray> headerValue(const QByteArray &line, const char *name)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return line.mid(colon + 1).trimmed();
}

// The first byte and the total of a "Content-Range: bytes N-M/T" value; -1
// for what it does not name ("*" for the total).
std::pair<qint64, qint64> contentRangeOf(const QByteArray &value)
{
    if (!value.toLower().startsWith("bytes "))
        return {-1, -1};
    bool ok = false;
    const qint64 start = value.mid(6, value.indexOf('-') - 6).trimmed().toLongLong(&ok);
    bool totalOk = false;
    const qsizetype slash = value.indexOf('/');
    const qint64 total = slash < 0 ? -1 : value.mid(slash + 1).trimmed().toLongLong(&totalOk);
    return {ok ? start : -1, totalOk ? total : -1};
}

} // namespace

struct HttpTransfer
{
    HttpChannel::Private *channel = nullptr;
    // Null once the reply was aborted or deleted: the callbacks then refuse
    // the transfer's data and the channel removes it when libcurl lets it.
    HttpReply *reply = nullptr;
    QString address;
    QIODevice *destination = nullptr; // null for the memory form
    qint64 bodyLimit = 0; // the memory form's
    qint64 resumeFrom = 0;
    // Where the body's first byte lies in a file destination: what the file
    // held before the bytes resumed from (room kept for a tag, say).
    qint64 bodyStart = 0;
    QByteArray ifRange;
    std::unique_ptr<CURL, EasyDeleter> handle;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    bool added = false;
    bool connected = false;
    bool bodyBegun = false;
    bool stalled = false;
    bool destinationFailed = false;
    bool wrongRange = false;
    bool tooLarge = false;
    // A body that decoded to far more than it sent.
    bool inflated = false;
    // A body in a content encoding that the request did not ask for.
    bool encodingRefused = false;
    QByteArray contentEncoding;
    // An exception that a callback caught: none may cross libcurl's frames.
    enum class Thrown { Nothing, OutOfMemory, Other };
    Thrown thrown = Thrown::Nothing;
    qint64 rangeStart = -1;
    qint64 received = 0;
    // The body's Content-Length, -1 when it announces none.
    qint64 announced = -1;
    int refusedStatus = 0;
    QByteArray statusLine;
    QByteArray location;
    // Sockets that libcurl watches for this transfer. None while connected
    // means the throttle holds the transfer back, which is no stall.
    int watchedSockets = 0;
    // The stall rule's measure: bytes received (headers and body), and the
    // window under way, which began at windowStart with windowBytes of them.
    qint64 bytesIn = 0;
    Clock::time_point windowStart;
    qint64 windowBytes = 0;
    // What the window that stalled brought.
    qint64 stalledBytes = 0;
    // When the throttle lets the next block be delivered, and whether the
    // transfer waits for that now.
    Clock::time_point paceDue;
    bool paced = false;
    // Blocks were written since the last work event.
    bool workPending = false;
    // A file destination's bytes of this turn of libcurl, written in pieces
    // of FileWriteBytes and at the turn's end: libcurl hands over a TLS
    // record (16 KB) at a time, and a write per record costs the page cache
    // nearly twice as much as one per 256 KB.
    QFileDevice *file = nullptr;
    QByteArray unwritten;
    char errorText[CURL_ERROR_SIZE] = {};

    // Writes what this turn kept back; false, and the transfer failed, when
    // the destination takes less.
    bool writeOut();
    void release();
};

bool HttpTransfer::writeOut()
{
    if (unwritten.isEmpty() || destinationFailed)
        return !destinationFailed;
    const bool written = file->write(unwritten) == unwritten.size();
    unwritten.resize(0);
    destinationFailed = !written;
    return written;
}

struct HttpChannel::Private
{
    explicit Private(HttpChannel *channel, QString acceptHeader);
    ~Private();

    std::unique_ptr<HttpReply> start(const QString &address, QIODevice *destination, qint64 resumeFrom,
                                     qint64 bodyLimit, const QByteArray &ifRange = {});
    std::unique_ptr<HttpReply> failedAtOnce(std::unique_ptr<HttpReply> reply, const HttpError &error);
    bool openMulti();
    void configure(HttpTransfer &transfer);
    void add(HttpTransfer &transfer);
    void release(HttpTransfer &transfer);
    void discard(HttpTransfer *transfer);
    void drive(curl_socket_t socket, int events);
    void settle();
    void emitPendingWork();
    QPointer<HttpReply> conclude(HttpTransfer *transfer, CURLcode code);
    static void deliver(const QList<QPointer<HttpReply>> &replies);
    HttpError errorOf(const HttpTransfer &transfer, CURLcode code) const;
    HttpError describe(const HttpTransfer &transfer, CURLcode code) const;
    void scheduleStallCheck(Clock::time_point due);
    void checkStalls();
    void startWindow(HttpTransfer &transfer, Clock::time_point now) const;
    void configureProxy(CURL *handle) const;
    qint64 rateLimit() const;
    void applyRate();
    void resumeHeldTransfers();
    void schedulePace(Clock::time_point due);
    void resumePacedTransfers();
    bool trustsExtraCertificates() const { return !caFiles.isEmpty(); }

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *user, void *socketUser);
    void watchSocket(CURL *easy, curl_socket_t socket, int what);
    static int onTimer(CURLM *multi, long timeoutMs, void *user);
    static int onConnected(void *user, char *, char *, int, int);
    static size_t onHeader(char *buffer, size_t size, size_t count, void *user);
    static size_t onBody(char *buffer, size_t size, size_t count, void *user);
    static size_t takeHeader(HttpTransfer *transfer, const char *buffer, size_t length);
    static size_t takeBody(HttpTransfer *transfer, const char *buffer, qint64 length);
    static void caught(HttpTransfer &transfer);
    static CURLcode onSslContext(CURL *, void *context, void *user);

    HttpChannel *q;
    QString accept;
    QString userAgent = DefaultUserAgent.toString();
    QPointer<Throttle> throttle;
    QMetaObject::Connection throttleConnection;
    std::chrono::milliseconds connectTimeout = DefaultConnectTimeout;
    std::chrono::milliseconds stallWindow = DefaultStallWindow;
    qint64 leastBytesPerSecond = DefaultLeastBytesPerSecond;
    Encoding encoding = Encoding::Identity;
    HttpProxy proxy;
    QStringList clientIdHosts;
    QList<QByteArray> caFiles;

    // The cookies live in a share of their own, so that they outlive each
    // request's handle; the multi handle keeps the connections between them.
    std::unique_ptr<CURLSH, ShareDeleter> cookies;
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::vector<std::unique_ptr<HttpTransfer>> transfers;

    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
        HttpTransfer *owner = nullptr;
    };
    std::unordered_map<curl_socket_t, Watch> sockets;
    // Children of the channel, so that they follow it to another thread.
    QTimer *curlTimer;
    QTimer *stallTimer;
    Clock::time_point stallDue;
    QTimer *paceTimer;
    Clock::time_point paceDue;

    // Depth of the calls into libcurl under way. Inside them, handles may not
    // be added or removed; that waits until they return.
    int inCurl = 0;
    // Replies whose work event is due once libcurl has returned.
    QList<QPointer<HttpReply>> pendingWork;
    bool resumePending = false;
};

HttpChannel::Private::Private(HttpChannel *channel, QString acceptHeader)
    : q(channel)
    , accept(std::move(acceptHeader))
    , curlTimer(new QTimer(channel))
    , stallTimer(new QTimer(channel))
    , paceTimer(new QTimer(channel))
{
    curlTimer->setSingleShot(true);
    QObject::connect(curlTimer, &QTimer::timeout, channel, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    stallTimer->setSingleShot(true);
    QObject::connect(stallTimer, &QTimer::timeout, channel, [this] { checkStalls(); });
    paceTimer->setSingleShot(true);
    // The default coarse timer may fire 5% late, which the rate would show.
    paceTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(paceTimer, &QTimer::timeout, channel, [this] { resumePacedTransfers(); });
}

HttpChannel::Private::~Private()
{
    QObject::disconnect(throttleConnection);
    curlTimer->stop();
    stallTimer->stop();
    paceTimer->stop();
    for (const auto &transfer : transfers) {
        if (HttpReply *reply = std::exchange(transfer->reply, nullptr)) {
            reply->d->transfer = nullptr;
            reply->d->aborted = true;
        }
        if (transfer->added)
            curl_multi_remove_handle(multi.get(), transfer->handle.get());
    }
    transfers.clear();
    if (multi) {
        // Closing the cached connections must not call back into a channel
        // that is going away.
        curl_multi_setopt(multi.get(), CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(multi.get(), CURLMOPT_TIMERFUNCTION, nullptr);
        multi.reset();
    }
    for (const auto &[socket, watch] : sockets) {
        delete watch.read;
        delete watch.write;
    }
}

bool HttpChannel::Private::openMulti()
{
    if (multi)
        return true;
    if (!startCurl())
        return false;
    cookies.reset(curl_share_init());
    multi.reset(curl_multi_init());
    if (!cookies || !multi)
        return false;
    curl_share_setopt(cookies.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_multi_setopt(multi.get(), CURLMOPT_SOCKETFUNCTION, &Private::onSocket);
    curl_multi_setopt(multi.get(), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi.get(), CURLMOPT_TIMERFUNCTION, &Private::onTimer);
    curl_multi_setopt(multi.get(), CURLMOPT_TIMERDATA, this);
    return true;
}

std::unique_ptr<HttpReply> HttpChannel::Private::start(const QString &address, QIODevice *destination,
                                                       qint64 resumeFrom, qint64 bodyLimit, const QByteArray &ifRange)
{
    if (!clientIdHosts.isEmpty() && address.contains(u"client_id"_s, Qt::CaseInsensitive)
        && !IsHttpsAddressOn(address, clientIdHosts)) {
        return q->refuse(address,
                         HttpError(HttpError::Kind::Address,
                                   QCoreApplication::translate("HttpChannel",
                                                               "The client ID goes only to the service's own hosts "
                                                               "over HTTPS, and %1 is not one of them: it was not "
                                                               "asked.")
                                       .arg(QUrl(address).scheme() + u"://"_s + hostOf(address))));
    }
    auto replyData = std::make_unique<HttpReply::Private>();
    replyData->address = address;
    std::unique_ptr<HttpReply> reply(new HttpReply(std::move(replyData)));
    if (!openMulti()) {
        return failedAtOnce(
            std::move(reply),
            HttpError(HttpError::Kind::Connection,
                      QCoreApplication::translate("HttpChannel", "The network library could not be started.")));
    }
    auto transfer = std::make_unique<HttpTransfer>();
    transfer->channel = this;
    transfer->reply = reply.get();
    transfer->address = address;
    transfer->destination = destination;
    transfer->resumeFrom = resumeFrom;
    if (auto *file = qobject_cast<QFileDevice *>(destination)) {
        transfer->bodyStart = std::max<qint64>(file->size() - resumeFrom, 0);
        transfer->file = file;
    }
    transfer->bodyLimit = bodyLimit;
    transfer->ifRange = ifRange;
    transfer->handle.reset(curl_easy_init());
    if (!transfer->handle) {
        return failedAtOnce(std::move(reply),
                            HttpError(HttpError::Kind::Connection,
                                      QCoreApplication::translate(
                                          "HttpChannel", "The network library could not open a connection handle.")));
    }
    // Only a libcurl on OpenSSL can add the extra trusted certificates.
    const bool sslContextHook =
        curl_easy_setopt(transfer->handle.get(), CURLOPT_SSL_CTX_FUNCTION, &Private::onSslContext) == CURLE_OK;
    if (!sslContextHook && trustsExtraCertificates()) {
        return failedAtOnce(
            std::move(reply),
            HttpError(HttpError::Kind::Tls,
                      QCoreApplication::translate("HttpChannel",
                                                  "The network library cannot add trusted certificates: "
                                                  "it needs to be built on OpenSSL.")));
    }
    configure(*transfer);
    reply->d->transfer = transfer.get();
    transfers.push_back(std::move(transfer));
    if (inCurl == 0)
        add(*transfers.back());
    return reply;
}

// A reply that failed before it was sent still finishes on the event loop,
// so that the caller can connect to it first.
std::unique_ptr<HttpReply> HttpChannel::Private::failedAtOnce(std::unique_ptr<HttpReply> reply, const HttpError &error)
{
    reply->d->error = error;
    deliver({reply.get()});
    return reply;
}

void HttpChannel::Private::configure(HttpTransfer &transfer)
{
    CURL *h = transfer.handle.get();
    curl_easy_setopt(h, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(h, CURLOPT_SHARE, cookies.get());
    // An empty file name turns on the cookie engine without reading or
    // writing any file.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    configureProxy(h);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef _WIN32
    // OpenSSL on Windows has no root store of its own: verify against the
    // system's certificate store.
    curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, this);
    // Reading the system's roots costs some 30 ms of the window's thread, so
    // each connection takes the store that libcurl keeps. It keeps one per
    // multi handle, which is this channel's alone; the context callback adds
    // the channel's extra certificates to it, and adding one again is no
    // change.
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 86400L);
    // libcurl keeps no store when a CA folder is set beside the bundle, as
    // Debian's builds set both by default: every connection then read the
    // whole bundle again. The bundle holds the folder's roots.
    if (const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
        info->age >= CURLVERSION_NINTH && info->cainfo != nullptr && info->capath != nullptr)
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &Private::onConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Private::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Private::onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_URL, transfer.address.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    transfer.headers.reset(curl_slist_append(nullptr, (u"Accept: "_s + accept).toUtf8().constData()));
    // Appending keeps the list's head; a failed append leaves the list as it was.
    if (transfer.resumeFrom > 0 && !transfer.ifRange.isEmpty())
        curl_slist_append(transfer.headers.get(), ("If-Range: " + transfer.ifRange).constData());
    if (encoding == Encoding::Compressed) {
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    } else {
        // libcurl would decode a gzip body that came all the same; the
        // header check refuses it instead.
        curl_slist_append(transfer.headers.get(), "Accept-Encoding: identity");
        curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, transfer.headers.get());
    // CURLOPT_RANGE rather than CURLOPT_RESUME_FROM_LARGE: the latter fails a
    // server that answers with the whole body, which this channel accepts.
    if (transfer.resumeFrom > 0)
        curl_easy_setopt(h, CURLOPT_RANGE, (QByteArray::number(transfer.resumeFrom) + '-').constData());
    const qint64 rate = rateLimit();
    curl_easy_setopt(h, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(rate));
    // Chosen once per transfer: libcurl may not take a larger buffer while
    // a transfer is under way.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, rate > 0 ? ThrottledReceiveBuffer : ReceiveBuffer);
}

void HttpChannel::Private::configureProxy(CURL *h) const
{
    // The proxy's answer to CONNECT is no header of the reply's.
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    switch (proxy.mode) {
    case ProxyMode::None:
        // An empty proxy also ignores the proxy variables of the environment.
        curl_easy_setopt(h, CURLOPT_PROXY, "");
        break;
    case ProxyMode::System:
        // libcurl reads https_proxy, http_proxy, all_proxy and no_proxy
        // itself (and their upper-case forms, but for HTTP_PROXY) for each
        // connection.
        curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
        break;
    case ProxyMode::Manual: {
        QUrl address;
        address.setScheme(u"http"_s);
        address.setHost(proxy.host);
        address.setPort(proxy.port > 0 ? proxy.port : 8080);
        curl_easy_setopt(h, CURLOPT_PROXY, address.toString().toUtf8().constData());
        // The proxy named here is for every host: the environment's list of
        // hosts to reach directly belongs to the environment's proxy.
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");
        // Through the tunnel that CONNECT opens, for HTTPS and HTTP alike, so
        // that the proxy sees no request of the service's.
        curl_easy_setopt(h, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (!proxy.user.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.user.toUtf8().constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
            curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
        }
        break;
    }
    }
}

void HttpChannel::Private::add(HttpTransfer &transfer)
{
    transfer.added = true;
    ++inCurl;
    const CURLMcode code = curl_multi_add_handle(multi.get(), transfer.handle.get());
    --inCurl;
    if (code != CURLM_OK) {
        transfer.added = false;
        if (HttpReply *reply = std::exchange(transfer.reply, nullptr)) {
            reply->d->transfer = nullptr;
            reply->d->error = HttpError(
                HttpError::Kind::Connection,
                QCoreApplication::translate("HttpChannel", "The network library could not start the request: %1")
                    .arg(QString::fromUtf8(curl_multi_strerror(code))));
            deliver({reply});
        }
        if (inCurl == 0)
            discard(&transfer);
    }
}

void HttpChannel::Private::release(HttpTransfer &transfer)
{
    transfer.reply = nullptr;
    if (inCurl == 0)
        discard(&transfer);
}

void HttpTransfer::release()
{
    channel->release(*this);
}

void releaseTransfer(HttpTransfer &transfer)
{
    transfer.release();
}

void HttpChannel::Private::discard(HttpTransfer *transfer)
{
    if (transfer->added) {
        ++inCurl;
        curl_multi_remove_handle(multi.get(), transfer->handle.get());
        --inCurl;
    }
    for (auto &[socket, watch] : sockets) {
        if (watch.owner == transfer)
            watch.owner = nullptr;
    }
    const auto found = std::find_if(transfers.begin(), transfers.end(),
                                    [transfer](const auto &candidate) { return candidate.get() == transfer; });
    if (found != transfers.end())
        transfers.erase(found);
}

// Only the event loop drives the channel, and no slot runs a loop of its
// own (the program opens no modal dialog with exec()): libcurl is never
// entered again from inside itself.
void HttpChannel::Private::drive(curl_socket_t socket, int events)
{
    Q_ASSERT(inCurl == 0);
    int running = 0;
    ++inCurl;
    curl_multi_socket_action(multi.get(), socket, events, &running);
    --inCurl;
    settle();
}

// What the callbacks could not do while libcurl was running: ending the
// transfers that are over or were aborted, and starting those that were
// asked for meanwhile.
void HttpChannel::Private::settle()
{
    emitPendingWork();
    QList<QPointer<HttpReply>> over;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        HttpTransfer *transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode code = message->data.result;
        if (QPointer<HttpReply> reply = conclude(transfer, code))
            over.append(reply);
    }
    std::vector<HttpTransfer *> aborted;
    std::vector<HttpTransfer *> waiting;
    for (const auto &transfer : transfers) {
        if (!transfer->reply)
            aborted.push_back(transfer.get());
        else if (!transfer->added)
            waiting.push_back(transfer.get());
    }
    for (HttpTransfer *transfer : aborted)
        discard(transfer);
    for (HttpTransfer *transfer : waiting)
        add(*transfer);
    if (std::exchange(resumePending, false))
        resumeHeldTransfers();
    // Resuming a held transfer may have delivered its kept block.
    emitPendingWork();
    deliver(over);
}

// Outside libcurl, so that a slot may abort its reply or any other. A reply
// that finished in the same turn still reports its last bytes before
// finished(), which goes through the event loop.
void HttpChannel::Private::emitPendingWork()
{
    const QList<QPointer<HttpReply>> due = std::exchange(pendingWork, {});
    for (const QPointer<HttpReply> &reply : due) {
        if (!reply || reply->d->aborted)
            continue;
        // The destination holds every byte that a work event counts.
        if (HttpTransfer *transfer = reply->d->transfer) {
            transfer->workPending = false;
            transfer->writeOut();
        }
        emit reply->work(reply->d->startOffset + reply->d->received);
    }
}

// Ends a transfer that libcurl or the idle check finished, and keeps its
// outcome in the reply.
QPointer<HttpReply> HttpChannel::Private::conclude(HttpTransfer *transfer, CURLcode code)
{
    QPointer<HttpReply> reply = std::exchange(transfer->reply, nullptr);
    if (reply) {
        HttpReply::Private &r = *reply->d;
        r.transfer = nullptr;
        long status = 0;
        curl_easy_getinfo(transfer->handle.get(), CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        const char *type = nullptr;
        if (curl_easy_getinfo(transfer->handle.get(), CURLINFO_CONTENT_TYPE, &type) == CURLE_OK)
            r.charset = charsetOf(type);
        // libcurl names the redirect only for a transfer that it completed,
        // and the channel ends a refused one at its headers.
        if (status >= 300 && status <= 399 && !transfer->location.isEmpty())
            r.redirectAddress =
                QUrl(transfer->address).resolved(QUrl(QString::fromUtf8(transfer->location))).toString();
        // The turn's last bytes are written at its end, after libcurl has
        // taken them.
        if (code != CURLE_OK || transfer->stalled || transfer->destinationFailed)
            r.error = errorOf(*transfer, code);
    }
    discard(transfer);
    return reply;
}

// finished() goes through the event loop, so that its slots run outside
// libcurl and outside the channel: they may delete the reply or the channel,
// or start other requests.
void HttpChannel::Private::deliver(const QList<QPointer<HttpReply>> &replies)
{
    for (const QPointer<HttpReply> &reply : replies) {
        if (!reply)
            continue;
        HttpReply *target = reply.data();
        QMetaObject::invokeMethod(
            target,
            [target] {
                if (target->d->aborted)
                    return;
                target->d->finished = true;
                emit target->finished();
            },
            Qt::QueuedConnection);
    }
}

// libcurl keeps a header line in a buffer of at most 100 KB and, before
// version 8.6, says "Out of memory" when a line passes it.
static bool isHeaderTooLong(CURLcode code, const HttpTransfer &transfer)
{
#if LIBCURL_VERSION_NUM >= 0x080600
    if (code == CURLE_TOO_LARGE)
        return true;
#endif
    return code == CURLE_OUT_OF_MEMORY && !transfer.bodyBegun && transfer.thrown == HttpTransfer::Thrown::Nothing;
}

HttpError HttpChannel::Private::errorOf(const HttpTransfer &transfer, CURLcode code) const
{
    HttpError error = describe(transfer, code);
    // No text of libcurl's should name the proxy's password, but none that
    // does reaches the user.
    if (proxy.password.isEmpty() || !QString::fromUtf8(error.what()).contains(proxy.password))
        return error;
    return HttpError(error.kind(), QString::fromUtf8(error.what()).replace(proxy.password, u"…"_s), error.status());
}

HttpError HttpChannel::Private::describe(const HttpTransfer &transfer, CURLcode code) const
{
    using Kind = HttpError::Kind;
    const QString &address = transfer.address;
    const QString host = hostOf(address);
    // libcurl's own words end a sentence of the channel's, which adds no
    // full stop of its own after them.
    QString detail = transfer.errorText[0] != '\0' ? QString::fromUtf8(transfer.errorText).trimmed()
                                                   : QString::fromUtf8(curl_easy_strerror(code));
    while (detail.endsWith(u'.'))
        detail.chop(1);
    if (transfer.refusedStatus != 0) {
        const QList<QByteArray> parts = transfer.statusLine.split(' ');
        QString reason = parts.size() > 2 ? QString::fromUtf8(parts.mid(2).join(' ')).trimmed() : QString();
        while (reason.endsWith(u'.'))
            reason.chop(1);
        return HttpError(
            Kind::Status,
            QCoreApplication::translate("HttpChannel", "%1 answered with HTTP status %2%3.")
                .arg(host, QString::number(transfer.refusedStatus), reason.isEmpty() ? QString() : u" "_s + reason),
            transfer.refusedStatus);
    }
    if (transfer.encodingRefused) {
        return HttpError(
            Kind::Encoding,
            QCoreApplication::translate("HttpChannel",
                                        "%1 sent the body encoded as \u201c%2\u201d, which was not asked for: "
                                        "it was not taken.")
                .arg(host, QString::fromUtf8(transfer.contentEncoding.left(40))));
    }
    if (transfer.destinationFailed) {
        return HttpError(
            Kind::Destination,
            QCoreApplication::translate("HttpChannel", "The data received from %1 could not be written: %2")
                .arg(host, transfer.destination->errorString()));
    }
    if (transfer.tooLarge) {
        return HttpError(Kind::TooLarge,
                         QCoreApplication::translate(
                             "HttpChannel", "%1 sent more than the %2 MB that this request may take: it was stopped.")
                             .arg(host, QString::number(transfer.bodyLimit / BodyLimit::MiB)));
    }
    if (transfer.inflated) {
        return HttpError(Kind::TooLarge,
                         QCoreApplication::translate("HttpChannel",
                                                     "%1 sent a compressed body that decodes to more than %2 times "
                                                     "its size: it was stopped.")
                             .arg(host, QString::number(BodyLimit::DecodedRatio)));
    }
    if (transfer.thrown == HttpTransfer::Thrown::OutOfMemory) {
        return HttpError(
            Kind::TooLarge,
            QCoreApplication::translate("HttpChannel", "There was not enough memory for the reply from %1.").arg(host));
    }
    if (transfer.thrown == HttpTransfer::Thrown::Other) {
        return HttpError(
            Kind::Transfer,
            QCoreApplication::translate("HttpChannel", "The reply from %1 could not be taken in.").arg(host));
    }
    if (transfer.stalled && transfer.stalledBytes == 0)
        return HttpError(Kind::Timeout,
                         QCoreApplication::translate("HttpChannel", "%1 sent nothing for %2 seconds.")
                             .arg(host, seconds(stallWindow)));
    if (transfer.stalled)
        return HttpError(Kind::Timeout,
                         QCoreApplication::translate("HttpChannel",
                                                     "%1 sent only %2 bytes in %3 seconds, fewer than %4 a second: "
                                                     "the transfer stalled.")
                             .arg(host, QString::number(transfer.stalledBytes), seconds(stallWindow),
                                  QString::number(leastBytesPerSecond)));
    if (transfer.wrongRange) {
        return HttpError(
            Kind::Transfer,
            QCoreApplication::translate(
                "HttpChannel", "The transfer from %1 broke off after 0 bytes: it resumed at byte %2 instead of %3.")
                .arg(host, QString::number(transfer.rangeStart), QString::number(transfer.resumeFrom)));
    }
    long proxyStatus = 0;
    curl_easy_getinfo(transfer.handle.get(), CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    if (proxyStatus == 407)
        return HttpError(
            Kind::Connection,
            proxy.mode == ProxyMode::Manual && !proxy.user.isEmpty()
                ? QCoreApplication::translate("HttpChannel",
                                              "The proxy refused the user name and password set for it (HTTP status "
                                              "407): %1 could not be reached.")
                      .arg(host)
                : QCoreApplication::translate("HttpChannel",
                                              "The proxy asks for a user name and password (HTTP status "
                                              "407): %1 could not be reached.")
                      .arg(host),
            0);
    if (proxyStatus >= 300)
        return HttpError(
            Kind::Connection,
            QCoreApplication::translate("HttpChannel", "The proxy refused the connection to %1 with HTTP status %2.")
                .arg(host, QString::number(proxyStatus)));
    if (code == CURLE_OPERATION_TIMEDOUT)
        return HttpError(Kind::Timeout,
                         QCoreApplication::translate("HttpChannel", "No connection to %1 within %2 seconds.")
                             .arg(host, seconds(connectTimeout)));
    if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL)
        return HttpError(
            Kind::Address,
            QCoreApplication::translate("HttpChannel", "The address %1 cannot be requested: %2").arg(address, detail));
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY)
        return HttpError(Kind::Connection,
                         QCoreApplication::translate("HttpChannel", "Could not connect to %1: %2").arg(host, detail));
    if (isTlsFailure(code))
        return HttpError(
            Kind::Tls,
            QCoreApplication::translate("HttpChannel", "The secure connection to %1 failed: %2").arg(host, detail));
    if (isHeaderTooLong(code, transfer))
        return HttpError(
            Kind::Transfer,
            QCoreApplication::translate("HttpChannel", "%1 sent a header line that is too long to read.").arg(host));
    return HttpError(Kind::Transfer,
                     QCoreApplication::translate("HttpChannel", "The transfer from %1 broke off after %2 bytes: %3")
                         .arg(host, QString::number(transfer.received), detail));
}

// Arms a single-shot timer for due, unless it already fires no later.
static void startNoLaterThan(QTimer &timer, Clock::time_point &armedFor, Clock::time_point due)
{
    if (timer.isActive() && armedFor <= due)
        return;
    armedFor = due;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    timer.start(std::max(wait, 0ms));
}

void HttpChannel::Private::scheduleStallCheck(Clock::time_point due)
{
    startNoLaterThan(*stallTimer, stallDue, due);
}

void HttpChannel::Private::startWindow(HttpTransfer &transfer, Clock::time_point now) const
{
    transfer.windowStart = now;
    transfer.windowBytes = transfer.bytesIn;
}

// Each transfer is measured over whole windows one after another: one that
// brought less than the least rate times the window has stalled, whether it
// dripped a byte a second or sent nothing at all.
void HttpChannel::Private::checkStalls()
{
    // A timer's event, which never comes inside libcurl (see drive()).
    Q_ASSERT(inCurl == 0);
    const Clock::time_point now = Clock::now();
    const double windowSeconds = std::chrono::duration<double>(stallWindow).count();
    const auto least = static_cast<qint64>(std::ceil(windowSeconds * static_cast<double>(leastBytesPerSecond)));
    std::vector<HttpTransfer *> stalledTransfers;
    auto next = Clock::time_point::max();
    for (const auto &transfer : transfers) {
        if (!transfer->reply || !transfer->connected)
            continue;
        if (transfer->watchedSockets == 0 || transfer->paced) {
            startWindow(*transfer, now);
        } else if (now - transfer->windowStart >= stallWindow) {
            if (transfer->bytesIn - transfer->windowBytes < least) {
                transfer->stalledBytes = transfer->bytesIn - transfer->windowBytes;
                stalledTransfers.push_back(transfer.get());
                continue;
            }
            startWindow(*transfer, now);
        }
        next = std::min(next, transfer->windowStart + stallWindow);
    }
    QList<QPointer<HttpReply>> over;
    for (HttpTransfer *transfer : stalledTransfers) {
        transfer->stalled = true;
        if (QPointer<HttpReply> reply = conclude(transfer, CURLE_OPERATION_TIMEDOUT))
            over.append(reply);
    }
    if (next != Clock::time_point::max())
        scheduleStallCheck(next);
    deliver(over);
}

qint64 HttpChannel::Private::rateLimit() const
{
    // Below 8 bits per second the byte rate rounds to 0, which libcurl reads
    // as no limit at all.
    if (!throttle || throttle->bitsPerSecond() == 0)
        return 0;
    return std::max<qint64>(1, throttle->bytesPerSecond());
}

void HttpChannel::Private::applyRate()
{
    const qint64 rate = rateLimit();
    const Clock::time_point now = Clock::now();
    for (const auto &transfer : transfers) {
        curl_easy_setopt(transfer->handle.get(), CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(rate));
        transfer->paceDue = now;
    }
    if (inCurl > 0) {
        resumePending = true;
        return;
    }
    resumeHeldTransfers();
    settle();
}

// libcurl looks at a held transfer again only when the wait that the old
// rate gave it is over, which at a low rate can be minutes. Pausing and
// resuming makes it look at once, under the new rate.
void HttpChannel::Private::resumeHeldTransfers()
{
    ++inCurl;
    for (const auto &transfer : transfers) {
        if (!transfer->reply || !transfer->added || !transfer->connected)
            continue;
        if (transfer->paced) {
            transfer->paced = false;
            curl_easy_pause(transfer->handle.get(), CURLPAUSE_CONT);
        } else if (transfer->watchedSockets == 0) {
            curl_easy_pause(transfer->handle.get(), CURLPAUSE_RECV);
            curl_easy_pause(transfer->handle.get(), CURLPAUSE_CONT);
        }
    }
    --inCurl;
}

void HttpChannel::Private::schedulePace(Clock::time_point due)
{
    startNoLaterThan(*paceTimer, paceDue, due);
}

void HttpChannel::Private::resumePacedTransfers()
{
    // A timer's event, which never comes inside libcurl (see drive()).
    Q_ASSERT(inCurl == 0);
    const Clock::time_point now = Clock::now();
    std::vector<HttpTransfer *> due;
    for (const auto &transfer : transfers) {
        if (transfer->reply && transfer->paced && transfer->paceDue <= now)
            due.push_back(transfer.get());
    }
    ++inCurl;
    for (HttpTransfer *transfer : due) {
        // An earlier one's work slot may have aborted this one meanwhile.
        if (!transfer->reply || !transfer->paced)
            continue;
        transfer->paced = false;
        // libcurl hands the held block over again from inside this call.
        curl_easy_pause(transfer->handle.get(), CURLPAUSE_CONT);
    }
    --inCurl;
    auto next = Clock::time_point::max();
    for (const auto &transfer : transfers) {
        if (transfer->reply && transfer->paced)
            next = std::min(next, transfer->paceDue);
    }
    if (next != Clock::time_point::max())
        schedulePace(next);
    settle();
}

int HttpChannel::Private::onSocket(CURL *easy, curl_socket_t socket, int what, void *user, void *)
{
    // libcurl fails the transfer when the callback returns -1.
    try {
        static_cast<Private *>(user)->watchSocket(easy, socket, what);
        return 0;
    } catch (...) {
        return -1;
    }
}

void HttpChannel::Private::watchSocket(CURL *easy, curl_socket_t socket, int what)
{
    Private *p = this;
    HttpTransfer *transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    // Notifiers are only disabled here and deleted later: this may run
    // inside the activation of the very notifier that curl drops.
    const auto dispose = [](QSocketNotifier *&notifier) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
            notifier = nullptr;
        }
    };
    if (what == CURL_POLL_REMOVE) {
        const auto found = p->sockets.find(socket);
        if (found != p->sockets.end()) {
            if (found->second.owner)
                --found->second.owner->watchedSockets;
            dispose(found->second.read);
            dispose(found->second.write);
            p->sockets.erase(found);
        }
        return;
    }
    Watch &watch = p->sockets[socket];
    if (watch.owner != transfer) {
        if (watch.owner)
            --watch.owner->watchedSockets;
        watch.owner = transfer;
        // A transfer that the throttle held back starts its window anew.
        if (transfer && transfer->watchedSockets++ == 0)
            p->startWindow(*transfer, Clock::now());
    }
    const auto want = [p, socket](QSocketNotifier *&notifier, QSocketNotifier::Type type, int event, bool wanted) {
        if (wanted && !notifier) {
            notifier = new QSocketNotifier(static_cast<qintptr>(socket), type, p->q);
            QObject::connect(notifier, &QSocketNotifier::activated, p->q,
                             [p, socket, event] { p->drive(socket, event); });
        } else if (notifier) {
            notifier->setEnabled(wanted);
        }
    };
    want(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    want(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

int HttpChannel::Private::onTimer(CURLM *, long timeoutMs, void *user)
{
    auto *p = static_cast<Private *>(user);
    try {
        if (timeoutMs < 0)
            p->curlTimer->stop();
        else
            p->curlTimer->start(std::chrono::milliseconds(timeoutMs));
        return 0;
    } catch (...) {
        return -1;
    }
}

int HttpChannel::Private::onConnected(void *user, char *, char *, int, int)
{
    auto *transfer = static_cast<HttpTransfer *>(user);
    transfer->connected = true;
    try {
        const Clock::time_point now = Clock::now();
        transfer->channel->startWindow(*transfer, now);
        transfer->channel->scheduleStallCheck(now + transfer->channel->stallWindow);
        return CURL_PREREQFUNC_OK;
    } catch (...) {
        caught(*transfer);
        return CURL_PREREQFUNC_ABORT;
    }
}

// An exception must not unwind through libcurl's C frames: the callbacks
// keep what they caught and end the transfer with a short count instead.
void HttpChannel::Private::caught(HttpTransfer &transfer)
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        transfer.thrown = HttpTransfer::Thrown::OutOfMemory;
    } catch (...) {
        transfer.thrown = HttpTransfer::Thrown::Other;
    }
}

size_t HttpChannel::Private::onHeader(char *buffer, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<HttpTransfer *>(user);
    try {
        return takeHeader(transfer, buffer, size * count);
    } catch (...) {
        caught(*transfer);
        return 0;
    }
}

size_t HttpChannel::Private::takeHeader(HttpTransfer *transfer, const char *buffer, size_t length)
{
    HttpReply *reply = transfer->reply;
    if (!reply)
        return 0;
    transfer->bytesIn += static_cast<qint64>(length);
    const QByteArray line(buffer, static_cast<qsizetype>(length));
    HttpReply::Private &r = *reply->d;
    if (line.startsWith("HTTP/")) {
        transfer->statusLine = line.trimmed();
        transfer->location.clear();
        transfer->contentEncoding.clear();
        transfer->rangeStart = -1;
        r.contentType.clear();
        r.etag.clear();
        r.lastModified.clear();
        r.rangeTotal = -1;
        return length;
    }
    if (line.size() > 12 && qstrnicmp(line.constData(), "Retry-After:", 12) == 0)
        r.retryAfter = line.mid(12).trimmed();
    if (line.size() > 9 && qstrnicmp(line.constData(), "Location:", 9) == 0)
        transfer->location = line.mid(9).trimmed();
    // Trailers of a chunked body end with a blank line too; the body has
    // begun only once.
    if (!line.trimmed().isEmpty() || transfer->bodyBegun) {
        if (transfer->bodyBegun)
            return length;
        if (const auto range = headerValue(line, "Content-Range")) {
            const auto [start, total] = contentRangeOf(*range);
            transfer->rangeStart = start;
            r.rangeTotal = total;
        } else if (const auto type = headerValue(line, "Content-Type")) {
            r.contentType = *type;
        } else if (const auto etag = headerValue(line, "ETag")) {
            r.etag = *etag;
        } else if (const auto modified = headerValue(line, "Last-Modified")) {
            r.lastModified = *modified;
        } else if (const auto coding = headerValue(line, "Content-Encoding")) {
            transfer->contentEncoding = coding->toLower();
        }
        return length;
    }

    CURL *h = transfer->handle.get();
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200)
        return length;
    r.status = static_cast<int>(status);
    if (status < 200 || status > 299) {
        transfer->refusedStatus = static_cast<int>(status);
        return 0;
    }
    if (transfer->channel->encoding == Encoding::Identity && !transfer->contentEncoding.isEmpty()
        && transfer->contentEncoding != "identity") {
        transfer->encodingRefused = true;
        return 0;
    }
    if (transfer->resumeFrom > 0) {
        if (status == 206) {
            if (transfer->rangeStart != transfer->resumeFrom) {
                transfer->wrongRange = true;
                return 0;
            }
            r.startOffset = transfer->resumeFrom;
        } else {
            // The whole body again: what the destination holds is replaced.
            transfer->rangeStart = -1;
            QIODevice *target = transfer->destination;
            auto *file = qobject_cast<QFileDevice *>(target);
            const qint64 start = transfer->bodyStart;
            const bool emptied = target && (file ? file->resize(start) && file->seek(start) : target->seek(0));
            if (target && !emptied) {
                transfer->destinationFailed = true;
                return 0;
            }
            r.startOffset = 0;
        }
    }
    curl_off_t announced = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    transfer->announced = static_cast<qint64>(announced);
    if (!transfer->destination && announced > transfer->bodyLimit) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->bodyBegun = true;
    emit reply->workBegin(announced > 0 ? r.startOffset + static_cast<qint64>(announced) : 0);
    return transfer->reply ? length : 0;
}

size_t HttpChannel::Private::onBody(char *buffer, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<HttpTransfer *>(user);
    try {
        return takeBody(transfer, buffer, static_cast<qint64>(size) * static_cast<qint64>(count));
    } catch (...) {
        caught(*transfer);
        return 0;
    }
}

size_t HttpChannel::Private::takeBody(HttpTransfer *transfer, const char *buffer, qint64 length)
{
    HttpReply *reply = transfer->reply;
    if (!reply)
        return 0;
    const Clock::time_point now = Clock::now();
    // libcurl's limit lets whole bursts of reads through and leaves the last
    // one unpaid, which at a low rate is seconds early. Holding each block
    // until the previous one's share of time is over keeps to the rate;
    // libcurl keeps the block and hands it over again once resumed.
    const qint64 rate = transfer->channel->rateLimit();
    if (rate > 0 && transfer->paceDue > now) {
        transfer->paced = true;
        transfer->channel->schedulePace(transfer->paceDue);
        return CURL_WRITEFUNC_PAUSE;
    }
    if (rate > 0) {
        transfer->paceDue = std::max(transfer->paceDue, now)
            + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(static_cast<double>(length) / static_cast<double>(rate)));
    }
    transfer->bytesIn += length;
    HttpReply::Private &r = *reply->d;
    if (transfer->channel->encoding == Encoding::Compressed && r.received + length > BodyLimit::DecodedRatioFrom) {
        // libcurl counts the bytes as they came, before it decodes them.
        curl_off_t sent = 0;
        curl_easy_getinfo(transfer->handle.get(), CURLINFO_SIZE_DOWNLOAD_T, &sent);
        if (r.received + length > BodyLimit::DecodedRatio * std::max<qint64>(1, static_cast<qint64>(sent))) {
            transfer->inflated = true;
            r.body = QByteArray();
            return 0;
        }
    }
    if (transfer->destinationFailed)
        return 0;
    if (transfer->file) {
        transfer->unwritten.append(buffer, length);
        if (transfer->unwritten.size() >= FileWriteBytes && !transfer->writeOut())
            return 0;
    } else if (transfer->destination) {
        if (transfer->destination->write(buffer, length) != length) {
            transfer->destinationFailed = true;
            return 0;
        }
    } else {
        // Checked before the bytes are kept, so that the body never holds
        // more than its limit.
        if (length > transfer->bodyLimit - r.body.size()) {
            transfer->tooLarge = true;
            r.body = QByteArray();
            return 0;
        }
        r.body.append(buffer, length);
    }
    r.received += length;
    transfer->received = r.received;
    // libcurl has read the whole body when it hands over its last block. Its
    // own rate limit may still hold the transfer then and, having nothing
    // left to read, never look at it again: lifted, the transfer ends.
    if (rate > 0 && transfer->received == transfer->announced)
        curl_easy_setopt(transfer->handle.get(), CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(0));
    // One work event for all the blocks that one turn of libcurl delivers:
    // unthrottled, a turn reads many TLS records, and a handler per record
    // would cost the transfer a good share of its speed.
    if (!std::exchange(transfer->workPending, true))
        transfer->channel->pendingWork.append(QPointer<HttpReply>(reply));
    return static_cast<size_t>(length);
}

CURLcode HttpChannel::Private::onSslContext(CURL *, void *context, void *user)
{
    auto *p = static_cast<Private *>(user);
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(context));
    for (const QByteArray &file : std::as_const(p->caFiles)) {
        if (X509_STORE_load_file(store, file.constData()) != 1)
            return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

HttpChannel::HttpChannel(QString accept, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, std::move(accept)))
{
}

HttpChannel::~HttpChannel() = default;

void HttpChannel::setUserAgent(const QString &userAgent)
{
    d->userAgent = userAgent;
}

QString HttpChannel::userAgent() const
{
    return d->userAgent;
}

QString HttpChannel::accept() const
{
    return d->accept;
}

void HttpChannel::setIntercept(Throttle *throttle)
{
    if (throttle == d->throttle)
        return;
    QObject::disconnect(d->throttleConnection);
    d->throttle = throttle;
    if (throttle)
        d->throttleConnection = connect(throttle, &Throttle::rateChanged, this, [this] { d->applyRate(); });
    d->applyRate();
}

Throttle *HttpChannel::intercept() const
{
    return d->throttle;
}

std::unique_ptr<HttpReply> HttpChannel::get(const QString &address, qint64 bodyLimit)
{
    return d->start(address, nullptr, 0, bodyLimit);
}

std::unique_ptr<HttpReply> HttpChannel::get(const QString &address, QIODevice &destination, qint64 resumeFrom,
                                            const QByteArray &ifRange)
{
    return d->start(address, &destination, resumeFrom, 0, ifRange);
}

std::unique_ptr<HttpReply> HttpChannel::refuse(const QString &address, const HttpError &error)
{
    auto replyData = std::make_unique<HttpReply::Private>();
    replyData->address = ScrubClientId(address);
    return d->failedAtOnce(std::unique_ptr<HttpReply>(new HttpReply(std::move(replyData))), error);
}

void HttpChannel::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds stallWindow)
{
    d->connectTimeout = connect;
    d->stallWindow = stallWindow;
}

void HttpChannel::setStallRule(std::chrono::milliseconds window, qint64 leastBytesPerSecond)
{
    d->stallWindow = window;
    d->leastBytesPerSecond = leastBytesPerSecond;
}

void HttpChannel::setEncoding(Encoding encoding)
{
    d->encoding = encoding;
}

HttpChannel::Encoding HttpChannel::encoding() const
{
    return d->encoding;
}

void HttpChannel::setClientIdHosts(const QStringList &hosts)
{
    d->clientIdHosts = hosts;
}

void HttpChannel::setProxy(const HttpProxy &proxy)
{
    d->proxy = proxy;
}

HttpProxy HttpChannel::proxy() const
{
    return d->proxy;
}

void HttpChannel::addCaFile(const QString &path)
{
#ifdef _WIN32
    // OpenSSL opens file names as UTF-8 on Windows, not in the ANSI code page.
    d->caFiles.append(path.toUtf8());
#else
    d->caFiles.append(QFile::encodeName(path));
#endif
}
