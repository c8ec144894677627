#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

namespace {

constexpr int AnswerWait = 500;
constexpr char ActivateMessage[] = "activate\n";

} // namespace

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyForUser()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // Local socket names become file names on some systems.
    for (QChar &c : user) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    return u"Nordvane.Wavecrate."_s + user;
}

// Waiting here is before any window exists: a running copy answers at once,
// and none at all is found at once.
bool SingleInstance::activateRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(AnswerWait))
        return false;
    socket.write(ActivateMessage);
    const bool sent = socket.waitForBytesWritten(AnswerWait);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A copy that ended without closing its server leaves the name behind;
    // nobody answered on it, so it is free.
    QLocalServer::removeServer(m_key);
    if (!m_server->listen(m_key))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(ActivateMessage))
                    emit activationRequested();
            });
        }
    });
    return true;
}
