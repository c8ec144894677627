/*
 * Sends one request and repeats it until an answer stands, then emits finished() once. A 429 waits
 * on the timer and a refused client ID is renewed at most once; both paths lead back to send(),
 * which replaces the reply.
 */
#include "service/ServiceCall.h"

#include "service/ClientIdRecovery.h"
#include "service/HttpChannel.h"
#include "service/HttpReply.h"
#include "service/ServiceFailure.h"

ServiceCall::ServiceCall(HttpChannel &channel, Address address, ServiceCallSupport support, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_address(std::move(address))
    , m_support(std::move(support))
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &ServiceCall::send);
    send();
}

ServiceCall::~ServiceCall() = default;

void ServiceCall::send()
{
    // Asked for anew on each send, so a retry picks up a changed ID. The copy lets answered() tell
    // whether the ID has changed since.
    m_sentClientId = m_support.clientId ? m_support.clientId() : QString();
    m_reply = m_channel.get(m_address(m_sentClientId), m_support.bodyLimit);
    connect(m_reply.get(), &HttpReply::finished, this, &ServiceCall::answered);
}

void ServiceCall::answered()
{
    const HttpReply &reply = *m_reply;
    // Success and failures without an HTTP status, such as a timeout, end the call without a
    // retry.
    if (!reply.error() || reply.error()->kind() != HttpError::Kind::Status) {
        emit finished();
        return;
    }
    if (reply.status() == 429 && m_retries < m_support.retry.attempts) {
        // The count before the increment is passed on, so the first retry uses attempt 0. With the
        // default 3 attempts, a fourth 429 falls through and stands.
        m_wait.start(m_support.retry.delay(m_retries++, reply.retryAfter()));
        return;
    }
    if (IsClientIdRefused(*reply.error()) && m_support.clientId && !m_clientIdRenewed) {
        // Set before either way of renewing, so a second refusal ends the call instead of looping.
        m_clientIdRenewed = true;
        // Another request has found a current client ID meanwhile.
        if (m_support.clientId() != m_sentClientId) {
            send();
            return;
        }
        // When recover() returns true the callback decides the outcome; otherwise the refusal is
        // reported below.
        if (m_support.recovery && m_support.recovery->recover(this, [this](bool found) {
                if (found)
                    send();
                else
                    emit finished();
            }))
            return;
    }
    emit finished();
}
