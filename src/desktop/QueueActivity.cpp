#include "desktop/QueueActivity.h"

#include "downloads/DownloadListModel.h"
#include "downloads/DownloadQueue.h"

#include <QTimer>

QueueActivity::QueueActivity(DownloadListModel &downloads, DownloadQueue &queue, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
    , m_queue(queue)
{
    connect(&downloads, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                rowsChanged(topLeft.row(), bottomRight.row());
            });
    // A list of a million rows comes back a part at a time: each part is
    // learnt alone, from the rows' summaries, never the whole list again.
    connect(&downloads, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { learn(first, last); });
    connect(&downloads, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int i = first; i <= last; ++i)
                    m_seen.remove(m_downloads.rowId(i));
            });
    connect(&downloads, &QAbstractItemModel::modelReset, this, &QueueActivity::relearn);
    // The pass ends, and stops the queue's timer unless rows still wait,
    // once this signal has been handled.
    connect(&queue, &DownloadQueue::finishedCountChanged, this,
            [this] { QTimer::singleShot(0, this, &QueueActivity::checkEnd); });
    relearn();
}

QueueActivity::~QueueActivity() = default;

void QueueActivity::relearn()
{
    m_seen.clear();
    learn(0, m_downloads.rowCount() - 1);
}

void QueueActivity::learn(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < m_downloads.rowCount(); ++i)
        m_seen.insert(m_downloads.rowId(i), {m_downloads.state(i), !m_downloads.failure(i).isEmpty()});
}

void QueueActivity::rowsChanged(int first, int last)
{
    for (int i = std::max(first, 0); i <= last && i < m_downloads.rowCount(); ++i) {
        const quint64 id = m_downloads.rowId(i);
        const Seen now{m_downloads.state(i), !m_downloads.failure(i).isEmpty()};
        const auto known = m_seen.constFind(id);
        const Seen before = known != m_seen.constEnd() ? *known : now;
        m_seen.insert(id, now);
        if (now.state != before.state) {
            if (now.state == DownloadState::Downloading && !m_running) {
                m_running = true;
                m_summary = {};
                m_lastFailedRow = 0;
                emit started();
            } else if (m_running && before.state == DownloadState::Downloading) {
                if (now.state == DownloadState::Finished) {
                    ++m_summary.finished;
                    m_summary.lastFile = m_downloads.row(i).finishedFile;
                } else if (now.state == DownloadState::Error) {
                    ++m_summary.failed;
                    m_lastFailedRow = id;
                }
            }
        }
        // The queue holds rows back by pausing them with the reason, which
        // it writes after their state; a row the user pauses has none.
        if (now.state == DownloadState::Paused && now.failed
            && (before.state != DownloadState::Paused || !before.failed)) {
            if (m_heldBackReason.isEmpty()) {
                QTimer::singleShot(0, this, [this] { emit heldBack(std::exchange(m_heldBackReason, {})); });
            }
            m_heldBackReason = m_downloads.failure(i);
        }
    }
}

void QueueActivity::checkEnd()
{
    if (!m_running || m_queue.passRunning() || m_queue.DownloadTimer().isActive())
        return;
    m_running = false;
    // A failed row's reason is written after its state.
    if (const DownloadRow *failed = m_lastFailedRow ? m_downloads.find(m_lastFailedRow) : nullptr) {
        m_summary.lastFailedName = failed->fileName;
        m_summary.lastFailure = failed->failure;
    }
    emit ended(m_summary);
}
