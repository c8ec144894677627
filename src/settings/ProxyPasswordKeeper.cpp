/*
 * Moves the proxy password between the preferences and the keyring. load and keep each start a
 * QtKeychain job and return; its finished handler records the outcome through answered, then emits
 * loaded or kept. A job takes the entry's names when it is made, so setEntry has to come before
 * the call it is meant for.
 */
#include "settings/ProxyPasswordKeeper.h"

#include "settings/Preferences.h"

#include <qt6keychain/keychain.h>

#include <QPointer>

using namespace Qt::StringLiterals;

ProxyPasswordKeeper::ProxyPasswordKeeper(Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_service(u"com.nordvane.Wavecrate"_s)
    , m_key(u"proxy-password"_s)
{
}

ProxyPasswordKeeper::~ProxyPasswordKeeper() = default;

void ProxyPasswordKeeper::setEntry(const QString &service, const QString &key)
{
    m_service = service;
    m_key = key;
}

void ProxyPasswordKeeper::load()
{
    // A job that outlives the keeper answers no one.
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setAutoDelete(true);
    // Without a keyring the job then fails instead of storing in plain text, and that error turns
    // keeping() to ThisRunOnly.
    job->setInsecureFallback(false);
    job->setKey(m_key);
    const quint64 keepsBefore = m_keeps;
    ++m_loads;
    connect(job, &QKeychain::Job::finished, this, [this, keepsBefore](QKeychain::Job *done) {
        const auto *read = static_cast<QKeychain::ReadPasswordJob *>(done);
        const QKeychain::Error error = read->error();
        const bool worked = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
        // If load noted 0 and a keep has since made it 1, the password read is dropped, yet the
        // keyring still counts as working.
        if (error == QKeychain::NoError && m_keeps == keepsBefore)
            m_preferences.setProxyPassword(read->textData());
        // Lowered before the signals, so their slots find loading() false unless another load is
        // still out.
        --m_loads;
        answered(worked, worked ? QString() : read->errorString());
        emit loaded();
    });
    job->start();
}

void ProxyPasswordKeeper::keep(const QString &password)
{
    ++m_keeps;
    m_preferences.setProxyPassword(password);
    QKeychain::Job *job = nullptr;
    if (password.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(m_service, this);
    } else {
        auto *write = new QKeychain::WritePasswordJob(m_service, this);
        write->setTextData(password);
        job = write;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(m_key);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *done) {
        const QKeychain::Error error = done->error();
        // Removing an entry that was never there is no failure.
        const bool worked = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
        answered(worked, worked ? QString() : done->errorString());
        emit kept();
    });
    job->start();
}

void ProxyPasswordKeeper::answered(bool keyringWorked, const QString &problem)
{
    // Set before the early return: a second failure in a row updates the text without another
    // keepingChanged.
    m_problem = problem;
    const Keeping now = keyringWorked ? Keeping::Keyring : Keeping::ThisRunOnly;
    if (now == m_keeping)
        return;
    m_keeping = now;
    emit keepingChanged(now);
}
