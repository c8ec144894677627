#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "service/ServiceCall.h"

class DownloadListModel;
class FileFinisher;
class HttpChannel;
class Preferences;
class StreamLocator;
class TransferJob;
enum class DownloadState;
struct TransferFailure;

// The download queue: fetches the waiting rows of the download list one after
// another into the download folder. It is the one owner of the queue's state
// (whether a pass runs, the row being fetched, the stop request), and every
// command that changes rows goes through it, addressing rows by id.
//
// A pass is a chain of events on the event loop: the timer's tick starts it,
// the row's TransferJob locates its stream and fetches the body into a work
// file, its FileFinisher tags and names the file, and the end of the row
// moves on to the next waiting one. Commands run between those events, so a
// command on the row being fetched acts at once, whatever the network does.
//
// Files: a work file (the final name plus ".part") is given the row's file
// name only once the whole body is on disk, never over a file the row does
// not own. A paused row keeps its work file and resumes it; Cancel, Restart,
// Delete and Clear remove them, and so does shutDown unless the list is kept.
// A whole body is kept by Pause, by a final name that cannot be given, and by
// a crash or a close while it is tagged: the row's next start tags and names
// it.
//
// What the queue tells is numbers: bytes a second, seconds, counts. The
// window makes them texts.
class DownloadQueue final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadQueue)

public:
    // What the queue needs from around it.
    struct Host
    {
        // The download folder and whether files get their tags; must
        // outlive the queue.
        const Preferences *preferences = nullptr;
        // The stream address requests: the client ID, its recovery, the
        // 429 waits.
        ServiceCallSupport serviceCalls;
        // Fetches the cover for the tags; none: files are tagged without.
        HttpChannel *artwork = nullptr;
        // A millisecond tick count; the queue only takes differences of it.
        // Empty: the queue's own monotonic clock.
        std::function<quint32()> tickCount;
        // The pauses before a transfer that broke off is tried again, one
        // per try.
        std::vector<std::chrono::milliseconds> retryPauses{std::chrono::seconds(2), std::chrono::seconds(4),
                                                           std::chrono::seconds(8)};
        // The bytes free on the disk of a folder, or -1 when unknown; empty:
        // the system's figure.
        std::function<qint64(const QString &folder)> freeSpace;
        // Told as a finished file's worker begins (tests), and run first on
        // the worker's thread.
        std::function<void()> finishingStarted;
        std::function<void()> finishingWorkBegins;
    };

    // How far the queue has come: rows finished and failed of the rows
    // queued (all but canceled ones), and the bytes the unfinished ones
    // still need, as far as their sizes are known.
    struct Progress
    {
        int done = 0;
        int failed = 0;
        int queued = 0;
        qint64 remainingBytes = 0;
    };

    DownloadQueue(DownloadListModel &downloads, HttpChannel &httpSearch, HttpChannel &httpDownload, Host host,
                  QObject *parent = nullptr);
    ~DownloadQueue() override;

    // Ticks every 500 ms while enabled; each tick starts a pass unless one
    // runs. The end of every pass disables it.
    QTimer &DownloadTimer() { return m_timer; }
    void DownloadTimerTimer();
    // Starts the timer unless it runs; an idle queue's first pass starts at
    // once, not at the next tick.
    void arm();

    // A transfer has been started in the running pass (the close question's
    // test). Cleared at the end of the pass.
    bool DownloadsActive() const { return m_downloadsActive; }
    bool passRunning() const { return m_passRunning; }
    // The pass ends after its current row, and no further row starts. The
    // request lapses when that pass ends.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }
    // The row being fetched (its stream located, its body arriving, its
    // file finished), or 0.
    quint64 activeRow() const { return m_activeRow; }

    bool NoDownloadWaiting() const;
    int CountFinished() const;

    // From now on a pass takes only the waiting rows that takes accepts;
    // the others wait as they are, and a failure that holds the waiting rows
    // back holds back only those it would take. An empty function takes
    // every row, as the queue does unless told otherwise.
    void limitTo(std::function<bool(quint64 rowId)> takes);

    // The commands on rows.
    void pause(quint64 rowId);
    void start(quint64 rowId);
    void cancel(quint64 rowId);
    void restart(quint64 rowId);
    // A paused, canceled or failed row waits again; a row whose work file
    // is kept goes on with it.
    void startAgain(quint64 rowId);
    // startAgain for every such row, or for the failed ones only.
    void startAll();
    void retryFailed();
    // Pauses every waiting row with the reason, and gives their ids; and
    // starts again those of them still paused for it.
    QList<quint64> holdWaitingRows(const QString &reason);
    void releaseHeldRows(const QList<quint64> &rows, const QString &reason);
    Progress progress() const;
    void remove(quint64 rowId);
    void clear();
    void cancelAll();

    enum class RenameResult { Renamed, NameTaken, FileNotRenamed };
    // Gives the row a new file name (already cleaned, with the row's
    // suffix). A finished row's file is renamed with it; the row being
    // fetched ends under the new name.
    RenameResult rename(quint64 rowId, const QString &fileName, QString *failure = nullptr);

    // The program ends: the running transfer stops at once. When the list
    // is kept for the next start, every work file stays for its row to go
    // on; when it is not, the work files of the rows not finished go.
    void shutDown(bool keepWorkFiles);

    // Why rows cannot be fetched into this folder, or empty text when they
    // can: it must be set, exist and be writable.
    static QString folderProblem(const QString &folder);

signals:
    // The running transfer's speed in bytes a second, and the seconds it
    // still needs; -1 when there is none to tell (the pass ended).
    void speedChanged(qint64 bytesPerSecond);
    void remainingTimeChanged(qint64 seconds);
    // The last failure of a row, shown until the next failure or pass.
    void failureChanged(const QString &text);
    // The rows finished, as each row finishes and at the end of each pass.
    void finishedCountChanged(int finished);
    // A pass has ended: no row waits, or a stop was asked for.
    void passEnded();
    void fileFinished(const QString &path);
    // A row failed because the service refused the client ID, also after
    // reading a current one: every later row will fail alike.
    void clientIdRefused(const QString &text);

private:
    void continuePass();
    // The position of the first waiting row, or -1.
    int firstWaiting() const;
    void scheduleContinue();
    void endPass();
    void takeRow(quint64 rowId);
    void transferFailed(const TransferFailure &failure);
    void finishBody(const QString &workFile, const QString &folder);
    void fileInPlace(const QString &path, const QString &tagProblem);
    // A whole body is kept when keepWholeBody is set: the row says why it
    // could not be finished, and its next start goes on from there.
    void rowFailed(const QString &reason, bool stopsQueue, bool keepWholeBody = false);
    void pauseWaitingRows(const QString &reason);
    // Ends what the queue does for the active row: its transfer stops, its
    // work file is closed and, unless kept, removed.
    void dropActive(bool keepWorkFile);
    void removeWorkFile(int position);
    // A row that a command or a stop sets back: its progress starts again
    // from nothing, with the reason it stopped, if any.
    void resetRow(int position, DownloadState state, const QString &failure = {});
    int keptShare(int position) const;
    // Neither a speed nor a remaining time is true now.
    void showNoRate();
    // Ends the transfer of the row if it is the one being fetched, and moves
    // the pass on.
    bool endIfActive(quint64 rowId, bool keepWorkFile);
    QString downloadFolder() const;
    quint32 tickCount() const;
    // The row waits, and the pass may take it.
    bool takes(int position) const;
    bool nothingToTake() const;

    DownloadListModel &m_downloads;
    HttpChannel &m_httpDownload;
    Host m_host;
    QTimer m_timer;
    QTimer m_quiet;
    QElapsedTimer m_clock;
    std::unique_ptr<StreamLocator> m_locator;

    bool m_passRunning = false;
    bool m_downloadsActive = false;
    bool m_stopRequested = false;
    bool m_continueScheduled = false;
    int m_connectFailures = 0;
    quint64 m_activeRow = 0;
    std::unique_ptr<TransferJob> m_job;
    std::unique_ptr<FileFinisher> m_finisher;
    std::function<bool(quint64)> m_takes;
};
