#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

#include "downloads/DownloadListModel.h"

class DownloadStore;

// A stored row as the next start takes it up: finished, failed and canceled
// rows as they were, a paused one still paused, and one that was waiting or
// being fetched waiting again, so that the queue goes on with it. The work
// file on disk is what counts: its size gives the progress, and a work file
// that is gone leaves nothing to resume; but a whole body whose work file is
// gone while a file lies under the row's name was given that name, and the
// row is finished. A row that StoredRowProblem refuses fails with the
// reason, and its paths are dropped unread.
DownloadRow RowAfterRestart(DownloadRow row);

// Keeps the store's list the same as the download list: it follows the
// model's signals and writes each change as it happens, one transaction
// per change. A change of state, name, failure or files is written at
// once; a running transfer's size and progress wait up to ProgressDelay, so
// that a fast transfer costs one write a second, not one per block.
//
// A change that the store refuses is not lost: the keeper holds it, and
// every change still unwritten goes into the next transaction it opens, on
// the next change of the list and every RetryInterval while the store's
// writes fail. A row that became finished is written with its archive
// entry, so the next start does not fetch it again.
class DownloadKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadKeeper)

public:
    static constexpr std::chrono::milliseconds ProgressDelay{1000};
    static constexpr std::chrono::milliseconds RetryInterval{3000};
    // Rows read back per turn of the event loop while a list is restored.
    static constexpr int RestoreChunk = 4096;

    // A store that keeps nothing leaves the list to memory alone.
    DownloadKeeper(DownloadListModel &downloads, DownloadStore &store, QObject *parent = nullptr);
    // Writes the progress not yet written.
    ~DownloadKeeper() override;

    // Brings the stored list back (RowAfterRestart), once: its first
    // RestoreChunk rows at once, the rest a part per turn of the event loop,
    // ahead of any row added since the keeper came, so that the queue can
    // start while the rest comes. Returns how many rows came back at once;
    // restored() comes from the event loop once the whole list is back. A
    // row that the restart left as it was is held by its summary and read
    // back from the store when it is asked for whole. A keeper made while
    // the store opens (openInBackground) keeps the rows of the list from
    // the moment it has opened, after the stored list.
    int restore();
    bool isRestoring() const { return m_restoring; }
    // Writes everything not yet written, now: the pending progress, and
    // the members that change without a signal of the model (a work file's
    // segments) when no signal has taken them along yet.
    void flush();
    // Writes the pending progress now, which the timer does otherwise.
    void writeProgress();
    // Some change of the list is not in the store yet: its writes fail.
    bool isBehind() const { return m_behind; }

signals:
    // The whole stored list is back (or what of it a clear left).
    void restored(int rows);

private:
    struct Kept
    {
        // 0 while the row is not in the store.
        qint64 key = 0;
        qint64 place = 0;
        // What the store has: the model's revision of the row, its state,
        // and its finished file (as a hash) in the archive.
        quint32 revision = 0;
        quint32 finishedHash = 0;
        DownloadState state = DownloadState::Waiting;
        // The store lacks the row's members or its place, whatever the
        // revision says.
        bool dirty = false;
        bool placeDirty = false;
        bool progressPending = false;
    };

    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void dataChanged(int first, int last);
    // Writes the whole list anew, for changes that the model does not
    // describe row by row.
    void rewriteAll();
    void adoptRows();
    // One transaction with the rows at these positions, and everything
    // still unwritten when the store's writes failed before; with progress,
    // the pending progress too.
    void write(std::vector<int> positions, bool progress = false);
    void catchUpLater();
    void restoreNext();
    void finishRestore();
    bool keeping() const;

    DownloadListModel &m_downloads;
    DownloadStore &m_store;
    // One per row of the model, in its order.
    std::vector<Kept> m_kept;
    // Ids of rows whose progress waits for the timer.
    std::vector<quint64> m_progressIds;
    // Keys of rows removed from the list, and a clear of the whole list,
    // that the store does not have yet.
    std::vector<qint64> m_removedKeys;
    bool m_clearPending = false;
    bool m_behind = false;
    bool m_catchUpQueued = false;
    QTimer m_progressTimer;
    QTimer m_retryTimer;

    // The restore: where the next part begins in the store, and in the
    // list (ahead of rows added meanwhile, whose places follow the last
    // stored one).
    bool m_restoring = false;
    bool m_restoreDone = false;
    bool m_inserting = false;
    int m_restoredCount = 0;
    qint64 m_nextPlace = 0;
    qint64 m_nextKey = 0;
    qint64 m_lastStoredPlace = 0;
};
