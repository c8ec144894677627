#pragma once

#include "service/ServiceAddresses.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class HttpChannel;
class HttpReply;

// The client ID in a script of the public web app: `client_id:"` followed by
// 32 letters and digits. Empty when the script names none.
QString ClientIdInScript(const QString &script);

// The addresses of the scripts that a web app page links, in page order,
// resolved against the page's address; only those on the web host or the
// asset host are kept.
QStringList WebAppScriptAddresses(const QString &page, const QString &pageAddress, const ServiceAddresses &hosts);

// Reads the web app's current client ID when the service refuses the one in
// use: the page of the public web host, then its script bundles, the last
// one first. At most one reading a minute: a refusal within a minute of the
// last reading stands.
class ClientIdRecovery final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientIdRecovery)

public:
    // adopt takes a client ID found: it is used from then on.
    ClientIdRecovery(HttpChannel &channel, ServiceAddresses hosts, std::function<void(const QString &)> adopt,
                     QObject *parent = nullptr);
    ~ClientIdRecovery() override;

    // Calls done, as an event of context, once a reading that starts now or
    // runs already has ended, with whether it found a client ID. False, and
    // done is never called, when a reading began less than a minute ago and
    // has ended.
    bool recover(QObject *context, const std::function<void(bool found)> &done);

    bool isReading() const { return m_reading; }

    void setMinimumInterval(std::chrono::milliseconds interval) { m_interval = interval; }

signals:
    void ended(bool found);

private:
    void pageArrived();
    void readNextScript();
    void scriptArrived();
    void end(const QString &found);

    HttpChannel &m_channel;
    ServiceAddresses m_hosts;
    std::function<void(const QString &)> m_adopt;
    std::chrono::milliseconds m_interval = std::chrono::minutes(1);
    QElapsedTimer m_lastReading;
    bool m_reading = false;
    QStringList m_scripts; // still to read, the last one first
    std::unique_ptr<HttpReply> m_reply;
};
