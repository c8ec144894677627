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
// that is gone leaves nothing to resume.
DownloadRow RowAfterRestart(DownloadRow row);

// Keeps the store's list the same as the download list: it follows the
// model's signals and writes each change as it happens, one transaction
// per change. A change of state, name, failure or files is written at
// once; a running transfer's size and progress wait up to ProgressDelay, so
// that a fast transfer costs one write a second, not one per block.
class DownloadKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadKeeper)

public:
    static constexpr std::chrono::milliseconds ProgressDelay{1000};

    // A store that keeps nothing leaves the list to memory alone.
    DownloadKeeper(DownloadListModel &downloads, DownloadStore &store, QObject *parent = nullptr);
    // Writes the progress not yet written.
    ~DownloadKeeper() override;

    // Fills the empty list with the stored one (RowAfterRestart), before
    // the queue is started. Returns how many rows came back.
    int restore();
    // Writes everything not yet written, now: the pending progress, and
    // the members that change without a signal of the model (a work file's
    // segments) when no signal has taken them along yet.
    void flush();
    // Writes the pending progress now, which the timer does otherwise.
    void writeProgress();

private:
    struct Kept
    {
        qint64 key = 0;
        qint64 place = 0;
        // The row as the store has it, but for pending progress.
        DownloadRow written;
        bool progressPending = false;
    };

    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void dataChanged(int first, int last);
    // Writes the whole list anew, for changes that the model does not
    // describe row by row.
    void rewriteAll();
    void writeRows(const std::vector<int> &positions);
    bool keeping() const;

    DownloadListModel &m_downloads;
    DownloadStore &m_store;
    // One per row of the model, in its order.
    std::vector<Kept> m_kept;
    QTimer m_progressTimer;
    bool m_restoring = false;
};
