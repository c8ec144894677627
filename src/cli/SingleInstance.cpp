/*
 * Lets one program hold a download store and passes the request of a later start to it. lock()
 * decides which role a start has: the holder goes on to listen(), and a start that finds the store
 * held can use handOver(). Both sides take their socket names from serverNames(), so they meet
 * only while it gives the same names for the same store. Each connection carries one request line
 * and at most one answer line.
 */
#include "cli/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A later start tries again this often while the first one is starting.
constexpr unsigned long RetryPause = 50;
// The longest message a start hands over: thousands of addresses.
constexpr qsizetype MessageLimit = 1 << 20;
// A socket's path has room for 107 bytes on Linux and 103 on macOS;
// QLocalServer makes it in a folder of its own beside it first.
constexpr qsizetype SocketPathLimit = 90;

// Read in both directions: encode looks up the mode, decode the word. encode uses the entry
// without testing for a miss, so a new mode needs its row here.
constexpr std::array ModeNames{
    std::pair{SingleInstance::Request::Mode::Show, QLatin1StringView("show")},
    std::pair{SingleInstance::Request::Mode::List, QLatin1StringView("list")},
    std::pair{SingleInstance::Request::Mode::Download, QLatin1StringView("download")},
    std::pair{SingleInstance::Request::Mode::Follow, QLatin1StringView("follow")},
    std::pair{SingleInstance::Request::Mode::CheckFollowed, QLatin1StringView("check-followed")},
};
constexpr QLatin1StringView Accepted("accepted");
constexpr QLatin1StringView Refused("refused");

// One line of compact JSON each way: {"mode": …, "addresses": […]}, and
// {"answer": "accepted" | "refused"}.
QByteArray encode(const SingleInstance::Request &request)
{
    const auto named = std::find_if(ModeNames.begin(), ModeNames.end(),
                                    [&](const auto &entry) { return entry.first == request.mode; });
    const QJsonObject message{{u"mode"_s, QString(named->second)},
                              {u"addresses"_s, QJsonArray::fromStringList(request.addresses)}};
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the first
    // '\n' ends the message.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstance::Request> decode(const QByteArray &line)
{
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    const QString mode = message.value(u"mode"_s).toString();
    const auto named =
        std::find_if(ModeNames.begin(), ModeNames.end(), [&](const auto &entry) { return entry.second == mode; });
    // Text that is not JSON leaves an empty mode, which matches no entry and ends here as well.
    if (named == ModeNames.end())
        return std::nullopt;
    SingleInstance::Request request{.mode = named->first};
    const QJsonArray addresses = message.value(u"addresses"_s).toArray();
    for (const QJsonValue address : addresses) {
        if (address.isString())
            request.addresses << address.toString();
    }
    return request;
}

QByteArray answer(QLatin1StringView word)
{
    return QJsonDocument(QJsonObject{{u"answer"_s, QString(word)}}).toJson(QJsonDocument::Compact) + '\n';
}

// Qt's socket waits take -1 as no limit, so the time left is kept from going below 0.
int remainingMs(const QDeadlineTimer &deadline)
{
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

SingleInstance::SingleInstance(const QString &storePath, QObject *parent)
    : QObject(parent)
    , m_storePath(QFileInfo(storePath).absoluteFilePath())
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::lock()
{
    QDir().mkpath(QFileInfo(m_storePath).absolutePath());
    m_lock = std::make_unique<QLockFile>(m_storePath + u".lock"_s);
    // Held for as long as the program runs, however long that is: only a
    // holder that has ended (or a restart of the machine) leaves it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // LockFailedError means that another holder has the file; other errors, such as a folder that
    // cannot be written to, leave this false.
    m_heldByAnother = m_lock->error() == QLockFile::LockFailedError;
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application))
        m_holder = pid;
    return false;
}

QStringList SingleInstance::serverNames() const
{
    const QFileInfo store(m_storePath);
    // Resolves symbolic links, so that two starts reaching the folder by different paths get the
    // same names. The result is empty for a folder that does not exist, hence the fallback.
    QString folder = QFileInfo(store.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = store.absolutePath();
    const QString canonicalStore = folder + u'/' + store.fileName();
    QStringList names;
#ifdef Q_OS_UNIX
    // Beside the store, the socket is found whatever TMPDIR the two starts
    // were given.
    const QString beside = canonicalStore + u".socket"_s;
    // The limit counts encoded bytes, not characters. A longer path is left out, and the hashed
    // name below is then the only one.
    if (QFile::encodeName(beside).size() <= SocketPathLimit)
        names << beside;
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERDOMAIN") + u'\\' + qEnvironmentVariable("USERNAME");
#endif
    // User and store both go into the hash, so a different user or store gets a different name; 32
    // of the 64 hex digits keep it short however long the path is.
    const QByteArray key =
        QCryptographicHash::hash((user + u'\n' + canonicalStore).toUtf8(), QCryptographicHash::Sha256).toHex();
    names << u"wavecrate-"_s + QString::fromLatin1(key.left(32));
    return names;
}

SingleInstance::Handover SingleInstance::handOver(const Request &request, std::chrono::milliseconds patience) const
{
    const QByteArray message = encode(request);
    const QStringList names = serverNames();
    // One deadline spans all names and rounds. It is tested after a full pass, so even a patience
    // of 0 tries each name once.
    const QDeadlineTimer deadline(patience);
    for (;;) {
        for (const QString &name : names) {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(remainingMs(deadline)))
                continue;
            socket.write(message);
            QByteArray reply;
            while (!reply.contains('\n') && socket.waitForReadyRead(remainingMs(deadline)))
                reply += socket.readAll();
            reply += socket.readAll();
            // A connection closed without an answer leaves this word empty, and the search goes on
            // until the deadline.
            const QString word =
                QJsonDocument::fromJson(reply.left(reply.indexOf('\n'))).object().value(u"answer"_s).toString();
            if (word == Accepted)
                return Handover::Accepted;
            if (word == Refused)
                return Handover::Refused;
        }
        if (deadline.hasExpired())
            return Handover::NoAnswer;
        QThread::msleep(RetryPause);
    }
}

bool SingleInstance::listen(bool window)
{
    m_window = window;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    for (const QString &name : serverNames()) {
        // Only the lock's holder listens: a socket left by one that ended
        // without closing its server is nobody's.
        QLocalServer::removeServer(name);
        // The first name that works is enough, since handOver tries them all.
        if (m_server->listen(name))
            break;
    }
    if (!m_server->isListening())
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A message can arrive in pieces; sharing the buffer with the lambda lets it outlive this
    // call.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
        *received += socket->readAll();
        const qsizetype end = received->indexOf('\n');
        if (end < 0 && received->size() < MessageLimit)
            return;
        // A line that reaches the limit without its end, or cannot be read, gives no request: the
        // connection closes without an answer.
        const std::optional<Request> request = end < 0 ? std::nullopt : decode(received->left(end));
        received->clear();
        if (request && m_window)
            emit requested(*request);
        // Without a window the request is not emitted, and the sender is told so by the refusal.
        if (request)
            socket->write(answer(m_window ? Accepted : Refused));
        // Whatever is still to be written goes before the close.
        socket->disconnectFromServer();
    });
}
