#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "service/RetryPolicy.h"

class ClientIdRecovery;
struct CoverPicture;
class DownloadListModel;
class HttpChannel;
class HttpError;
class HttpReply;
enum class DownloadState;

// The download queue: fetches the waiting rows of the download list one after
// another into the download folder. It is the one owner of the queue's state
// (whether a pass runs, the row being fetched, the stop request), and every
// command that changes rows goes through it, addressing rows by id.
//
// A pass is a chain of events on the event loop: the timer's tick starts it,
// the stream address reply starts the row's transfer, the transfer's end
// moves on to the next waiting row. Commands run between those events, so a
// command on the row being fetched acts at once, whatever the network does.
//
// Files: a transfer writes into a work file (the final name plus ".part")
// and gives it the row's file name only once the whole body is on disk, never
// over a file the row does not own. A paused row keeps its work file and
// resumes it; Cancel, Restart, Delete and Clear remove them, and so does
// shutDown unless the list is kept.
//
// Tags: once the body is whole, the row's cover is fetched and a tagged copy
// of the work file is written on a worker thread; the copy replaces the work
// file only once it is whole, so a disk that fills up costs the tags, never
// the audio. Nothing about the tags fails a row; what went wrong with them is
// in the finished row's tooltip. A whole body is kept by Pause, by a final
// name that cannot be given, and by a crash or a close while it is tagged:
// the row's next start tags and names it.
//
// Breaks: a body that breaks off, falls silent or meets a 5xx is tried again
// after a pause (retryPauses), from where it broke, on a fresh stream
// address; a resume carries If-Range, and a body that changed meanwhile
// starts over. An answer that is a page rather than audio fails the row.
class DownloadQueue final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadQueue)

public:
    // What the queue reads from its surroundings when it needs it.
    struct Host
    {
        std::function<QString()> downloadFolder;
        std::function<QString()> clientId;
        // When stream address and playlist requests refused with 429 are
        // sent again.
        RetryPolicy retry;
        // Reads a current client ID when the service refuses the one sent;
        // none: the refusal fails the row.
        ClientIdRecovery *clientIdRecovery = nullptr;
        // A millisecond tick count; the queue only takes differences of it.
        // Empty: the queue's own monotonic clock.
        std::function<quint32()> tickCount;
        // Whether a finished file gets its row's tags; none: it gets none.
        std::function<bool()> writeTags;
        // Fetches the cover for the tags; none: files are tagged without.
        HttpChannel *artwork = nullptr;
        // The pauses before a transfer that broke off is tried again, one
        // per try.
        std::vector<std::chrono::milliseconds> retryPauses{std::chrono::seconds(2), std::chrono::seconds(4),
                                                           std::chrono::seconds(8)};
        // The bytes free on the disk of a folder, or -1 when unknown; empty:
        // the system's figure.
        std::function<qint64(const QString &folder)> freeSpace;
    };

    // How far the queue has come: rows finished of the rows queued (all but
    // canceled and failed ones), and the bytes the unfinished ones still
    // need, as far as their sizes are known.
    struct Progress
    {
        int done = 0;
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

    // A transfer has been started in the running pass (the close question's
    // test). Cleared at the end of the pass.
    bool DownloadsActive() const { return m_downloadsActive; }
    bool passRunning() const { return m_passRunning; }
    // The pass ends after its current row, and no further row starts. The
    // request lapses when that pass ends.
    void requestStop();
    bool stopRequested() const { return m_stopRequested; }
    // The row being fetched (its stream address asked for, or its body
    // arriving), or 0.
    quint64 activeRow() const;

    bool NoDownloadWaiting() const;
    int CountFinished() const;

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
    Progress progress() const;
    void remove(quint64 rowId);
    void clear();
    void cancelAll();

    enum class RenameResult { Renamed, NameTaken, FileNotRenamed };
    // Gives the row a new file name (already cleaned, ending in ".mp3"). A
    // finished row's file is renamed with it; the row being fetched ends
    // under the new name.
    RenameResult rename(quint64 rowId, const QString &fileName, QString *failure = nullptr);

    // The program ends: the running transfer stops at once. When the list
    // is kept for the next start, every work file stays for its row to go
    // on; when it is not, the work files of the rows not finished go.
    void shutDown(bool keepWorkFiles);

    // Why rows cannot be fetched into this folder, or empty text when they
    // can: it must be set, exist and be writable.
    static QString folderProblem(const QString &folder);

    // The texts of speedChanged and remainingTimeChanged, in the user's
    // language and formats.
    static QString speedText(qint64 bytesPerSecond);
    static QString remainingText(qint64 seconds);

signals:
    void speedChanged(const QString &text);
    void remainingTimeChanged(const QString &text);
    // The last failure of a row, shown until the next failure or pass.
    void failureChanged(const QString &text);
    void finishedCountChanged(const QString &text);
    void fileFinished(const QString &path);
    // A row failed because the service refused the client ID, also after
    // reading a current one: every later row will fail alike.
    void clientIdRefused(const QString &text);

private:
    struct Transfer;

    void continuePass();
    void scheduleContinue();
    void endPass();
    void takeRow(quint64 rowId);
    void requestStreamAddress();
    void streamAddressArrived();
    bool openWorkFile(bool resumable, qint64 *resumeFrom);
    void startTransfer(const QString &streamAddress);
    void requestPlaylist(const QString &streamAddress);
    void playlistArrived();
    void fetchSegment();
    void updateEstimate();
    void segmentFinished();
    void transferBegan(qint64 totalSize);
    void transferProgressed(qint64 segmentBytes);
    void transferFinished();
    void finishFile();
    void requestCover(const QString &address);
    void coverArrived();
    void tagFile(const CoverPicture &cover, QString problem);
    void placeFile(const QString &tagProblem);
    // A whole body is kept when keepWholeBody is set: the row says why it
    // could not be finished, and its next start goes on from there.
    void rowFailed(const QString &reason, bool stopsQueue, bool keepWholeBody = false);
    // rowFailed once the current handler has returned: for a reply that is
    // aborted from its own workBegin, which then emits nothing more.
    void failSoon(const QString &reason, bool stopsQueue);
    bool retryLater(const HttpError &error);
    void startOver(const QString &streamAddress);
    void takeWholeBody();
    QString notAudioReason(const HttpReply &reply);
    void requestFailed(const HttpReply &reply, const HttpError &error, bool carriesClientId = false);
    void pauseWaitingRows(const QString &reason);
    // Ends what the queue does for the active row: the reply goes, the work
    // file is closed and, unless kept, removed.
    void dropActive(bool keepWorkFile);
    void removeWorkFile(int position);
    // A row that a command or a stop sets back: its progress starts again
    // from nothing, with the reason it stopped, if any.
    void resetRow(int position, DownloadState state, const QString &failure = {});
    // Ends the transfer of the row if it is the one being fetched, and moves
    // the pass on.
    bool endIfActive(quint64 rowId, bool keepWorkFile);
    quint32 tickCount() const;
    int activePosition() const;

    DownloadListModel &m_downloads;
    HttpChannel &m_httpSearch;
    HttpChannel &m_httpDownload;
    Host m_host;
    QTimer m_timer;
    QElapsedTimer m_clock;

    bool m_passRunning = false;
    bool m_downloadsActive = false;
    bool m_stopRequested = false;
    bool m_continueScheduled = false;
    int m_position = 0;
    int m_connectFailures = 0;
    int m_tagCopies = 0;
    std::unique_ptr<Transfer> m_active;
};
