#include "service/HttpChannel.h"

#include <algorithm>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QStringDecoder>
#include <QUrl>

#include "service/HttpError.h"
#include "service/ServiceHosts.h"
#include "service/Throttle.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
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
constexpr qint64 ThrottledBlock = 16 * 1024;

void initialiseCurl()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw HttpError(HttpError::Kind::Connection, u"The network library could not be started."_s);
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
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

} // namespace

struct HttpChannel::Private
{
    explicit Private(HttpChannel *channel, QString acceptHeader)
        : q(channel)
        , accept(std::move(acceptHeader))
    {
    }

    void run(const QString &address, QIODevice &destination);
    void openHandle();
    [[noreturn]] void fail(const QString &address, CURLcode code);

    static size_t onHeader(char *buffer, size_t size, size_t count, void *user);
    static size_t onBody(char *buffer, size_t size, size_t count, void *user);
    static int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static CURLcode onSslContext(CURL *, void *context, void *user);

    HttpChannel *q;
    QString accept;
    QString userAgent = u"Mozilla/5.0 (KHTML, like Gecko) Tessaly Wavecrate"_s;
    Throttle *throttle = nullptr;
    std::chrono::milliseconds connectTimeout = 30s;
    std::chrono::milliseconds idleTimeout = 60s;
    QList<QByteArray> caFiles;
    bool sslContextHook = false;

    bool trustsExtraCertificates() const { return !caFiles.isEmpty() || BuiltInExtraCaFile()[0] != '\0'; }

    // The cookies live in a share of their own, so that closing the
    // connection by dropping the handle keeps them for the next request.
    std::unique_ptr<CURLSH, ShareDeleter> cookies;
    std::unique_ptr<CURL, EasyDeleter> handle;

    // State of the running request.
    bool busy = false;
    QIODevice *destination = nullptr;
    bool disconnectRequested = false;
    bool bodyBegun = false;
    bool timedOut = false;
    bool destinationFailed = false;
    int refusedStatus = 0;
    QByteArray statusLine;
    qint64 received = 0;
    Clock::time_point lastActivity;
    char errorText[CURL_ERROR_SIZE] = {};
};

void HttpChannel::Private::openHandle()
{
    if (!cookies) {
        cookies.reset(curl_share_init());
        curl_share_setopt(cookies.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    handle.reset(curl_easy_init());
    if (!handle)
        throw HttpError(HttpError::Kind::Connection, u"The network library could not open a connection handle."_s);
    CURL *h = handle.get();
    curl_easy_setopt(h, CURLOPT_SHARE, cookies.get());
    // An empty file name turns on the cookie engine without reading or
    // writing any file.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy also ignores the proxy variables of the environment.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef _WIN32
    // OpenSSL on Windows has no root store of its own: verify against the
    // system's certificate store.
    curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    // Only a libcurl on OpenSSL can add the extra trusted certificates.
    sslContextHook = curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &Private::onSslContext) == CURLE_OK;
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Private::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Private::onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Private::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, ReceiveBuffer);
}

void HttpChannel::Private::run(const QString &address, QIODevice &target)
{
    if (busy)
        throw HttpError(HttpError::Kind::Connection, u"The channel is still busy with another request."_s);
    initialiseCurl();
    if (!handle)
        openHandle();
    if (!sslContextHook && trustsExtraCertificates())
        throw HttpError(HttpError::Kind::Tls,
                        u"The network library cannot add trusted certificates: it needs to be built on OpenSSL."_s);

    struct Running
    {
        Private *p;
        ~Running()
        {
            p->busy = false;
            p->destination = nullptr;
        }
    } running{this};
    busy = true;
    destination = &target;
    disconnectRequested = false;
    bodyBegun = false;
    timedOut = false;
    destinationFailed = false;
    refusedStatus = 0;
    statusLine.clear();
    received = 0;
    errorText[0] = '\0';
    lastActivity = Clock::now();

    CURL *h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, address.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    // A certificate store that the context callback extends must not be one
    // that libcurl keeps for other connections.
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, trustsExtraCertificates() ? 0L : 86400L);
    const std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, (u"Accept: "_s + accept).toUtf8().constData()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(h);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);

    // A transfer ended by Disconnect is an outcome the caller asked for.
    if (disconnectRequested || code == CURLE_OK)
        return;
    fail(address, code);
}

void HttpChannel::Private::fail(const QString &address, CURLcode code)
{
    using Kind = HttpError::Kind;
    const QString host = hostOf(address);
    const QString detail = errorText[0] != '\0' ? QString::fromUtf8(errorText).trimmed()
                                                : QString::fromUtf8(curl_easy_strerror(code));
    const auto error = [&]() -> HttpError {
        if (refusedStatus != 0) {
            const QList<QByteArray> parts = statusLine.split(' ');
            const QString reason = parts.size() > 2 ? QString::fromUtf8(parts.mid(2).join(' ')) : QString();
            return HttpError(Kind::Status,
                             u"%1 answered with HTTP status %2%3."_s.arg(
                                 host, QString::number(refusedStatus), reason.isEmpty() ? QString() : u" "_s + reason),
                             refusedStatus);
        }
        if (destinationFailed) {
            return HttpError(Kind::Destination,
                             u"The data received from %1 could not be written: %2"_s.arg(host, destination->errorString()));
        }
        if (timedOut)
            return HttpError(Kind::Timeout, u"%1 sent nothing for %2 seconds."_s.arg(host, seconds(idleTimeout)));
        if (code == CURLE_OPERATION_TIMEDOUT) {
            return HttpError(Kind::Timeout,
                             u"No connection to %1 within %2 seconds."_s.arg(host, seconds(connectTimeout)));
        }
        if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL)
            return HttpError(Kind::Address, u"The address %1 cannot be requested: %2"_s.arg(address, detail));
        if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY)
            return HttpError(Kind::Connection, u"Could not connect to %1: %2"_s.arg(host, detail));
        if (isTlsFailure(code))
            return HttpError(Kind::Tls, u"The secure connection to %1 failed: %2"_s.arg(host, detail));
        return HttpError(Kind::Transfer,
                         u"The transfer from %1 broke off after %2 bytes: %3"_s.arg(host, QString::number(received), detail));
    }();
    if (bodyBegun)
        emit q->disconnected();
    throw error;
}

size_t HttpChannel::Private::onHeader(char *buffer, size_t size, size_t count, void *user)
{
    auto *p = static_cast<Private *>(user);
    const size_t length = size * count;
    p->lastActivity = Clock::now();
    const QByteArray line(buffer, static_cast<qsizetype>(length));
    if (line.startsWith("HTTP/")) {
        p->statusLine = line.trimmed();
        return length;
    }
    // Trailers of a chunked body end with a blank line too; the body has
    // begun only once.
    if (!line.trimmed().isEmpty() || p->bodyBegun)
        return length;

    long status = 0;
    curl_easy_getinfo(p->handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200)
        return length;
    if (status < 200 || status > 299) {
        p->refusedStatus = static_cast<int>(status);
        return 0;
    }
    curl_off_t announced = -1;
    curl_easy_getinfo(p->handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    p->bodyBegun = true;
    emit p->q->workBegin(announced > 0 ? static_cast<qint64>(announced) : 0);
    p->lastActivity = Clock::now();
    return p->disconnectRequested ? 0 : length;
}

size_t HttpChannel::Private::onBody(char *buffer, size_t size, size_t count, void *user)
{
    auto *p = static_cast<Private *>(user);
    const auto length = static_cast<qint64>(size * count);
    for (qint64 done = 0; done < length;) {
        // Unthrottled, libcurl's whole buffer is one block, for speed. While
        // throttled, small blocks keep the pauses short and the work events,
        // which pump the window, frequent even at the lowest rate.
        const qint64 block = p->throttle ? std::min(length - done, ThrottledBlock) : length - done;
        if (p->destination->write(buffer + done, block) != block) {
            p->destinationFailed = true;
            return 0;
        }
        done += block;
        p->received += block;
        emit p->q->work(p->received);
        if (p->disconnectRequested)
            return 0;
        if (p->throttle)
            p->throttle->pace(block);
    }
    // Time spent in the work handler or held by the throttle is not silence
    // of the server.
    p->lastActivity = Clock::now();
    return static_cast<size_t>(length);
}

int HttpChannel::Private::onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *p = static_cast<Private *>(user);
    if (p->disconnectRequested)
        return 1;
    if (Clock::now() - p->lastActivity > p->idleTimeout) {
        p->timedOut = true;
        return 1;
    }
    return 0;
}

CURLcode HttpChannel::Private::onSslContext(CURL *, void *context, void *user)
{
    auto *p = static_cast<Private *>(user);
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(context));
    if (BuiltInExtraCaFile()[0] != '\0' && X509_STORE_load_file(store, BuiltInExtraCaFile()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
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
    d->throttle = throttle;
}

Throttle *HttpChannel::intercept() const
{
    return d->throttle;
}

QString HttpChannel::Get(const QString &address)
{
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    d->run(address, buffer);

    QByteArray charset;
    const char *type = nullptr;
    if (d->handle && curl_easy_getinfo(d->handle.get(), CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) {
        for (const QByteArray &parameter : QByteArray(type).split(';')) {
            const QByteArray trimmed = parameter.trimmed();
            if (trimmed.toLower().startsWith("charset="))
                charset = trimmed.mid(8).replace('"', QByteArray()).trimmed();
        }
    }
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

void HttpChannel::Get(const QString &address, QIODevice &destination)
{
    d->run(address, destination);
}

void HttpChannel::Disconnect()
{
    if (d->busy)
        d->disconnectRequested = true;
    else
        d->handle.reset();
    emit disconnected();
}

void HttpChannel::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds idle)
{
    d->connectTimeout = connect;
    d->idleTimeout = idle;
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
