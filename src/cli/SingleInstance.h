#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One program per download list. The first start takes a lock file beside
// the store, before anything is read, and serves later starts on a local
// socket; a later start finds the lock taken and hands the running program
// what its command line asks for. The lock is the store's own, so that two
// starts at the same moment, or starts with another USER or TMPDIR, never
// leave two programs on one store; a lock left by a program that ended
// without letting go is taken over.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    // What a later start asks of the running program.
    struct Request
    {
        enum class Mode {
            // Come to the front.
            Show,
            // List the addresses, one after another.
            List,
            // List them and add their tracks to the download list.
            Download,
            // Follow the addresses, which fetches their tracks.
            Follow,
            // Check every followed address now.
            CheckFollowed,
        };
        Mode mode = Mode::Show;
        QStringList addresses;

        bool operator==(const Request &) const = default;
    };

    enum class Handover {
        // The running window took the request.
        Accepted,
        // The running program has no window (a run of --no-window).
        Refused,
        // The lock's holder did not take the request in time.
        NoAnswer,
    };

    // For the store at storePath (downloads.sqlite).
    explicit SingleInstance(const QString &storePath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, making the store's folder if need be; false when a
    // program that still runs holds it, or when the folder cannot be written
    // (then nothing of the list is kept either, and there is nobody to hand
    // over to).
    bool lock();
    bool heldByAnother() const { return m_heldByAnother; }
    // The process that holds the lock after lock() failed; 0 when unknown.
    qint64 holder() const { return m_holder; }

    // Hands the request to the lock's holder, trying again for up to
    // patience while it may still be starting. It waits for the answer: a
    // start without a window, which ends right after.
    Handover handOver(const Request &request, std::chrono::milliseconds patience) const;

    // Serves later starts once the lock is taken. A window emits each
    // request and accepts it; a program without one refuses them.
    bool listen(bool window);

    // Where the running program listens: beside the store where a socket
    // fits there, and under a name made of the user's id and the store's
    // path in the system's place for local sockets, tried in this order.
    QStringList serverNames() const;

signals:
    void requested(const SingleInstance::Request &request);

private:
    void serve(QLocalSocket *socket);

    QString m_storePath;
    std::unique_ptr<QLockFile> m_lock;
    qint64 m_holder = 0;
    bool m_heldByAnother = false;
    QLocalServer *m_server = nullptr;
    bool m_window = false;
};
