#pragma once

#include <QObject>
#include <QString>

class Preferences;

// Keeps the proxy's password in the system's keyring (the Secret Service or
// KWallet on Linux, the Credential Manager on Windows, through QtKeychain),
// never in the settings file. Reading and writing are the keyring's jobs,
// which answer on the event loop: nothing waits for them. The password in
// force is the preferences' (Preferences::proxyPassword), which the
// service context applies. Where no keyring can be had, the password is kept
// for this run only, in memory, and keeping() says so for the dialog to
// show. The password is never logged and never part of problem().
class ProxyPasswordKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProxyPasswordKeeper)

public:
    enum class Keeping {
        Unknown, // no answer from the keyring yet
        Keyring, // the keyring keeps it (or would: it holds none yet)
        ThisRunOnly, // no keyring: memory only, gone at exit
    };
    Q_ENUM(Keeping)

    // Follows preferences, which must outlive it.
    explicit ProxyPasswordKeeper(Preferences &preferences, QObject *parent = nullptr);
    ~ProxyPasswordKeeper() override;

    // The keyring entry: the program's own by default; tests name another.
    void setEntry(const QString &service, const QString &key);

    // Asks the keyring for the stored password; loaded() follows, with the
    // preferences' password set when the keyring had one.
    void load();
    // Sets the preferences' password at once and asks the keyring to keep
    // it (an empty one removes the entry); kept() follows.
    void keep(const QString &password);

    // A load() has not answered yet: what needs the password waits for
    // loaded().
    bool loading() const { return m_loads > 0; }
    Keeping keeping() const { return m_keeping; }
    // The keyring's own words on why it could not be used; empty when it
    // could.
    QString problem() const { return m_problem; }

signals:
    void loaded();
    void kept();
    void keepingChanged(ProxyPasswordKeeper::Keeping keeping);

private:
    void answered(bool keyringWorked, const QString &problem);

    Preferences &m_preferences;
    QString m_service;
    QString m_key;
    Keeping m_keeping = Keeping::Unknown;
    QString m_problem;
    // Counts keep() calls, so that a slow load never overwrites a password
    // set after it was asked for.
    quint64 m_keeps = 0;
    int m_loads = 0;
};
