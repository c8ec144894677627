#include "downloads/TransferJob.h"

#include "downloads/AudioCheck.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "format/ByteStringFormat.h"
#include "media/TagRoom.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/ServiceFailure.h"
#include "service/StreamLocator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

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

bool isNotConnected(const HttpError &error, int status)
{
    return status == 0
        && (error.kind() == HttpError::Kind::Connection || error.kind() == HttpError::Kind::Tls
            || error.kind() == HttpError::Kind::Timeout);
}

} // namespace

TransferJob::TransferJob(Context context, quint64 rowId, QString folder, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_rowId(rowId)
    , m_folder(std::move(folder))
    , m_kind(m_context.downloads.find(rowId)->streamKind)
    , m_rate(m_context.tickCount)
    , m_fetcher(m_context.channel, m_context.retryPauses)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &TransferJob::locate);
    connect(&m_fetcher, &SegmentFetcher::progressed, this, &TransferJob::progressed);
    connect(&m_fetcher, &SegmentFetcher::sizeKnown, this, [this](int index, qint64 size) {
        m_segmentSizes.insert(index, size);
        updateEstimate();
    });
    connect(&m_fetcher, &SegmentFetcher::segmentArrived, this, &TransferJob::segmentArrived);
    connect(&m_fetcher, &SegmentFetcher::expired, this, &TransferJob::segmentExpired);
    connect(&m_fetcher, &SegmentFetcher::failed, this,
            [this](int, const HttpError &error, int status) { segmentFailed(error, status); });
    connect(&m_fetcher, &SegmentFetcher::retrying, this,
            [this](int, const QString &reason, std::chrono::milliseconds pause) {
                const auto seconds = static_cast<int>((pause.count() + 999) / 1000);
                m_context.downloads.setFailure(position(), tr("Trying again in %1 s: %2").arg(seconds).arg(reason));
            });
}

TransferJob::~TransferJob()
{
    // The reply writes into the file.
    m_reply.reset();
}

int TransferJob::position() const
{
    return m_context.downloads.positionOf(m_rowId);
}

// Twice the track's length at the highest rate any of its streams has, and
// never less than a body of a few minutes can need: a body past it runs on
// without end.
qint64 TransferJob::largestBody() const
{
    constexpr qint64 Least = 20 * 1024 * 1024;
    // A row of an older list knows no length: only a stream without end is
    // stopped then.
    constexpr qint64 WithoutLength = 4LL * 1024 * 1024 * 1024;
    const qint64 durationMs = m_context.downloads.row(position()).durationMs;
    if (durationMs <= 0)
        return WithoutLength;
    return std::max(Least, 2 * durationMs * 320 / 8);
}

void TransferJob::start()
{
    locate();
}

// Asked right before each transfer, and again when an HLS segment's signed
// address has expired: a stream address is good for minutes only.
void TransferJob::locate()
{
    StreamLocator &locator = m_context.locator;
    locator.disconnect(this);
    connect(&locator, &StreamLocator::located, this, &TransferJob::located);
    connect(&locator, &StreamLocator::failed, this, &TransferJob::locateFailed);
    locator.locate(m_context.downloads.row(position()).transcodingAddress, m_kind);
}

void TransferJob::located(const StreamLocation &location)
{
    m_context.locator.disconnect(this);
    if (IsHls(m_kind)) {
        emit reached();
        m_streamAddress = location.streamAddress;
        // An AAC stream is fragmented MP4: its initialisation comes first
        // in the work file, as one more segment of no length of time.
        const bool fragmented = CodecOf(m_kind) == AudioCodec::Aac;
        if (fragmented != !location.initAddress.isEmpty()) {
            fail({.reason = fragmented ? tr("The AAC stream names no initialisation segment.")
                                       : tr("The HLS stream is not one of MP3 segments.")});
            return;
        }
        QList<HlsSegment> segments = location.segments;
        if (fragmented)
            segments.prepend({.address = location.initAddress, .durationMs = 0, .length = -1});
        startSegments(std::move(segments));
    } else {
        startTransfer(location.streamAddress);
    }
}

void TransferJob::locateFailed(const StreamLocatorFailure &failure)
{
    m_context.locator.disconnect(this);
    switch (failure.kind) {
    case StreamLocatorFailure::Kind::NotFound:
        // The service answered: it is the track, not the network.
        emit reached();
        fail({.reason = tr("not downloadable: protected or removed")});
        return;
    case StreamLocatorFailure::Kind::Unreadable: fail({.reason = failure.detail}); return;
    case StreamLocatorFailure::Kind::Request: break;
    }
    if (!failure.error) {
        fail({.reason = failure.detail});
        return;
    }
    const HttpError &error = *failure.error;
    const bool notConnected = isNotConnected(error, failure.status);
    if (!notConnected)
        emit reached();
    // Only the service's own requests carry the client ID: a refused
    // playlist is the CDN's answer, about nothing in Settings.
    fail({.reason = failure.serviceRequest ? ServiceFailureText(error) : QString::fromUtf8(error.what()),
          .notConnected = notConnected,
          .clientIdRefused = failure.serviceRequest && IsClientIdRefused(error)});
}

// Opens the row's work file: the one a paused transfer left, to go on with,
// or a new one. False when the row failed.
bool TransferJob::openWorkFile(bool resumable, qint64 *resumeFrom)
{
    const int at = position();
    DownloadListModel &downloads = m_context.downloads;
    const DownloadRow &row = downloads.row(at);
    QString workPath;
    *resumeFrom = 0;
    if (!row.workFile.isEmpty() && QFileInfo(row.workFile).isFile()) {
        // A paused transfer goes on where it stopped, in the folder that
        // holds its bytes.
        workPath = row.workFile;
        m_reserved = WorkFileTagRoom(workPath);
        if (resumable)
            *resumeFrom = std::max<qint64>(QFileInfo(workPath).size() - m_reserved, 0);
        m_folder = DownloadFolderOf(workPath, row.fileName);
    } else {
        // Another's work file under the row's name is not ours to overwrite.
        if (QFileInfo::exists(m_folder + row.fileName + WorkFileSuffix))
            downloads.setFileName(at, NextFreeFileName(downloads, row.fileName, m_folder, -1, row.fileFormat));
        workPath = m_folder + downloads.row(at).fileName + WorkFileSuffix;
    }

    downloads.setFailure(at, {});
    downloads.setState(at, DownloadState::Downloading);
    emit began();
    m_file.setFileName(workPath);
    QString problem;
    // A name from a template may lie in sub-folders, made only once a
    // transfer needs them.
    if (const QString subFolder = QFileInfo(workPath).absolutePath(); !QDir().mkpath(subFolder)) {
        fail({.reason = tr("The folder %1 could not be created.").arg(nativePath(subFolder)), .stopsQueue = true});
        return false;
    }
    if (!OpenWorkFile(m_file, *resumeFrom > 0, &problem)) {
        fail({.reason = tr("The file %1 could not be created: %2").arg(nativePath(workPath), problem),
              .stopsQueue = true});
        return false;
    }
    // A new MP3 work file keeps room for its tags first, so that they are
    // written into it later rather than into a copy of the whole file.
    if (*resumeFrom == 0) {
        m_reserved = 0;
        if (m_context.reserveTagRoom && CodecOf(m_kind) == AudioCodec::Mp3) {
            const QByteArray room = Id3PaddingTag();
            if (m_file.write(room) != room.size()) {
                writeFailed();
                return false;
            }
            m_reserved = room.size();
        }
    }
    m_startOffset = *resumeFrom;
    m_expected = 0;
    m_rate.begin(m_startOffset);
    return true;
}

void TransferJob::startTransfer(const QString &streamAddress)
{
    qint64 resumeFrom = 0;
    if (!openWorkFile(/*resumable=*/true, &resumeFrom))
        return;
    const DownloadRow &row = m_context.downloads.row(position());
    // A validator belongs to the bytes already in the work file.
    const QByteArray validator = resumeFrom > 0 ? row.validator : QByteArray();
    m_context.downloads.setWorkFile(position(), m_file.fileName());
    m_resumeFrom = resumeFrom;
    m_pageType.clear();
    m_streamAddress = streamAddress;
    m_reply = m_context.channel.get(streamAddress, m_file, resumeFrom, validator);
    connect(m_reply.get(), &HttpReply::workBegin, this, &TransferJob::transferBegan);
    connect(m_reply.get(), &HttpReply::work, this, &TransferJob::transferProgressed);
    connect(m_reply.get(), &HttpReply::finished, this, &TransferJob::transferFinished);
}

void TransferJob::startSegments(QList<HlsSegment> segments)
{
    if (m_file.isOpen()) {
        // Read again for fresh segment addresses: the transfer goes on at
        // the segment it had come to.
        if (segments.size() != m_segments.size()) {
            fail({.reason = tr("The HLS stream changed while it was fetched.")});
            return;
        }
        m_segments = std::move(segments);
        const int from = m_resumeAt == std::numeric_limits<int>::max() ? m_segment : std::max(m_resumeAt, m_segment);
        m_resumeAt = std::numeric_limits<int>::max();
        m_fetcher.renew(m_segments, from);
        return;
    }
    const int at = position();
    const int segmentsDone = m_context.downloads.row(at).segmentsDone;
    const qint64 segmentBytes = m_context.downloads.row(at).segmentBytes;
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
        const bool cut = resumeFrom > segmentBytes && m_file.resize(m_reserved + segmentBytes);
        if (!cut && !m_file.resize(m_reserved)) {
            writeFailed();
            return;
        }
        resumeFrom = cut ? segmentBytes : 0;
        m_startOffset = resumeFrom;
    }
    m_segments = std::move(segments);
    m_segment = resumeFrom > 0 ? segmentsDone : 0;
    m_doneBytes = resumeFrom;
    m_doneDurationMs = 0;
    for (int i = 0; i < m_segment; ++i)
        m_doneDurationMs += m_segments[i].durationMs;
    m_context.downloads.setWorkFile(at, m_file.fileName(), m_segment, m_doneBytes);
    m_segmentSizes.clear();
    updateEstimate();
    m_fetcher.start(m_segments, m_segment);
}

// The stream's size: what the segments name, else what is whole so far and,
// for the rest, their durations at the rate the whole ones came at (128
// kbit/s before any is whole).
void TransferJob::updateEstimate()
{
    const double bytesPerMs = m_doneDurationMs > 0 && m_doneBytes > 0
        ? static_cast<double>(m_doneBytes) / static_cast<double>(m_doneDurationMs)
        : static_cast<double>(EstimatedBytesPerSecond) / 1000.0;
    qint64 total = m_doneBytes;
    for (int i = m_segment; i < m_segments.size(); ++i) {
        if (const auto known = m_segmentSizes.constFind(i); known != m_segmentSizes.cend())
            total += *known;
        else if (m_segments[i].length >= 0)
            total += m_segments[i].length;
        else
            total += std::llround(static_cast<double>(m_segments[i].durationMs) * bytesPerMs);
    }
    m_expected = std::max<qint64>(total, 1);
    m_context.downloads.setSize(position(), m_expected);
}

// The next segment in order: it is checked, then appended to the work file,
// and counts as whole once its bytes have reached the system, so that a
// crash finds at least them there.
void TransferJob::segmentArrived(int index, const QByteArray &body, const QString &address)
{
    if (const BodyContent content =
            SegmentContent(QByteArrayView(body).first(std::min(body.size(), AudioCheckBytes)), CodecOf(m_kind));
        content != BodyContent::Audio) {
        m_fetcher.stop();
        m_streamAddress = address;
        if (content == BodyContent::Empty)
            incomplete(tr("A segment of the HLS stream was empty."));
        else
            fail({.reason = notAudioReason(content)});
        return;
    }
    if (m_file.write(body) != body.size() || !m_file.flush()) {
        m_fetcher.stop();
        writeFailed();
        return;
    }
    m_doneBytes += body.size();
    m_doneDurationMs += m_segments[index].durationMs;
    m_segment = index + 1;
    m_segmentSizes.remove(index);
    m_context.downloads.setWorkFile(position(), m_file.fileName(), m_segment, m_doneBytes);
    if (m_segment == m_segments.size()) {
        m_fetcher.stop();
        complete();
        return;
    }
    progressed();
}

// Signed segment addresses expire like the stream address: a new one signs
// the segments anew. A second refusal of the same segment fails the row.
void TransferJob::segmentExpired(int index, const HttpError &error)
{
    if (m_renewed.contains(index)) {
        m_fetcher.stop();
        fail({.reason = QString::fromUtf8(error.what())});
        return;
    }
    m_renewed.insert(index);
    // The segments before it go on with the addresses they have.
    m_resumeAt = std::min(m_resumeAt, index);
    m_fetcher.holdFrom(index);
    locate();
}

void TransferJob::segmentFailed(const HttpError &error, int status)
{
    m_fetcher.stop();
    const bool notConnected = isNotConnected(error, status);
    if (!notConnected)
        emit reached();
    fail({.reason = QString::fromUtf8(error.what()), .notConnected = notConnected});
}

QByteArray TransferJob::segmentHead(qint64 offset) const
{
    QFile written(m_file.fileName());
    if (!written.open(QIODevice::ReadOnly) || !written.seek(offset))
        return {};
    return written.read(AudioCheckBytes);
}

void TransferJob::transferBegan(qint64 totalSize)
{
    emit reached();
    const int at = position();
    HttpReply &reply = *m_reply;
    if (isPageType(reply.contentType())) {
        // An error page is small; its words are read once it is whole.
        m_pageType = reply.contentType();
        if (totalSize - reply.startOffset() > PageBytesRead) {
            reply.abort();
            failSoon({.reason = tr("%1 sent a page (%2) instead of audio.")
                                    .arg(QUrl(reply.address()).host(), QString::fromUtf8(m_pageType))});
        }
        return;
    }
    const DownloadRow &row = m_context.downloads.row(at);
    if (reply.startOffset() > 0) {
        if (row.announcedSize > 0 && reply.rangeTotal() >= 0 && reply.rangeTotal() != row.announcedSize) {
            reply.abort();
            QMetaObject::invokeMethod(
                this,
                [this, address = reply.address()] {
                    if (!m_stopped)
                        startOver(address);
                },
                Qt::QueuedConnection);
            return;
        }
    } else {
        m_context.downloads.setResumeCheck(at, reply.etag().isEmpty() ? reply.lastModified() : reply.etag(),
                                           totalSize > 0 ? totalSize : -1);
    }
    if (totalSize > 0) {
        const qint64 free =
            m_context.freeSpace ? m_context.freeSpace(m_folder) : QStorageInfo(m_folder).bytesAvailable();
        const qint64 needed = totalSize - reply.startOffset();
        if (free >= 0 && free < needed) {
            reply.abort();
            failSoon({.reason = tr("The disk of %1 has %2 free, and the file needs %3.")
                                    .arg(nativePath(m_folder), FormatByteString(static_cast<quint64>(free), bsfDefault),
                                         FormatByteString(static_cast<quint64>(needed), bsfDefault)),
                      .stopsQueue = true});
            return;
        }
    }
    m_startOffset = reply.startOffset();
    m_expected = totalSize;
    if (totalSize > 0)
        m_context.downloads.setSize(at, totalSize);
    m_rate.begin(m_startOffset);
}

void TransferJob::transferProgressed(qint64 received)
{
    if (received > largestBody()) {
        m_reply->abort();
        failSoon({.reason = tr("The stream goes on past what the track can be (%1); it was stopped.")
                                .arg(FormatByteString(static_cast<quint64>(largestBody()), bsfDefault))});
        return;
    }
    showProgress(received);
}

void TransferJob::progressed()
{
    const qint64 bytesSoFar = m_doneBytes + m_fetcher.bytesInFlight();
    if (bytesSoFar > largestBody()) {
        // Not from inside the replies' own handlers.
        failSoon({.reason = tr("The stream goes on past what the track can be (%1); it was stopped.")
                                .arg(FormatByteString(static_cast<quint64>(largestBody()), bsfDefault))});
        return;
    }
    showProgress(bytesSoFar);
}

void TransferJob::showProgress(qint64 bytesSoFar)
{
    const int at = position();
    const TransferRate::Reading reading = m_rate.progressed(bytesSoFar, m_expected);
    // An HLS stream is whole only once its last segment is: its size may be
    // an estimate.
    if (m_expected > 0)
        m_context.downloads.setProgress(
            at, static_cast<int>(std::min<qint64>(bytesSoFar * 100 / m_expected, IsHls(m_kind) ? 99 : 100)));
    else
        m_context.downloads.setSize(at, bytesSoFar);
    if (reading.bytesPerSecond)
        emit rateChanged(*reading.bytesPerSecond, reading.remainingSeconds.value_or(-1));
}

void TransferJob::transferFinished()
{
    const HttpReply &reply = *m_reply;
    if (!reply.error()) {
        if (!m_pageType.isEmpty()) {
            m_file.close();
            fail({.reason = notAudioReason(reply)});
            return;
        }
        checkWhole();
        return;
    }
    const HttpError &error = *reply.error();
    if (error.kind() == HttpError::Kind::Destination) {
        writeFailed();
        return;
    }
    if (error.kind() == HttpError::Kind::Status && error.status() == 416 && m_resumeFrom > 0) {
        // Nothing is left past the end: a work file that holds the whole
        // announced body is complete.
        const qint64 announced = m_context.downloads.row(position()).announcedSize;
        if (announced > 0 && m_resumeFrom == announced) {
            m_reply.reset();
            m_startOffset = m_resumeFrom;
            complete();
            return;
        }
        startOver(reply.address());
        return;
    }
    if (retryLater(error))
        return;
    requestFailed(reply, error);
}

// A body counts as whole when it reached the length it announced or, without
// one, when nothing lies past its end; whatever ends short is a break like
// any other, tried again from where it ended.
void TransferJob::checkWhole()
{
    m_reply.reset();
    // QFile holds back the last pieces of the body.
    if (!m_file.flush()) {
        writeFailed();
        return;
    }
    const qint64 size = m_file.size() - m_reserved;
    if (size == 0) {
        incomplete(tr("The server sent an empty body."));
        return;
    }
    if (m_expected > 0) {
        if (size == m_expected)
            complete();
        else
            incomplete(tr("The body ended after %L1 of %L2 bytes.").arg(size).arg(m_expected));
        return;
    }
    probeEnd(size);
}

// A body without a length ends where the connection closed, which may be
// early: a range at its end is asked for, which a whole body answers 416.
void TransferJob::probeEnd(qint64 size)
{
    m_probeSink.close();
    m_probeSink.setData({});
    m_probeSink.open(QIODevice::WriteOnly);
    m_probe = m_context.channel.get(m_streamAddress, m_probeSink, size);
    HttpReply *probe = m_probe.get();
    connect(probe, &HttpReply::workBegin, this, [this, probe, size] {
        // A body behind the end, or the whole body again: either way there is
        // nothing to read here.
        const bool more = probe->startOffset() > 0;
        probe->abort();
        QMetaObject::invokeMethod(
            this,
            [this, more, size] {
                if (m_stopped)
                    return;
                m_probe.reset();
                if (more)
                    incomplete(tr("The body ended early, after %L1 bytes.").arg(size));
                else
                    judgeByDuration(size);
            },
            Qt::QueuedConnection);
    });
    connect(probe, &HttpReply::finished, this, [this, size] {
        const std::unique_ptr<HttpReply> answered = std::move(m_probe);
        const std::optional<HttpError> &error = answered->error();
        if (error && error->kind() == HttpError::Kind::Status && error->status() == 416)
            complete();
        else
            judgeByDuration(size);
    });
}

// A server that cannot say where its body ends leaves the track's length to
// judge by: a body well short of it was cut off.
void TransferJob::judgeByDuration(qint64 size)
{
    const qint64 durationMs = m_context.downloads.row(position()).durationMs;
    if (durationMs <= 0) {
        complete();
        return;
    }
    const qint64 expected = durationMs * BitRateKbps(m_kind) / 8;
    // The service's MP3 is of a constant rate; a tag or two only add to it.
    if (size >= expected - expected / 10) {
        complete();
        return;
    }
    incomplete(tr("The body ended after %L1 bytes, where the track's length needs about %L2.").arg(size).arg(expected));
}

void TransferJob::incomplete(const QString &reason)
{
    if (!retryAfter(reason))
        fail({.reason = reason});
}

void TransferJob::complete()
{
    m_reply.reset();
    // QFile holds back the last pieces of the body; a disk that refuses them
    // leaves a short file, which must not count as finished.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        writeFailed();
        return;
    }
    QFile written(m_file.fileName());
    QByteArray head;
    if (written.open(QIODevice::ReadOnly) && written.seek(m_reserved))
        head = written.read(AudioCheckBytes);
    if (const BodyContent content = WholeBodyContent(head, CodecOf(m_kind)); content != BodyContent::Audio) {
        fail({.reason = notAudioReason(content)});
        return;
    }
    emit finished();
}

QString TransferJob::notAudioReason(BodyContent content) const
{
    const QString host = QUrl(m_streamAddress).host();
    switch (content) {
    case BodyContent::Audio: break;
    case BodyContent::Empty: return tr("%1 sent an empty body instead of audio.").arg(host);
    case BodyContent::Playlist: return tr("%1 sent an HLS playlist instead of audio.").arg(host);
    case BodyContent::Page: return tr("%1 sent a page instead of audio.").arg(host);
    case BodyContent::Json: return tr("%1 sent JSON instead of audio.").arg(host);
    case BodyContent::Compressed: return tr("%1 sent compressed data instead of audio.").arg(host);
    case BodyContent::NotAudio: break;
    }
    return CodecOf(m_kind) == AudioCodec::Aac ? tr("%1 sent something that is no AAC audio.").arg(host)
                                              : tr("%1 sent something that is no MP3 audio.").arg(host);
}

bool TransferJob::retryLater(const HttpError &error)
{
    if (!IsTransientTransferFailure(error, m_reply ? m_reply->status() : 0))
        return false;
    // The error may be the reply's own, which goes next.
    return retryAfter(QString::fromUtf8(error.what()));
}

bool TransferJob::retryAfter(const QString &reason)
{
    if (m_retries >= static_cast<int>(m_context.retryPauses.size()))
        return false;
    const std::chrono::milliseconds pause = m_context.retryPauses[static_cast<std::size_t>(m_retries++)];
    m_reply.reset();
    m_probe.reset();
    m_fetcher.stop();
    m_resumeAt = std::numeric_limits<int>::max();
    if (IsHls(m_kind)) {
        // The segment goes again from its start, on freshly signed addresses.
        m_file.resize(m_reserved + m_doneBytes);
    } else {
        // The bytes so far stay; the next try asks for the rest.
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) {
            writeFailed();
            return true;
        }
    }
    const auto seconds = static_cast<int>((pause.count() + 999) / 1000);
    m_context.downloads.setFailure(position(), tr("Trying again in %1 s: %2").arg(seconds).arg(reason));
    m_retryTimer.start(pause);
    return true;
}

// The body changed since the work file's bytes came, or the server refused
// the range: the work file is emptied and the whole body asked for.
void TransferJob::startOver(const QString &streamAddress)
{
    // Callers hand a copy of the address (HttpReply::address gives one):
    // the reply goes next.
    m_reply.reset();
    m_file.close();
    if (m_startedOver) {
        fail({.reason = tr("The file changed on the server each time it was asked for.")});
        return;
    }
    m_startedOver = true;
    QFile::remove(m_file.fileName());
    m_context.downloads.setWorkFile(position(), {});
    m_context.downloads.setProgress(position(), 0);
    startTransfer(streamAddress);
}

void TransferJob::requestFailed(const HttpReply &reply, const HttpError &error)
{
    const bool notConnected = isNotConnected(error, reply.status());
    if (!notConnected)
        emit reached();
    // The audio's host refused: its answer is about nothing in Settings.
    fail({.reason = QString::fromUtf8(error.what()), .notConnected = notConnected});
}

void TransferJob::writeFailed()
{
    fail({.reason =
              tr("The file %1 could not be written: %2").arg(nativePath(m_file.fileName()), WriteProblem(m_file, 1)),
          .stopsQueue = true});
}

// The words of a page that came instead of audio, read from the work file.
QString TransferJob::notAudioReason(const HttpReply &reply)
{
    QFile page(m_file.fileName());
    QByteArray body;
    if (page.open(QIODevice::ReadOnly) && page.seek(m_reserved + reply.startOffset()))
        body = page.read(PageBytesRead);
    const QString words = pageWords(body, m_pageType);
    const QString host = QUrl(reply.address()).host();
    return words.isEmpty()
        ? tr("%1 sent a page (%2) instead of audio.").arg(host, QString::fromUtf8(m_pageType))
        : tr("%1 sent a page (%2) instead of audio: %3").arg(host, QString::fromUtf8(m_pageType), words);
}

void TransferJob::fail(const TransferFailure &failure)
{
    emit failed(failure);
}

void TransferJob::failSoon(const TransferFailure &failure)
{
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            if (!m_stopped)
                fail(failure);
        },
        Qt::QueuedConnection);
}

void TransferJob::stop(bool keepWorkFile)
{
    m_stopped = true;
    m_retryTimer.stop();
    m_probe.reset();
    m_fetcher.stop();
    m_context.locator.disconnect(this);
    m_context.locator.abandon();
    // The reply goes first: it writes into the file.
    m_reply.reset();
    // A paused HLS stream keeps its whole segments only: it goes on at the
    // first one not yet whole.
    if (keepWorkFile && IsHls(m_kind) && m_file.isOpen())
        m_file.resize(m_reserved + m_doneBytes);
    m_file.close();
    // The work file is named once the transfer begins.
    if (keepWorkFile || m_file.fileName().isEmpty())
        return;
    QFile::remove(m_file.fileName());
    m_context.downloads.setWorkFile(position(), {});
}
