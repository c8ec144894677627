#include "downloads/DownloadEngine.h"

#include "downloads/DownloadListModel.h"
#include "format/ByteStringFormat.h"
#include "service/HttpChannel.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 RemainingTimeInterval = 500;

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

QString withTrailingDelimiter(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
}

} // namespace

DownloadEngine::DownloadEngine(DownloadListModel &downloads, HttpChannel &httpDownload, Flags flags, Host host)
    : m_downloads(downloads)
    , m_http(httpDownload)
    , m_flags(flags)
    , m_host(std::move(host))
{
    m_connections << QObject::connect(&m_http, &HttpChannel::workBegin, &m_http,
                                      [this](qint64 size) { httpDownloadWorkBegin(size); });
    m_connections << QObject::connect(&m_http, &HttpChannel::work, &m_http,
                                      [this](qint64 bytes) { httpDownloadWork(bytes); });
    m_connections << QObject::connect(&m_http, &HttpChannel::disconnected, &m_http,
                                      [this] { httpDownloadDisconnected(); });
}

DownloadEngine::~DownloadEngine()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

void DownloadEngine::pump()
{
    if (m_host.pump)
        m_host.pump();
}

quint32 DownloadEngine::tickCount() const
{
    return m_host.tickCount ? m_host.tickCount() : 0;
}

bool DownloadEngine::NoDownloadWaiting() const
{
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.stateCode(i) == static_cast<int>(DownloadState::Waiting))
            return false;
    }
    return true;
}

int DownloadEngine::CountFinished() const
{
    int finished = 0;
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.stateCode(i) == static_cast<int>(DownloadState::Finished))
            ++finished;
    }
    return finished;
}

void DownloadEngine::DownloadTimerTimer()
{
    // Ticks keep coming while a pass pumps the event loop; a pass is never
    // nested in another.
    if (m_flags.downloadsActive || m_passRunning)
        return;
    m_passRunning = true;

    std::exception_ptr rowFailure;
    int position = 0;
    for (;;) {
        pump();
        if (position >= m_downloads.rowCount())
            break;
        if (m_downloads.stateCode(position) == static_cast<int>(DownloadState::Waiting)) {
            try {
                takeRow(m_downloads.rowId(position));
            } catch (const std::exception &) {
                // A failure of one row most often means the service or the
                // folder fails the next rows too: end the pass and tell the
                // user once instead of once per row.
                rowFailure = std::current_exception();
                break;
            }
        }
        const int count = m_downloads.rowCount();
        position = position < count - 1 ? position + 1 : 0;
        if (NoDownloadWaiting())
            break;
        if (m_flags.stopAllDownloads)
            break;
    }

    m_flags.downloadsActive = false;
    // The stop request has been honoured; a later pass runs the queue in full.
    m_flags.stopAllDownloads = false;
    if (m_host.showFinishedCount)
        m_host.showFinishedCount(QString::number(CountFinished()));
    if (m_host.passEnded)
        m_host.passEnded();
    if (m_host.showSpeed)
        m_host.showSpeed({});
    if (m_host.showRemainingTime)
        m_host.showRemainingTime({});
    m_passRunning = false;

    // Reported after the pass has ended, so that the report's own event loop
    // finds the queue idle and its timer off.
    if (rowFailure) {
        try {
            std::rethrow_exception(rowFailure);
        } catch (const std::exception &error) {
            if (m_host.reportFailure)
                m_host.reportFailure(error);
        }
    }
}

void DownloadEngine::takeRow(quint64 rowId)
{
    bool started = false;
    QString path;
    bool completed = false;
    try {
        const QString transcodingAddress = m_downloads.row(m_downloads.positionOf(rowId)).transcodingAddress;
        const QString streamAddress = m_host.streamAddress ? m_host.streamAddress(transcodingAddress) : QString();
        int position = m_downloads.positionOf(rowId);
        if (position < 0)
            return;
        const QString fileName = m_downloads.row(position).fileName;
        if (streamAddress.isEmpty())
            throw failure(u"The service gave no stream address for %1."_s.arg(fileName));
        const QString folder = m_host.downloadFolder ? m_host.downloadFolder() : QString();
        if (folder.isEmpty())
            throw failure(u"No download folder is set for %1."_s.arg(fileName));
        path = withTrailingDelimiter(folder) + fileName;

        m_downloads.setState(position, DownloadState::Downloading);
        started = true;
        completed = StartDownload(streamAddress, path, position);
    } catch (...) {
        markFailed(rowId, started ? DownloadState::Downloading : DownloadState::Waiting);
        throw;
    }

    const int position = m_downloads.positionOf(rowId);
    if (!completed || position < 0 || m_downloads.stateCode(position) != static_cast<int>(DownloadState::Downloading))
        return;
    // A body that ended without a size announced is complete too.
    m_downloads.setProgress(position, u"100"_s);
    m_downloads.setState(position, DownloadState::Finished);
    if (m_host.fileFinished)
        m_host.fileFinished(path);
}

bool DownloadEngine::StartDownload(const QString &streamAddress, const QString &path, int position)
{
    m_flags.downloadsActive = true;
    m_flags.activeDownload = position;
    m_activeId = m_downloads.rowId(position);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw failure(u"The file %1 could not be created: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));

    m_transferRunning = true;
    m_disconnectRequested = false;
    m_downloadMax = 0;
    m_speedBytesPerSecond = 0;
    m_startTime = m_startTime2 = tickCount();
    struct TransferEnd
    {
        DownloadEngine *engine;
        ~TransferEnd()
        {
            engine->m_transferRunning = false;
            // A cancel request never outlives the transfer it was raised for.
            engine->m_flags.cancelDownload = false;
            engine->m_cancelFor = 0;
        }
    } transferEnd{this};

    m_http.Get(streamAddress, file);
    // QFile holds back the last pieces of the body; a disk that refuses them
    // leaves a short file, which must not count as finished.
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw failure(u"The file %1 could not be written: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    return !m_disconnectRequested;
}

void DownloadEngine::markFailed(quint64 rowId, DownloadState expected)
{
    // A row that a command has changed in the meantime keeps what the user
    // made of it.
    const int position = m_downloads.positionOf(rowId);
    if (position >= 0 && m_downloads.stateCode(position) == static_cast<int>(expected))
        m_downloads.setState(position, DownloadState::Error);
}

void DownloadEngine::endTransfer()
{
    m_disconnectRequested = true;
    m_http.Disconnect();
}

void DownloadEngine::SetDownloadProgress(int value)
{
    const int position = m_downloads.positionOf(m_activeId);
    if (position >= 0)
        m_downloads.setProgress(position, QString::number(value));
}

void DownloadEngine::requestCancel(quint64 rowId)
{
    if (!isTransferring(rowId))
        return;
    m_flags.cancelDownload = true;
    m_cancelFor = rowId;
}

bool DownloadEngine::isTransferring(quint64 rowId) const
{
    return m_transferRunning && !m_disconnectRequested && rowId == m_activeId;
}

void DownloadEngine::httpDownloadWorkBegin(qint64 announcedSize)
{
    if (!m_transferRunning)
        return;
    m_downloadMax = announcedSize;
    const int position = m_downloads.positionOf(m_activeId);
    if (position >= 0 && announcedSize > 0)
        m_downloads.setSize(position, FormatByteString(static_cast<quint64>(announcedSize), bsfDefault));
    m_startTime = m_startTime2 = tickCount();
}

void DownloadEngine::httpDownloadWork(qint64 bytesSoFar)
{
    if (!m_transferRunning || m_disconnectRequested)
        return;
    const int position = m_downloads.positionOf(m_activeId);
    if (position < 0) {
        // The row was deleted or the list cleared: nobody waits for the file.
        endTransfer();
        return;
    }
    m_flags.activeDownload = position;

    const int percent = m_downloadMax > 0
        ? static_cast<int>(std::min<qint64>(bytesSoFar * 100 / m_downloadMax, 100))
        : 0;
    const int state = m_downloads.stateCode(position);
    if (m_flags.cancelDownload && m_cancelFor == m_activeId) {
        m_flags.cancelDownload = false;
        // A cancelled row shows how much of it the partial file holds; a
        // paused or restarted one starts again from nothing.
        if (state == static_cast<int>(DownloadState::Canceled) && m_downloadMax > 0)
            SetDownloadProgress(percent);
        endTransfer();
        return;
    }

    const quint32 now = tickCount();
    const quint32 elapsed = now - m_startTime;
    if (elapsed > 0)
        m_speedBytesPerSecond = static_cast<qint64>(static_cast<double>(bytesSoFar) / (elapsed / 1000.0));
    if (state == static_cast<int>(DownloadState::Downloading)) {
        if (m_downloadMax > 0)
            SetDownloadProgress(percent);
        else
            m_downloads.setSize(position, FormatByteString(static_cast<quint64>(bytesSoFar), bsfDefault));
    }
    if (elapsed > 0 && m_host.showSpeed)
        m_host.showSpeed(FormatBitsString(static_cast<quint64>(m_speedBytesPerSecond), true, bsfDefault));

    if (static_cast<quint32>(now - m_startTime2) > RemainingTimeInterval) {
        if (m_downloadMax > 0 && m_speedBytesPerSecond > 0 && m_host.showRemainingTime) {
            // Halves go to the even neighbour under the default rounding mode.
            const auto remaining = static_cast<qint64>(std::nearbyint(
                static_cast<double>(m_downloadMax - bytesSoFar) / static_cast<double>(m_speedBytesPerSecond)));
            m_host.showRemainingTime(FormatDurationString(remaining) + u" Remaining"_s);
        }
        m_startTime2 = now;
        pump();
    }
}

void DownloadEngine::httpDownloadDisconnected()
{
    // Our own Disconnect ends a transfer that a command no longer wants; the
    // row keeps what that command made of it. Any other closing broke the
    // body off, and the channel's Get throws next with the reason.
    if (!m_transferRunning || m_disconnectRequested)
        return;
    markFailed(m_activeId, DownloadState::Downloading);
}
