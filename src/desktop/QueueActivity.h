#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class DownloadListModel;
class DownloadQueue;
enum class DownloadState;

// The download queue's runs as the desktop hears of them: a run begins when
// a row starts downloading and ends once the queue has nothing left to
// take; meanwhile it counts the rows that finished and failed. It reads the
// list's changes of state, so it tells the same for the window and for a
// run without one.
class QueueActivity final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueueActivity)

public:
    struct Summary
    {
        int finished = 0;
        int failed = 0;
        // The file of the last row that finished.
        QString lastFile;
        // The last row that failed: its file name, and why.
        QString lastFailedName;
        QString lastFailure;
    };

    QueueActivity(DownloadListModel &downloads, DownloadQueue &queue, QObject *parent = nullptr);
    ~QueueActivity() override;

    bool isRunning() const { return m_running; }

signals:
    void started();
    void ended(const QueueActivity::Summary &summary);
    // Waiting rows were held back by a failure that would fail them all:
    // a dead network, a full disk, a folder that cannot be written. Once for
    // every turn of the event loop that holds rows back.
    void heldBack(const QString &reason);

private:
    struct Seen
    {
        DownloadState state;
        bool failed;
    };

    void rowsChanged(int first, int last);
    void relearn();
    void learn(int first, int last);
    void checkEnd();

    DownloadListModel &m_downloads;
    DownloadQueue &m_queue;
    QHash<quint64, Seen> m_seen;
    bool m_running = false;
    Summary m_summary;
    quint64 m_lastFailedRow = 0;
    QString m_heldBackReason;
};
