#include "downloads/DownloadQueue.h"

#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/DownloadFiles.h"
#include "downloads/TrackTagWriter.h"
#include "format/ByteStringFormat.h"
#include "service/HlsPlaylist.h"
#include "service/BodyLimit.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/ServiceCall.h"
#include "service/ServiceFailure.h"
#include "service/ServiceRequests.h"
#include "service/StreamSelection.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

constexpr int TimerInterval = 500;
constexpr quint32 RemainingTimeInterval = 500;
// Rows that cannot reach the service one after another mean that none will.
constexpr int ConnectFailuresThatStop = 3;
// An HLS stream's size before its segments name theirs: 128 kbit/s.
constexpr qint64 EstimatedBytesPerSecond = 128 * 1000 / 8;

// What a page says, as one short line: without its markup, entities for
// the common characters read, spaces collapsed.
constexpr qsizetype PageWordsShown = 200;
// A page larger than this is no error page: its words are not read.
constexpr qint64 PageBytesRead = 64 * 1024;

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString pageWords(const QByteArray &body, const QByteArray &contentType)
{
    QString text = QString::fromUtf8(body);
    if (contentType.toLower().contains("html")) {
        static const QRegularExpression hidden(u"<(script|style)\\b.*?</\\1\\s*>"_s,
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression markup(u"<[^>]*>"_s);
        text.remove(hidden);
        text.replace(markup, u" "_s);
        text.replace(u"&nbsp;"_s, u" "_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
        text.replace(u"&quot;"_s, u"\""_s).replace(u"&#39;"_s, u"'"_s).replace(u"&amp;"_s, u"&"_s);
    }
    text = text.simplified();
    if (text.size() > PageWordsShown)
        text = text.left(PageWordsShown - 1) + u'…';
    return text;
}

// An answer of one of these types is a page about the request, never the
// track's audio.
bool isPageType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type.startsWith("text/") || type.contains("html") || type.contains("json") || type.contains("xml");
}

// The tagged copies of a work file that a crash or an exit left behind
// ("<work file>.tag<n>"). A copy that a worker of this program still writes
// is not in the way: its worker has been told to stop, and the next copy
// takes another number.
void removeTagCopies(const QString &workFile)
{
    const QFileInfo work(workFile);
    const QString prefix = work.fileName() + u".tag"_s;
    const QDir folder = work.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        bool number = false;
        name.mid(prefix.size()).toInt(&number);
        if (number)
            QFile::remove(folder.filePath(name));
    }
}

bool isTransient(const HttpError &error, int status)
{
    switch (error.kind()) {
    case HttpError::Kind::Transfer: return true;
    // Silence once the answer had begun; one that never came is a host
    // that cannot be reached.
    case HttpError::Kind::Timeout: return status != 0;
    case HttpError::Kind::Status: return error.status() >= 500 && error.status() <= 599;
    default: return false;
    }
}

} // namespace

struct DownloadQueue::Transfer
{
    quint64 rowId = 0;
    QString folder; // with a trailing delimiter
    std::unique_ptr<ServiceCall> streamReply;
    // The file outlives the reply that writes into it.
    QFile file;
    std::unique_ptr<HttpReply> audioReply;
    qint64 startOffset = 0;
    qint64 downloadMax = 0;
    quint32 startTime = 0;
    quint32 startTime2 = 0;
    qint64 speedBytesPerSecond = 0;

    // An HLS stream: its segments are appended one after another into the
    // work file.
    bool hls = false;
    std::unique_ptr<ServiceCall> playlistReply;
    QList<HlsSegment> segments;
    int segment = 0; // the one being fetched
    qint64 doneBytes = 0; // of the whole segments in the work file
    qint64 doneDurationMs = 0;
    qint64 segmentSize = -1; // of the one being fetched, once known
    // The segment that made the transfer ask for a new stream address: a
    // second refusal of the same segment fails the row.
    int renewedAt = -1;

    // The body is whole and the work file closed: its tags are being made.
    bool tagging = false;
    std::unique_ptr<HttpReply> coverReply;
    QString coverAddress;
    // The tagged copy takes as long as the body to write: a worker thread
    // does it, so that a long mix never stops the window. The worker stops
    // early when the row no longer wants it.
    std::unique_ptr<QFutureWatcher<QString>> tagWriter;
    std::shared_ptr<std::atomic<bool>> tagCanceled;
    QString tagCopy;

    // The offset that the current transfer asked to resume at.
    qint64 resumeFrom = 0;
    // Tries after a break so far, and the pause before the next one.
    int retries = 0;
    QTimer retryTimer;
    // The body began in a start over: a second one fails the row.
    bool startedOver = false;
    // The answer is a page, not audio: it is read for its words.
    QByteArray pageType;
};

DownloadQueue::DownloadQueue(DownloadListModel &downloads, HttpChannel &httpSearch, HttpChannel &httpDownload,
                             Host host, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
    , m_httpSearch(httpSearch)
    , m_httpDownload(httpDownload)
    , m_host(std::move(host))
{
    m_clock.start();
    m_timer.setInterval(TimerInterval);
    m_timer.setObjectName(u"DownloadTimer"_s);
    connect(&m_timer, &QTimer::timeout, this, &DownloadQueue::DownloadTimerTimer);
}

DownloadQueue::~DownloadQueue() = default;

quint32 DownloadQueue::tickCount() const
{
    // Wraps like a 32-bit millisecond count; only differences are taken.
    return m_host.tickCount ? m_host.tickCount() : static_cast<quint32>(m_clock.elapsed());
}

quint64 DownloadQueue::activeRow() const
{
    return m_active ? m_active->rowId : 0;
}

int DownloadQueue::activePosition() const
{
    return m_active ? m_downloads.positionOf(m_active->rowId) : -1;
}

QString DownloadQueue::folderProblem(const QString &folder)
{
    if (folder.isEmpty())
        return tr("No download folder is set.");
    const QFileInfo info(folder);
    if (!info.isDir())
        return tr("The download folder %1 does not exist.").arg(nativePath(folder));
    if (!info.isWritable())
        return tr("The download folder %1 cannot be written to.").arg(nativePath(folder));
    return {};
}

bool DownloadQueue::NoDownloadWaiting() const
{
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Waiting)
            return false;
    }
    return true;
}

int DownloadQueue::CountFinished() const
{
    int finished = 0;
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Finished)
            ++finished;
    }
    return finished;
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
    m_position = 0;
    if (m_downloads.rowCount() > 0 && m_downloads.state(0) == DownloadState::Waiting) {
        takeRow(m_downloads.rowId(0));
        if (m_active || !m_passRunning)
            return;
    }
    continuePass();
}

// One step on from the row at m_position: rows in list order from the top,
// going back to the first row to pick up rows that became waiting above the
// position meanwhile, until none waits or a stop was requested.
void DownloadQueue::continuePass()
{
    if (!m_passRunning || m_active)
        return;
    for (;;) {
        const int count = m_downloads.rowCount();
        m_position = m_position < count - 1 ? m_position + 1 : 0;
        if (NoDownloadWaiting() || m_stopRequested || m_position >= count) {
            endPass();
            return;
        }
        if (m_downloads.state(m_position) == DownloadState::Waiting) {
            // Every way takeRow fails at once moves the row out of Waiting,
            // so this loop always ends.
            takeRow(m_downloads.rowId(m_position));
            if (m_active || !m_passRunning)
                return;
        }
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
    emit finishedCountChanged(QLocale().toString(CountFinished()));
    // Rows added while the timer ran (after a Clear or a stop request, before
    // this pass saw them) did not start it again: it goes on for them, or
    // they would wait until the next change of the list.
    if (NoDownloadWaiting())
        m_timer.stop();
    emit speedChanged({});
    emit remainingTimeChanged({});
}

void DownloadQueue::takeRow(quint64 rowId)
{
    const QString folder = m_host.downloadFolder ? m_host.downloadFolder() : QString();
    if (const QString problem = folderProblem(folder); !problem.isEmpty()) {
        pauseWaitingRows(problem);
        emit failureChanged(problem);
        return;
    }
    const DownloadRow &row = m_downloads.row(m_downloads.positionOf(rowId));
    m_active = std::make_unique<Transfer>();
    m_active->rowId = rowId;
    m_active->folder = WithTrailingDelimiter(folder);
    m_active->hls = IsHls(row.streamKind);
    m_active->retryTimer.setSingleShot(true);
    connect(&m_active->retryTimer, &QTimer::timeout, this, &DownloadQueue::requestStreamAddress);
    if (!row.workFile.isEmpty())
        removeTagCopies(row.workFile);
    if (row.bodyWhole && QFileInfo(row.workFile).isFile()) {
        takeWholeBody();
        return;
    }
    requestStreamAddress();
}

// The work file already holds the whole body: the network has nothing more
// to give, the tags and the name are what is left.
void DownloadQueue::takeWholeBody()
{
    const int position = activePosition();
    const QString workFile = m_downloads.row(position).workFile;
    m_active->folder = DownloadFolderOf(workFile, m_downloads.row(position).fileName);
    m_active->file.setFileName(workFile);
    m_downloads.setFailure(position, {});
    m_downloads.setState(position, DownloadState::Downloading);
    m_downloadsActive = true;
    finishFile();
}

// Asked right before each transfer, and again when an HLS segment's signed
// address has expired: a stream address is good for minutes only.
void DownloadQueue::requestStreamAddress()
{
    const QString transcoding = m_downloads.row(activePosition()).transcodingAddress;
    ServiceCallSupport support;
    support.clientId = m_host.clientId ? m_host.clientId : [] { return QString(); };
    support.retry = m_host.retry;
    support.recovery = m_host.clientIdRecovery;
    m_active->streamReply = std::make_unique<ServiceCall>(
        m_httpSearch,
        [transcoding](const QString &clientId) { return StreamAddressRequestAddress(transcoding, clientId); },
        std::move(support));
    connect(m_active->streamReply.get(), &ServiceCall::finished, this, &DownloadQueue::streamAddressArrived);
}

void DownloadQueue::streamAddressArrived()
{
    // Commands that leave the row no longer waiting drop its reply, so the
    // row is still there and waiting.
    const std::unique_ptr<ServiceCall> call = std::move(m_active->streamReply);
    const HttpReply *reply = &call->reply();
    if (reply->error()) {
        // The service answers so for tracks whose audio it no longer hands
        // out unencrypted, and for tracks taken down.
        if (reply->error()->kind() == HttpError::Kind::Status && reply->error()->status() == 404) {
            m_connectFailures = 0;
            rowFailed(tr("not downloadable: protected or removed"), false);
            return;
        }
        requestFailed(*reply, *reply->error(), /*carriesClientId=*/true);
        return;
    }
    // The service answering says nothing of the audio's host: the count of
    // rows that could not connect goes on until a body arrives.
    QString streamAddress;
    try {
        streamAddress = StreamURLFromReply(reply->text());
    } catch (const std::exception &error) {
        rowFailed(tr("The service's answer for the stream could not be read: %1").arg(QString::fromUtf8(error.what())),
                  false);
        return;
    }
    if (streamAddress.isEmpty()) {
        rowFailed(tr("The service gave no stream address."), false);
        return;
    }
    if (m_active->hls)
        requestPlaylist(streamAddress);
    else
        startTransfer(streamAddress);
}

bool DownloadQueue::retryLater(const HttpError &error)
{
    Transfer &t = *m_active;
    if (!isTransient(error, t.audioReply ? t.audioReply->status() : 0)
        || t.retries >= static_cast<int>(m_host.retryPauses.size()))
        return false;
    const std::chrono::milliseconds pause = m_host.retryPauses[static_cast<std::size_t>(t.retries++)];
    // The error may be the reply's own, which goes next.
    const QString reason = QString::fromUtf8(error.what());
    t.audioReply.reset();
    if (t.hls) {
        // The segment goes again from its start, on freshly signed addresses.
        t.file.resize(t.doneBytes);
    } else {
        // The bytes so far stay; the next try asks for the rest.
        t.file.close();
        if (t.file.error() != QFileDevice::NoError) {
            rowFailed(
                tr("The file %1 could not be written: %2").arg(nativePath(t.file.fileName()), t.file.errorString()),
                true);
            return true;
        }
    }
    const auto seconds = static_cast<int>((pause.count() + 999) / 1000);
    m_downloads.setFailure(activePosition(), tr("Trying again in %1 s: %2").arg(seconds).arg(reason));
    t.retryTimer.start(pause);
    return true;
}

// The body changed since the work file's bytes came, or the server refused
// the range: the work file is emptied and the whole body asked for.
void DownloadQueue::startOver(const QString &streamAddress)
{
    Transfer &t = *m_active;
    // Callers hand a copy of the address (HttpReply::address gives one):
    // the reply goes next.
    t.audioReply.reset();
    t.file.close();
    const int position = activePosition();
    if (t.startedOver) {
        rowFailed(tr("The file changed on the server each time it was asked for."), false);
        return;
    }
    t.startedOver = true;
    QFile::remove(t.file.fileName());
    m_downloads.setWorkFile(position, {});
    m_downloads.setProgress(position, 0);
    startTransfer(streamAddress);
}

void DownloadQueue::failSoon(const QString &reason, bool stopsQueue)
{
    const quint64 rowId = activeRow();
    QMetaObject::invokeMethod(
        this,
        [this, rowId, reason, stopsQueue] {
            if (rowId != 0 && activeRow() == rowId)
                rowFailed(reason, stopsQueue);
        },
        Qt::QueuedConnection);
}

// The words of a page that came instead of audio, read from the work file.
QString DownloadQueue::notAudioReason(const HttpReply &reply)
{
    Transfer &t = *m_active;
    QFile page(t.file.fileName());
    QByteArray body;
    if (page.open(QIODevice::ReadOnly) && page.seek(reply.startOffset()))
        body = page.read(PageBytesRead);
    const QString words = pageWords(body, t.pageType);
    const QString host = QUrl(reply.address()).host();
    return words.isEmpty()
        ? tr("%1 sent a page (%2) instead of audio.").arg(host, QString::fromUtf8(t.pageType))
        : tr("%1 sent a page (%2) instead of audio: %3").arg(host, QString::fromUtf8(t.pageType), words);
}

// Opens the row's work file: the one a paused transfer left, to go on with,
// or a new one. False when the row failed.
bool DownloadQueue::openWorkFile(bool resumable, qint64 *resumeFrom)
{
    const int position = activePosition();
    const DownloadRow &row = m_downloads.row(position);
    QString workPath;
    *resumeFrom = 0;
    if (!row.workFile.isEmpty() && QFileInfo(row.workFile).isFile()) {
        // A paused transfer goes on where it stopped, in the folder that
        // holds its bytes.
        workPath = row.workFile;
        if (resumable)
            *resumeFrom = QFileInfo(workPath).size();
        m_active->folder = DownloadFolderOf(workPath, row.fileName);
    } else {
        // Another's work file under the row's name is not ours to overwrite.
        if (QFileInfo::exists(m_active->folder + row.fileName + WorkFileSuffix))
            m_downloads.setFileName(position, NextFreeFileName(m_downloads, row.fileName, m_active->folder));
        workPath = m_active->folder + m_downloads.row(position).fileName + WorkFileSuffix;
    }

    m_downloads.setFailure(position, {});
    m_downloads.setState(position, DownloadState::Downloading);
    m_downloadsActive = true;
    m_active->file.setFileName(workPath);
    QString problem;
    // A name from a template may lie in sub-folders, made only once a
    // transfer needs them.
    if (const QString subFolder = QFileInfo(workPath).absolutePath(); !QDir().mkpath(subFolder)) {
        rowFailed(tr("The folder %1 could not be created.").arg(nativePath(subFolder)), true);
        return false;
    }
    if (!OpenWorkFile(m_active->file, *resumeFrom > 0, &problem)) {
        rowFailed(tr("The file %1 could not be created: %2").arg(nativePath(workPath), problem), true);
        return false;
    }
    m_active->startOffset = *resumeFrom;
    m_active->downloadMax = 0;
    m_active->startTime = m_active->startTime2 = tickCount();
    return true;
}

void DownloadQueue::startTransfer(const QString &streamAddress)
{
    qint64 resumeFrom = 0;
    if (!openWorkFile(/*resumable=*/true, &resumeFrom))
        return;
    const DownloadRow &row = m_downloads.row(activePosition());
    // A validator belongs to the bytes already in the work file.
    const QByteArray validator = resumeFrom > 0 ? row.validator : QByteArray();
    m_downloads.setWorkFile(activePosition(), m_active->file.fileName());
    m_active->resumeFrom = resumeFrom;
    m_active->pageType.clear();
    m_active->audioReply = m_httpDownload.get(streamAddress, m_active->file, resumeFrom, validator);
    HttpReply *reply = m_active->audioReply.get();
    connect(reply, &HttpReply::workBegin, this, &DownloadQueue::transferBegan);
    connect(reply, &HttpReply::work, this, &DownloadQueue::transferProgressed);
    connect(reply, &HttpReply::finished, this, &DownloadQueue::transferFinished);
}

void DownloadQueue::requestPlaylist(const QString &streamAddress)
{
    // The playlist's address is signed: it carries no client ID.
    ServiceCallSupport support;
    support.retry = m_host.retry;
    support.bodyLimit = BodyLimit::Playlist;
    m_active->playlistReply = std::make_unique<ServiceCall>(
        m_httpDownload, [streamAddress](const QString &) { return streamAddress; }, std::move(support));
    connect(m_active->playlistReply.get(), &ServiceCall::finished, this, &DownloadQueue::playlistArrived);
}

void DownloadQueue::playlistArrived()
{
    Transfer &t = *m_active;
    const std::unique_ptr<ServiceCall> call = std::move(t.playlistReply);
    const HttpReply *reply = &call->reply();
    if (reply->error()) {
        requestFailed(*reply, *reply->error());
        return;
    }
    m_connectFailures = 0;
    QList<HlsSegment> segments;
    try {
        segments = ParseHlsPlaylist(reply->text(), reply->address());
    } catch (const EHlsPlaylistError &error) {
        rowFailed(QString::fromUtf8(error.what()), false);
        return;
    }
    if (t.file.isOpen()) {
        // Read again for fresh segment addresses: the transfer goes on at
        // the segment it had come to.
        if (segments.size() != t.segments.size()) {
            rowFailed(tr("The HLS stream changed while it was fetched."), false);
            return;
        }
        t.segments = std::move(segments);
        fetchSegment();
        return;
    }
    const int position = activePosition();
    const int segmentsDone = m_downloads.row(position).segmentsDone;
    const qint64 segmentBytes = m_downloads.row(position).segmentBytes;
    // A paused stream goes on at its first segment not yet whole; a work
    // file without whole segments starts over.
    qint64 resumeFrom = 0;
    if (!openWorkFile(/*resumable=*/segmentsDone > 0 && segmentsDone < segments.size(), &resumeFrom))
        return;
    // After a crash the work file may hold part of the next segment after
    // the whole ones, which is cut off, or less than they hold (bytes the
    // disk never got), which starts over. A row from a store that did not
    // keep the bytes (0) has its work file as a pause left it.
    if (resumeFrom > 0 && segmentBytes > 0 && resumeFrom != segmentBytes) {
        const bool cut = resumeFrom > segmentBytes && t.file.resize(segmentBytes);
        if (!cut && !t.file.resize(0)) {
            rowFailed(
                tr("The file %1 could not be written: %2").arg(nativePath(t.file.fileName()), t.file.errorString()),
                true);
            return;
        }
        resumeFrom = cut ? segmentBytes : 0;
        t.startOffset = resumeFrom;
    }
    t.segments = std::move(segments);
    t.segment = resumeFrom > 0 ? segmentsDone : 0;
    t.doneBytes = resumeFrom;
    t.doneDurationMs = 0;
    for (int i = 0; i < t.segment; ++i)
        t.doneDurationMs += t.segments[i].durationMs;
    m_downloads.setWorkFile(position, t.file.fileName(), t.segment, t.doneBytes);
    fetchSegment();
}

void DownloadQueue::fetchSegment()
{
    Transfer &t = *m_active;
    t.segmentSize = t.segments[t.segment].length;
    updateEstimate();
    t.audioReply = m_httpDownload.get(t.segments[t.segment].address, t.file);
    HttpReply *reply = t.audioReply.get();
    connect(reply, &HttpReply::workBegin, this, &DownloadQueue::transferBegan);
    connect(reply, &HttpReply::work, this, &DownloadQueue::transferProgressed);
    connect(reply, &HttpReply::finished, this, &DownloadQueue::segmentFinished);
}

// The stream's size: what the segments name, else what is whole so far and,
// for the rest, their durations at the rate the whole ones came at (128
// kbit/s before any is whole).
void DownloadQueue::updateEstimate()
{
    Transfer &t = *m_active;
    const double bytesPerMs = t.doneDurationMs > 0 && t.doneBytes > 0
        ? static_cast<double>(t.doneBytes) / static_cast<double>(t.doneDurationMs)
        : static_cast<double>(EstimatedBytesPerSecond) / 1000.0;
    qint64 total = t.doneBytes;
    for (qsizetype i = t.segment; i < t.segments.size(); ++i) {
        if (i == t.segment && t.segmentSize >= 0)
            total += t.segmentSize;
        else if (t.segments[i].length >= 0)
            total += t.segments[i].length;
        else
            total += std::llround(static_cast<double>(t.segments[i].durationMs) * bytesPerMs);
    }
    t.downloadMax = std::max<qint64>(total, 1);
    m_downloads.setSize(activePosition(), t.downloadMax);
}

void DownloadQueue::segmentFinished()
{
    Transfer &t = *m_active;
    if (t.audioReply->error()) {
        const HttpError error = *t.audioReply->error();
        if (error.kind() == HttpError::Kind::Destination) {
            rowFailed(
                tr("The file %1 could not be written: %2").arg(nativePath(t.file.fileName()), t.file.errorString()),
                true);
            return;
        }
        // Signed segment addresses expire like the stream address: a new
        // one signs the segments anew.
        if (error.kind() == HttpError::Kind::Status && (error.status() == 403 || error.status() == 404)
            && t.renewedAt != t.segment) {
            t.audioReply.reset();
            t.renewedAt = t.segment;
            t.file.resize(t.doneBytes);
            requestStreamAddress();
            return;
        }
        if (retryLater(error))
            return;
        requestFailed(*t.audioReply, error);
        return;
    }
    const std::unique_ptr<HttpReply> reply = std::move(t.audioReply);
    t.doneBytes += reply->received();
    t.doneDurationMs += t.segments[t.segment].durationMs;
    ++t.segment;
    // The bytes reach the system before the row counts the segment whole,
    // so that a crash finds at least them in the work file.
    t.file.flush();
    m_downloads.setWorkFile(activePosition(), t.file.fileName(), t.segment, t.doneBytes);
    if (t.segment == t.segments.size()) {
        finishFile();
        return;
    }
    fetchSegment();
}

void DownloadQueue::transferBegan(qint64 totalSize)
{
    if (m_active->hls) {
        if (totalSize > 0 && m_active->segmentSize < 0) {
            m_active->segmentSize = totalSize;
            updateEstimate();
        }
        return;
    }
    m_connectFailures = 0;
    const int position = activePosition();
    Transfer &t = *m_active;
    HttpReply &reply = *t.audioReply;
    if (isPageType(reply.contentType())) {
        // An error page is small; its words are read once it is whole.
        t.pageType = reply.contentType();
        if (totalSize - reply.startOffset() > PageBytesRead) {
            reply.abort();
            failSoon(tr("%1 sent a page (%2) instead of audio.")
                         .arg(QUrl(reply.address()).host(), QString::fromUtf8(t.pageType)),
                     false);
        }
        return;
    }
    const DownloadRow &row = m_downloads.row(position);
    if (reply.startOffset() > 0) {
        if (row.announcedSize > 0 && reply.rangeTotal() >= 0 && reply.rangeTotal() != row.announcedSize) {
            reply.abort();
            const QString address = reply.address();
            const quint64 rowId = t.rowId;
            QMetaObject::invokeMethod(
                this,
                [this, rowId, address] {
                    if (activeRow() == rowId)
                        startOver(address);
                },
                Qt::QueuedConnection);
            return;
        }
    } else {
        m_downloads.setResumeCheck(position, reply.etag().isEmpty() ? reply.lastModified() : reply.etag(),
                                   totalSize > 0 ? totalSize : -1);
    }
    if (totalSize > 0) {
        const qint64 free = m_host.freeSpace ? m_host.freeSpace(t.folder) : QStorageInfo(t.folder).bytesAvailable();
        const qint64 needed = totalSize - reply.startOffset();
        if (free >= 0 && free < needed) {
            reply.abort();
            failSoon(tr("The disk of %1 has %2 free, and the file needs %3.")
                         .arg(nativePath(t.folder), FormatByteString(static_cast<quint64>(free), bsfDefault),
                              FormatByteString(static_cast<quint64>(needed), bsfDefault)),
                     true);
            return;
        }
    }
    m_active->startOffset = m_active->audioReply->startOffset();
    m_active->downloadMax = totalSize;
    if (totalSize > 0)
        m_downloads.setSize(position, totalSize);
    m_active->startTime = m_active->startTime2 = tickCount();
}

void DownloadQueue::transferProgressed(qint64 segmentBytes)
{
    Transfer &t = *m_active;
    const qint64 bytesSoFar = t.hls ? t.doneBytes + segmentBytes : segmentBytes;
    const int position = activePosition();
    const quint32 now = tickCount();
    const quint32 elapsed = now - t.startTime;
    // The speed is that of this transfer: bytes resumed from a work file
    // did not travel now.
    if (elapsed > 0) {
        t.speedBytesPerSecond = static_cast<qint64>(static_cast<double>(bytesSoFar - t.startOffset)
                                                    / (static_cast<double>(elapsed) / 1000.0));
    }
    // An HLS stream is whole only once its last segment is: its size may be
    // an estimate.
    if (t.downloadMax > 0)
        m_downloads.setProgress(position,
                                static_cast<int>(std::min<qint64>(bytesSoFar * 100 / t.downloadMax, t.hls ? 99 : 100)));
    else
        m_downloads.setSize(position, bytesSoFar);
    if (elapsed > 0)
        emit speedChanged(speedText(t.speedBytesPerSecond));

    if (static_cast<quint32>(now - t.startTime2) > RemainingTimeInterval) {
        if (t.downloadMax > 0 && t.speedBytesPerSecond > 0) {
            // Halves go to the even neighbour under the default rounding mode.
            // An HLS stream's estimate may fall short of what arrives.
            const auto remaining =
                static_cast<qint64>(std::nearbyint(static_cast<double>(std::max<qint64>(t.downloadMax - bytesSoFar, 0))
                                                   / static_cast<double>(t.speedBytesPerSecond)));
            emit remainingTimeChanged(remainingText(remaining));
        }
        t.startTime2 = now;
    }
}

QString DownloadQueue::speedText(qint64 bytesPerSecond)
{
    return FormatBitsString(static_cast<quint64>(bytesPerSecond), true, bsfDefault);
}

QString DownloadQueue::remainingText(qint64 seconds)
{
    return tr("%1 Remaining").arg(FormatDurationString(seconds));
}

void DownloadQueue::transferFinished()
{
    Transfer &t = *m_active;
    const HttpReply &reply = *t.audioReply;
    if (!reply.error()) {
        if (!t.pageType.isEmpty()) {
            t.file.close();
            rowFailed(notAudioReason(reply), false);
            return;
        }
        finishFile();
        return;
    }
    const HttpError &error = *reply.error();
    if (error.kind() == HttpError::Kind::Destination) {
        const QFile &file = t.file;
        rowFailed(tr("The file %1 could not be written: %2").arg(nativePath(file.fileName()), file.errorString()),
                  true);
        return;
    }
    if (error.kind() == HttpError::Kind::Status && error.status() == 416 && t.resumeFrom > 0) {
        // Nothing is left past the end: a work file that holds the whole
        // announced body is complete.
        const qint64 announced = m_downloads.row(activePosition()).announcedSize;
        if (announced > 0 && t.resumeFrom == announced) {
            t.audioReply.reset();
            t.startOffset = t.resumeFrom;
            finishFile();
            return;
        }
        startOver(reply.address());
        return;
    }
    if (retryLater(error))
        return;
    requestFailed(reply, error);
}

void DownloadQueue::finishFile()
{
    Transfer &t = *m_active;
    // QFile holds back the last pieces of the body; a disk that refuses them
    // leaves a short file, which must not count as finished.
    t.file.close();
    if (t.file.error() != QFileDevice::NoError) {
        rowFailed(tr("The file %1 could not be written: %2").arg(nativePath(t.file.fileName()), t.file.errorString()),
                  true);
        return;
    }
    t.tagging = true;
    // Kept at once: a crash or a close from here on leaves a work file that
    // the next start only tags and names, without fetching it again.
    m_downloads.setBodyWhole(activePosition(), true);
    if (!m_host.writeTags || !m_host.writeTags()) {
        placeFile({});
        return;
    }
    const TrackTags &tags = m_downloads.row(activePosition()).tags;
    const QString cover = tags.artworkAddress.isEmpty() ? tags.listedArtworkAddress : tags.artworkAddress;
    if (cover.isEmpty() || !m_host.artwork) {
        tagFile({}, {});
        return;
    }
    requestCover(cover);
}

void DownloadQueue::requestCover(const QString &address)
{
    Transfer &t = *m_active;
    t.coverAddress = address;
    t.coverReply = m_host.artwork->get(address, BodyLimit::Artwork);
    connect(t.coverReply.get(), &HttpReply::finished, this, &DownloadQueue::coverArrived);
}

void DownloadQueue::coverArrived()
{
    Transfer &t = *m_active;
    const std::unique_ptr<HttpReply> reply = std::move(t.coverReply);
    CoverPicture cover;
    QString problem;
    if (reply->error()) {
        problem = QString::fromUtf8(reply->error()->what());
    } else {
        cover.bytes = reply->body();
        cover.mimeType = PictureMimeType(cover.bytes);
        if (cover.mimeType.isEmpty()) {
            cover.bytes.clear();
            problem = tr("%1 is no JPEG or PNG picture.").arg(t.coverAddress);
        }
    }
    if (!problem.isEmpty()) {
        // Not every track's artwork comes in the larger size.
        const TrackTags &tags = m_downloads.row(activePosition()).tags;
        if (t.coverAddress != tags.listedArtworkAddress && !tags.listedArtworkAddress.isEmpty()) {
            requestCover(tags.listedArtworkAddress);
            return;
        }
        problem = tr("The file has no cover: %1").arg(problem);
    }
    tagFile(cover, problem);
}

void DownloadQueue::tagFile(const CoverPicture &cover, QString problem)
{
    Transfer &t = *m_active;
    t.tagCopy = u"%1.tag%2"_s.arg(t.file.fileName()).arg(++m_tagCopies);
    t.tagCanceled = std::make_shared<std::atomic<bool>>(false);
    t.tagWriter = std::make_unique<QFutureWatcher<QString>>();
    connect(t.tagWriter.get(), &QFutureWatcherBase::finished, this, [this, problem]() mutable {
        Transfer &active = *m_active;
        QString failure = active.tagWriter->result();
        active.tagWriter.reset();
        // The copy replaces the work file in one step: until then the work
        // file holds the audio as it arrived.
        if (failure.isEmpty() && !MoveIntoPlace(active.tagCopy, active.file.fileName(), /*replace=*/true, &failure))
            QFile::remove(active.tagCopy);
        if (!failure.isEmpty())
            problem = tr("The tags of %1 could not be written: %2").arg(nativePath(active.file.fileName()), failure);
        placeFile(problem);
    });
    // The worker has its own copies: the row may change or go meanwhile.
    t.tagWriter->setFuture(
        QtConcurrent::run([path = t.file.fileName(), copy = t.tagCopy, tags = m_downloads.row(activePosition()).tags,
                           cover, canceled = t.tagCanceled] {
            QString failure;
            return WriteTaggedCopy(path, copy, tags, cover, &failure, canceled.get()) ? QString() : failure;
        }));
}

void DownloadQueue::placeFile(const QString &tagProblem)
{
    Transfer &t = *m_active;
    const int position = activePosition();
    const DownloadRow &row = m_downloads.row(position);
    const QString previous = row.finishedFile;
    QString target = t.folder + row.fileName;
    // The finished file takes the row's name, unless something that the row
    // does not own has appeared under it meanwhile.
    if (QFileInfo::exists(target) && target != previous) {
        m_downloads.setFileName(position, NextFreeFileName(m_downloads, row.fileName, t.folder, position));
        target = t.folder + m_downloads.row(position).fileName;
    }
    QString problem;
    if (!MoveIntoPlace(t.file.fileName(), target, /*replace=*/target == previous, &problem)) {
        rowFailed(tr("The file %1 could not be named %2: %3. It is kept whole; start the row again to name it.")
                      .arg(nativePath(t.file.fileName()), nativePath(target), problem),
                  false, /*keepWholeBody=*/true);
        return;
    }
    // A restarted row's earlier copy under another name is replaced too.
    if (!previous.isEmpty() && previous != target)
        QFile::remove(previous);

    m_active.reset();
    m_downloads.setWorkFile(position, {});
    m_downloads.setFinishedFile(position, target);
    m_downloads.setProgress(position, 100);
    m_downloads.setFailure(position, tagProblem);
    m_downloads.setState(position, DownloadState::Finished);
    emit fileFinished(target);
    scheduleContinue();
}

void DownloadQueue::requestFailed(const HttpReply &reply, const HttpError &error, bool carriesClientId)
{
    const bool notConnected = reply.status() == 0
        && (error.kind() == HttpError::Kind::Connection || error.kind() == HttpError::Kind::Tls
            || error.kind() == HttpError::Kind::Timeout);
    m_connectFailures = notConnected ? m_connectFailures + 1 : 0;
    // Only the service's own requests carry the client ID: a refused audio,
    // playlist or segment is the CDN's answer, about nothing in Settings.
    const QString reason = carriesClientId ? ServiceFailureText(error) : QString::fromUtf8(error.what());
    const bool refusedClientId = carriesClientId && IsClientIdRefused(error);
    rowFailed(reason, m_connectFailures >= ConnectFailuresThatStop);
    if (refusedClientId)
        emit clientIdRefused(reason);
}

void DownloadQueue::rowFailed(const QString &reason, bool stopsQueue, bool keepWholeBody)
{
    const int position = activePosition();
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

void DownloadQueue::pauseWaitingRows(const QString &reason)
{
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Waiting)
            resetRow(i, DownloadState::Paused, reason);
    }
}

void DownloadQueue::dropActive(bool keepWorkFile)
{
    if (!m_active)
        return;
    const std::unique_ptr<Transfer> active = std::move(m_active);
    // The replies go first: they write into the file.
    active->streamReply.reset();
    active->playlistReply.reset();
    active->audioReply.reset();
    active->coverReply.reset();
    // A tagged copy being written is not waited for: the worker stops at
    // its next block and its copy goes once it has.
    if (active->tagWriter) {
        active->tagCanceled->store(true);
        QFutureWatcher<QString> *writer = active->tagWriter.release();
        writer->disconnect(this);
        connect(writer, &QFutureWatcherBase::finished, writer, [writer, copy = active->tagCopy] {
            QFile::remove(copy);
            writer->deleteLater();
        });
    }
    // A whole body waits only for its tags and name: the row's next start
    // gives it them.
    const int position = m_downloads.positionOf(active->rowId);
    if (active->tagging && keepWorkFile)
        m_downloads.setBodyWhole(position, true);
    // A paused HLS stream keeps its whole segments only: it goes on at the
    // first one not yet whole.
    if (keepWorkFile && active->hls && active->file.isOpen())
        active->file.resize(active->doneBytes);
    active->file.close();
    // The work file is named once the transfer begins; it may be closed
    // already, when the failure came as it was finished.
    if (keepWorkFile || active->file.fileName().isEmpty())
        return;
    QFile::remove(active->file.fileName());
    m_downloads.setWorkFile(position, {});
}

void DownloadQueue::removeWorkFile(int position)
{
    if (position < 0 || m_downloads.row(position).workFile.isEmpty())
        return;
    QFile::remove(m_downloads.row(position).workFile);
    m_downloads.setWorkFile(position, {});
}

void DownloadQueue::resetRow(int position, DownloadState state, const QString &failure)
{
    m_downloads.setState(position, state);
    m_downloads.setProgress(position, 0);
    m_downloads.setFailure(position, failure);
}

bool DownloadQueue::endIfActive(quint64 rowId, bool keepWorkFile)
{
    if (rowId == 0 || rowId != activeRow())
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
    resetRow(position, DownloadState::Paused);
    endIfActive(rowId, /*keepWorkFile=*/true);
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

DownloadQueue::Progress DownloadQueue::progress() const
{
    Progress progress;
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        const DownloadRow &row = m_downloads.row(i);
        if (row.state == DownloadState::Canceled || row.state == DownloadState::Error)
            continue;
        ++progress.queued;
        if (row.state == DownloadState::Finished)
            ++progress.done;
        else if (row.size > 0)
            progress.remainingBytes += row.size - row.size * row.progress / 100;
    }
    return progress;
}

void DownloadQueue::cancel(quint64 rowId)
{
    const int position = m_downloads.positionOf(rowId);
    if (position < 0)
        return;
    m_downloads.setState(position, DownloadState::Canceled);
    // The row being fetched shows how far its transfer had come.
    if (endIfActive(rowId, /*keepWorkFile=*/false))
        return;
    m_downloads.setProgress(position, 0);
    removeWorkFile(position);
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
    const QString folder = hasFile ? DownloadFolderOf(row.finishedFile, row.fileName)
                                   : (m_host.downloadFolder ? m_host.downloadFolder() : QString());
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
        const DownloadRow &row = m_downloads.row(i);
        if (row.state != DownloadState::Finished && !(row.state == DownloadState::Error && row.bodyWhole))
            removeWorkFile(i);
    }
    m_passRunning = false;
    m_downloadsActive = false;
    m_stopRequested = false;
}
