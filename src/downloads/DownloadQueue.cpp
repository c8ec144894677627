#include "downloads/DownloadQueue.h"

#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/FileFinisher.h"
#include "downloads/TransferJob.h"
#include "service/StreamLocator.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int TimerInterval = 500;
// Rows that cannot reach the service one after another mean that none will.
constexpr int ConnectFailuresThatStop = 3;
// How long a transfer may bring nothing before its rate is no longer shown.
constexpr std::chrono::milliseconds QuietTime{2000};

// Drops a worker that may be the sender of the signal being handled.
template<typename Worker>
void retire(std::unique_ptr<Worker> &worker, QObject *receiver)
{
    if (!worker)
        return;
    worker->disconnect(receiver);
    worker.release()->deleteLater();
}

} // namespace

DownloadQueue::DownloadQueue(DownloadListModel &downloads, HttpChannel &httpSearch, HttpChannel &httpDownload,
                             Host host, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
    , m_httpDownload(httpDownload)
    , m_host(std::move(host))
    , m_locator(std::make_unique<StreamLocator>(httpSearch, m_host.serviceCalls, httpDownload))
{
    m_clock.start();
    m_timer.setInterval(TimerInterval);
    m_timer.setObjectName(u"DownloadTimer"_s);
    connect(&m_timer, &QTimer::timeout, this, &DownloadQueue::DownloadTimerTimer);
    // A rate is a claim about now: nothing arriving for a while, a wait
    // before a try or a 429's, tells nothing of either.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietTime);
    connect(&m_quiet, &QTimer::timeout, this, &DownloadQueue::showNoRate);
}

DownloadQueue::~DownloadQueue()
{
    // The workers go before the locator they use.
    m_job.reset();
    m_finisher.reset();
}

quint32 DownloadQueue::tickCount() const
{
    // Wraps like a 32-bit millisecond count; only differences are taken.
    return m_host.tickCount ? m_host.tickCount() : static_cast<quint32>(m_clock.elapsed());
}

QString DownloadQueue::downloadFolder() const
{
    return m_host.preferences ? m_host.preferences->downloadFolder() : QString();
}

QString DownloadQueue::folderProblem(const QString &folder)
{
    if (folder.isEmpty())
        return tr("No download folder is set.");
    const QFileInfo info(folder);
    if (!info.isDir())
        return tr("The download folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
    if (!info.isWritable())
        return tr("The download folder %1 cannot be written to.").arg(QDir::toNativeSeparators(folder));
    return {};
}

bool DownloadQueue::NoDownloadWaiting() const
{
    return m_downloads.count(DownloadState::Waiting) == 0;
}

bool DownloadQueue::takes(int position) const
{
    return m_downloads.state(position) == DownloadState::Waiting && (!m_takes || m_takes(m_downloads.rowId(position)));
}

bool DownloadQueue::nothingToTake() const
{
    return firstWaiting() < 0;
}

void DownloadQueue::limitTo(std::function<bool(quint64 rowId)> takes)
{
    m_takes = std::move(takes);
}

int DownloadQueue::CountFinished() const
{
    return m_downloads.count(DownloadState::Finished);
}

void DownloadQueue::arm()
{
    // Starting a running timer would push its next tick back.
    if (m_timer.isActive())
        return;
    m_timer.start();
    if (!m_passRunning)
        QTimer::singleShot(0, this, &DownloadQueue::DownloadTimerTimer);
}

void DownloadQueue::requestStop()
{
    if (m_passRunning)
        m_stopRequested = true;
}

void DownloadQueue::DownloadTimerTimer()
{
    if (m_passRunning)
        return;
    m_passRunning = true;
    m_connectFailures = 0;
    emit failureChanged({});
    // A pass visits a row even when a stop was asked for before it began.
    if (const int first = firstWaiting(); first >= 0) {
        takeRow(m_downloads.rowId(first));
        if (m_activeRow || !m_passRunning)
            return;
    }
    continuePass();
}

int DownloadQueue::firstWaiting() const
{
    // The list counts its states: a long list with nothing waiting is not
    // walked at every pass.
    if (m_downloads.count(DownloadState::Waiting) == 0)
        return -1;
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (takes(i))
            return i;
    }
    return -1;
}

// The next row is the first one waiting, in list order: a row that became
// waiting above the last one is taken before those below it, and rows
// deleted meanwhile shift nothing.
void DownloadQueue::continuePass()
{
    if (!m_passRunning || m_activeRow)
        return;
    for (;;) {
        const int next = firstWaiting();
        if (next < 0 || m_stopRequested) {
            endPass();
            return;
        }
        // Every way takeRow fails at once moves the row out of Waiting, so
        // this loop always ends.
        takeRow(m_downloads.rowId(next));
        if (m_activeRow || !m_passRunning)
            return;
    }
}

// Moving on happens as an event of its own, so that the handler that ended a
// row (a reply's signal, a command) has returned before the next row starts,
// and events waiting in the loop run in between.
void DownloadQueue::scheduleContinue()
{
    if (!m_passRunning || m_continueScheduled)
        return;
    m_continueScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_continueScheduled = false;
        continuePass();
    });
}

void DownloadQueue::endPass()
{
    m_passRunning = false;
    m_downloadsActive = false;
    // The stop request has been honoured; a later pass runs the queue in full.
    m_stopRequested = false;
    emit finishedCountChanged(CountFinished());
    // Rows added while the timer ran (after a Clear or a stop request, before
    // this pass saw them) did not start it again: it goes on for them, or
    // they would wait until the next change of the list.
    if (nothingToTake())
        m_timer.stop();
    showNoRate();
    emit passEnded();
}

void DownloadQueue::takeRow(quint64 rowId)
{
    const QString folder = downloadFolder();
    if (const QString problem = folderProblem(folder); !problem.isEmpty()) {
        pauseWaitingRows(problem);
        emit failureChanged(problem);
        return;
    }
    const int position = m_downloads.positionOf(rowId);
    const DownloadRow &row = m_downloads.row(position);
    // A row read back from a store is outside input: one that names a file
    // outside its folder, or another's work file, is never written, tagged
    // or renamed.
    if (const QString problem = StoredRowProblem(row); !problem.isEmpty()) {
        m_downloads.setWorkFile(position, {});
        m_downloads.setFinishedFile(position, {});
        m_downloads.setState(position, DownloadState::Error);
        m_downloads.setFailure(position, problem);
        emit failureChanged(u"%1: %2"_s.arg(row.fileName, problem));
        return;
    }
    m_activeRow = rowId;
    if (!row.workFile.isEmpty())
        FileFinisher::removeLeftCopies(row.workFile);
    // The work file already holds the whole body: the network has nothing
    // more to give, the tags and the name are what is left.
    if (row.bodyWhole && QFileInfo(row.workFile).isFile()) {
        const QString workFile = row.workFile;
        const QString workFolder = DownloadFolderOf(row.workFile, row.fileName);
        m_downloads.setFailure(position, {});
        m_downloads.setState(position, DownloadState::Downloading);
        m_downloadsActive = true;
        finishBody(workFile, workFolder);
        return;
    }
    m_job = std::make_unique<TransferJob>(
        TransferJob::Context{.downloads = m_downloads,
                             .channel = m_httpDownload,
                             .locator = *m_locator,
                             .tickCount = [this] { return tickCount(); },
                             .retryPauses = m_host.retryPauses,
                             .freeSpace = m_host.freeSpace,
                             .reserveTagRoom = m_host.preferences && m_host.preferences->writeTags()},
        rowId, WithTrailingDelimiter(folder));
    connect(m_job.get(), &TransferJob::began, this, [this] { m_downloadsActive = true; });
    connect(m_job.get(), &TransferJob::reached, this, [this] { m_connectFailures = 0; });
    connect(m_job.get(), &TransferJob::rateChanged, this, [this](qint64 bytesPerSecond, qint64 remainingSeconds) {
        emit speedChanged(bytesPerSecond);
        if (remainingSeconds >= 0)
            emit remainingTimeChanged(remainingSeconds);
        m_quiet.start();
    });
    connect(m_job.get(), &TransferJob::finished, this, [this] {
        const QString workFile = m_job->workFile();
        const QString workFolder = m_job->folder();
        retire(m_job, this);
        finishBody(workFile, workFolder);
    });
    connect(m_job.get(), &TransferJob::failed, this, &DownloadQueue::transferFailed);
    m_job->start();
}

void DownloadQueue::transferFailed(const TransferFailure &failure)
{
    if (failure.notConnected)
        ++m_connectFailures;
    rowFailed(failure.reason, failure.stopsQueue || m_connectFailures >= ConnectFailuresThatStop);
    if (failure.clientIdRefused)
        emit clientIdRefused(failure.reason);
}

void DownloadQueue::finishBody(const QString &workFile, const QString &folder)
{
    const bool writeTags = m_host.preferences && m_host.preferences->writeTags();
    m_finisher = std::make_unique<FileFinisher>(FileFinisher::Context{.downloads = m_downloads,
                                                                      .artwork = m_host.artwork,
                                                                      .writeTags = writeTags,
                                                                      .workerStarted = m_host.finishingStarted,
                                                                      .workerBegins = m_host.finishingWorkBegins},
                                                m_activeRow, workFile, folder);
    connect(m_finisher.get(), &FileFinisher::finished, this, &DownloadQueue::fileInPlace);
    connect(m_finisher.get(), &FileFinisher::failed, this,
            [this](const QString &reason, bool keepWholeBody) { rowFailed(reason, false, keepWholeBody); });
    m_finisher->start();
}

void DownloadQueue::fileInPlace(const QString &path, const QString &tagProblem)
{
    const int position = m_downloads.positionOf(std::exchange(m_activeRow, 0));
    retire(m_finisher, this);
    m_downloads.setWorkFile(position, {});
    m_downloads.setFinishedFile(position, path);
    m_downloads.setProgress(position, 100);
    m_downloads.setFailure(position, tagProblem);
    m_downloads.setState(position, DownloadState::Finished);
    showNoRate();
    emit fileFinished(path);
    emit finishedCountChanged(CountFinished());
    scheduleContinue();
}

void DownloadQueue::showNoRate()
{
    m_quiet.stop();
    emit speedChanged(-1);
    emit remainingTimeChanged(-1);
}

void DownloadQueue::rowFailed(const QString &reason, bool stopsQueue, bool keepWholeBody)
{
    const int position = m_downloads.positionOf(m_activeRow);
    const QString fileName = position >= 0 ? m_downloads.row(position).fileName : QString();
    dropActive(/*keepWorkFile=*/keepWholeBody);
    m_downloads.setState(position, DownloadState::Error);
    m_downloads.setFailure(position, reason);
    emit failureChanged(u"%1: %2"_s.arg(fileName, reason));
    // What failed here fails every row alike: the rest wait for the user.
    if (stopsQueue)
        pauseWaitingRows(reason);
    scheduleContinue();
}

QList<quint64> DownloadQueue::holdWaitingRows(const QString &reason)
{
    QList<quint64> held;
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Waiting)
            held << m_downloads.rowId(i);
    }
    pauseWaitingRows(reason);
    return held;
}

void DownloadQueue::releaseHeldRows(const QList<quint64> &rows, const QString &reason)
{
    for (const quint64 rowId : rows) {
        const int position = m_downloads.positionOf(rowId);
        // The user may have done something else with it meanwhile.
        if (position >= 0 && m_downloads.state(position) == DownloadState::Paused
            && m_downloads.failure(position) == reason)
            resetRow(position, DownloadState::Waiting);
    }
}

void DownloadQueue::pauseWaitingRows(const QString &reason)
{
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (takes(i))
            resetRow(i, DownloadState::Paused, reason);
    }
}

void DownloadQueue::dropActive(bool keepWorkFile)
{
    if (!m_activeRow)
        return;
    const int position = m_downloads.positionOf(std::exchange(m_activeRow, 0));
    if (m_job) {
        m_job->stop(keepWorkFile);
        retire(m_job, this);
    }
    if (m_finisher) {
        // A whole body waits only for its tags and name: the row's next
        // start gives it them.
        m_finisher->stop();
        retire(m_finisher, this);
        if (!keepWorkFile)
            removeWorkFile(position);
    }
    showNoRate();
}

void DownloadQueue::removeWorkFile(int position)
{
    if (position < 0 || !m_downloads.hasWorkFile(position) || m_downloads.row(position).workFile.isEmpty())
        return;
    QFile::remove(m_downloads.row(position).workFile);
    m_downloads.setWorkFile(position, {});
}

void DownloadQueue::resetRow(int position, DownloadState state, const QString &failure)
{
    m_downloads.setState(position, state);
    m_downloads.setProgress(position, keptShare(position));
    m_downloads.setFailure(position, failure);
}

// What a row's work file holds of the whole, which its next start goes on
// from: an HLS stream's whole segments, a progressive body's bytes. Never
// all of it, since it is not finished.
int DownloadQueue::keptShare(int position) const
{
    const DownloadRow &row = m_downloads.row(position);
    if (row.workFile.isEmpty() || row.size <= 0)
        return 0;
    const qint64 kept =
        IsHls(row.streamKind) ? row.segmentBytes : QFileInfo(row.workFile).size() - WorkFileTagRoom(row.workFile);
    return static_cast<int>(std::clamp<qint64>(kept * 100 / row.size, 0, 99));
}

bool DownloadQueue::endIfActive(quint64 rowId, bool keepWorkFile)
{
    if (rowId == 0 || rowId != m_activeRow)
        return false;
    dropActive(keepWorkFile);
    scheduleContinue();
    return true;
}

void DownloadQueue::pause(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return;
    // The transfer ends first, so that the share shown is what the work
    // file keeps.
    endIfActive(rowId, /*keepWorkFile=*/true);
    resetRow(position, DownloadState::Paused);
}

void DownloadQueue::start(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0 || m_downloads.state(position) != DownloadState::Paused)
        return;
    resetRow(position, DownloadState::Waiting);
}

void DownloadQueue::startAgain(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return;
    const DownloadState state = m_downloads.state(position);
    if (state == DownloadState::Paused || state == DownloadState::Canceled || state == DownloadState::Error)
        resetRow(position, DownloadState::Waiting);
}

void DownloadQueue::startAll()
{
    for (int i = 0; i < m_downloads.rowCount(); ++i)
        startAgain(m_downloads.rowId(i));
}

void DownloadQueue::retryFailed()
{
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Error)
            startAgain(m_downloads.rowId(i));
    }
}

// From the list's running counts: it is asked at every change of the list,
// which may hold a million rows.
DownloadQueue::Progress DownloadQueue::progress() const
{
    Progress progress;
    progress.done = m_downloads.count(DownloadState::Finished);
    progress.failed = m_downloads.count(DownloadState::Error);
    progress.queued = m_downloads.rowCount() - m_downloads.count(DownloadState::Canceled);
    progress.remainingBytes = m_downloads.bytesLeft();
    return progress;
}

void DownloadQueue::cancel(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return;
    m_downloads.setState(position, DownloadState::Canceled);
    // Its work file goes: nothing of it is kept to show.
    if (!endIfActive(rowId, /*keepWorkFile=*/false))
        removeWorkFile(position);
    m_downloads.setProgress(position, 0);
}

void DownloadQueue::restart(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return;
    // A restart fetches the whole file again; a finished copy stays until
    // the new one is complete.
    resetRow(position, DownloadState::Waiting);
    if (!endIfActive(rowId, /*keepWorkFile=*/false))
        removeWorkFile(position);
}

void DownloadQueue::remove(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return;
    if (!endIfActive(rowId, /*keepWorkFile=*/false))
        removeWorkFile(position);
    m_downloads.remove(position);
}

void DownloadQueue::clear()
{
    if (m_passRunning) {
        m_stopRequested = true;
        m_downloadsActive = false;
    }
    dropActive(/*keepWorkFile=*/false);
    for (int i = 0; i < m_downloads.rowCount(); ++i)
        removeWorkFile(i);
    m_downloads.clear();
    scheduleContinue();
}

void DownloadQueue::cancelAll()
{
    if (const quint64 active = activeRow())
        cancel(active);
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Waiting)
            resetRow(i, DownloadState::Paused);
    }
    requestStop();
}

DownloadQueue::RenameResult DownloadQueue::rename(quint64 rowId, const QString &fileName, QString *failure)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return RenameResult::NameTaken;
    const DownloadRow &row = m_downloads.row(position);
    const bool hasFile = row.state == DownloadState::Finished && QFileInfo::exists(row.finishedFile);
    const QString folder = hasFile ? DownloadFolderOf(row.finishedFile, row.fileName) : downloadFolder();
    // The row's own name counts as taken: confirming it unchanged is a clash.
    if (IsFileNameUsed(m_downloads, fileName) || IsFileNameTaken(m_downloads, fileName, folder))
        return RenameResult::NameTaken;
    if (hasFile) {
        const QString target = WithTrailingDelimiter(folder) + fileName;
        QString problem;
        if (!MoveIntoPlace(row.finishedFile, target, /*replace=*/false, &problem)) {
            if (failure)
                *failure = problem;
            return RenameResult::FileNotRenamed;
        }
        m_downloads.setFinishedFile(position, target);
    } else if (!row.finishedFile.isEmpty() && row.state == DownloadState::Finished) {
        // The file has gone from where the row left it: the row names none.
        m_downloads.setFinishedFile(position, {});
    }
    // A paused row's work file takes the new name too, so that it stays the
    // row's own and its next start goes on with it. The row being fetched
    // ends under the new name.
    if (rowId != m_activeRow && !row.workFile.isEmpty() && QFileInfo::exists(row.workFile)) {
        const QString work = DownloadFolderOf(row.workFile, row.fileName) + fileName + WorkFileSuffix;
        QString problem;
        if (!MoveIntoPlace(row.workFile, work, /*replace=*/false, &problem)) {
            if (failure)
                *failure = problem;
            return RenameResult::FileNotRenamed;
        }
        m_downloads.setWorkFile(position, work, row.segmentsDone, row.segmentBytes);
    }
    m_downloads.setFileName(position, fileName);
    return RenameResult::Renamed;
}

void DownloadQueue::shutDown(bool keepWorkFiles)
{
    m_timer.stop();
    dropActive(keepWorkFiles);
    // A whole body that could not be named stays: its row told the user so.
    for (int i = 0; i < m_downloads.rowCount() && !keepWorkFiles; ++i) {
        const DownloadState state = m_downloads.state(i);
        if (state == DownloadState::Finished || !m_downloads.hasWorkFile(i))
            continue;
        if (!(state == DownloadState::Error && m_downloads.row(i).bodyWhole))
            removeWorkFile(i);
    }
    m_passRunning = false;
    m_downloadsActive = false;
    m_stopRequested = false;
}
