#pragma once

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "downloads/AudioCheck.h"
#include "downloads/SegmentFetcher.h"
#include "downloads/TransferRate.h"
#include "service/HlsPlaylist.h"
#include "service/StreamKind.h"

class DownloadListModel;
class HttpChannel;
class HttpError;
class HttpReply;
class StreamLocator;
struct StreamLocation;
struct StreamLocatorFailure;

// Why a row's transfer failed, and what that says about the rows after it.
struct TransferFailure
{
    QString reason;
    // The folder or the disk failed: every row would fail alike.
    bool stopsQueue = false;
    // No connection came about (to the service or to the audio's host).
    bool notConnected = false;
    // The service refused the client ID, after reading a current one too.
    bool clientIdRefused = false;
};

// One row's body, or its HLS segments one after another, into its work file
// (its file name and ".part"), from a fresh stream address each time it
// starts. A break, a silence or a 5xx is tried again after a pause, from
// where it broke; a resume asks for the same body (If-Range), and a body
// that changed meanwhile starts over. A paused row's work file is taken up
// where it stopped, in the folder that holds it. An answer that is a page
// rather than audio fails the row with the page's words.
//
// The job writes the row's size, progress and files as it goes; what the
// row becomes in the end is the queue's to say.
class TransferJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferJob)

public:
    struct Context
    {
        DownloadListModel &downloads;
        // Audio, playlists and segments.
        HttpChannel &channel;
        // Asked for a location before the first request and after a break
        // or an expired signature.
        StreamLocator &locator;
        std::function<quint32()> tickCount;
        std::vector<std::chrono::milliseconds> retryPauses;
        // The bytes free on the disk of a folder, -1 when unknown.
        std::function<qint64(const QString &folder)> freeSpace;
        // A new MP3 work file begins with room for its tags.
        bool reserveTagRoom = true;
    };

    // folder: the download folder, with a trailing delimiter.
    TransferJob(Context context, quint64 rowId, QString folder, QObject *parent = nullptr);
    ~TransferJob() override;

    void start();
    // The transfer ends now. A kept work file holds what it had; an HLS
    // stream's keeps its whole segments only, so that it goes on at the
    // first one that is not. Otherwise the work file goes.
    void stop(bool keepWorkFile);

    quint64 rowId() const { return m_rowId; }
    // The folder the work file lies in, with a trailing delimiter.
    QString folder() const { return m_folder; }
    QString workFile() const { return m_file.fileName(); }

signals:
    // The row has its work file open and is being fetched.
    void began();
    // The service or the audio's host answered: the network is there.
    void reached();
    // Bytes a second, and the seconds still needed (-1: not known now).
    void rateChanged(qint64 bytesPerSecond, qint64 remainingSeconds);
    // The whole body is in the work file, which is closed.
    void finished();
    void failed(const TransferFailure &failure);

private:
    void locate();
    void located(const StreamLocation &location);
    void locateFailed(const StreamLocatorFailure &failure);
    bool openWorkFile(bool resumable, qint64 *resumeFrom);
    void startTransfer(const QString &streamAddress);
    void startSegments(QList<HlsSegment> segments);
    void updateEstimate();
    void segmentArrived(int index, const QByteArray &body, const QString &address);
    void segmentExpired(int index, const HttpError &error);
    void segmentFailed(const HttpError &error, int status);
    // The segments' bytes so far, in the work file and on their way.
    void progressed();
    void showProgress(qint64 bytesSoFar);
    void transferBegan(qint64 totalSize);
    void transferProgressed(qint64 received);
    void transferFinished();
    void checkWhole();
    void probeEnd(qint64 size);
    void judgeByDuration(qint64 size);
    // A body that ended short: tried again like a break, or failed once the
    // tries are used up.
    void incomplete(const QString &reason);
    void complete();
    QString notAudioReason(BodyContent content) const;
    QByteArray segmentHead(qint64 offset) const;
    qint64 largestBody() const;
    bool retryLater(const HttpError &error);
    bool retryAfter(const QString &reason);
    void startOver(const QString &streamAddress);
    void requestFailed(const HttpReply &reply, const HttpError &error);
    void writeFailed();
    QString notAudioReason(const HttpReply &reply);
    void fail(const TransferFailure &failure);
    // fail once the current handler has returned: for a reply that is
    // aborted from its own workBegin, which then emits nothing more.
    void failSoon(const TransferFailure &failure);
    int position() const;

    Context m_context;
    const quint64 m_rowId;
    QString m_folder;
    StreamKind m_kind;
    // The file outlives the reply that writes into it.
    QFile m_file;
    // The bytes before the body in the work file: room for the tags.
    qint64 m_reserved = 0;
    std::unique_ptr<HttpReply> m_reply;
    // The address the body or the current segment comes from.
    QString m_streamAddress;
    // Asks past the end of a body without a length; reads nothing.
    std::unique_ptr<HttpReply> m_probe;
    QBuffer m_probeSink;
    TransferRate m_rate;
    qint64 m_startOffset = 0;
    qint64 m_expected = 0;

    // HLS: the segments are appended one after another into the work file.
    QList<HlsSegment> m_segments;
    int m_segment = 0; // the first not yet in the work file
    qint64 m_doneBytes = 0; // of the whole segments in the work file
    qint64 m_doneDurationMs = 0;
    // The sizes of the segments on their way, once known.
    QHash<int, qint64> m_segmentSizes;
    SegmentFetcher m_fetcher;
    // The segments that made the transfer ask for a new location: a second
    // refusal of one of them fails the row.
    QSet<int> m_renewed;
    // Where the segments go on once the location has been renewed: the
    // first refused one, those before it having gone on meanwhile.
    int m_resumeAt = std::numeric_limits<int>::max();

    // The offset that the current request asked to resume at.
    qint64 m_resumeFrom = 0;
    // Tries after a break so far, and the pause before the next one.
    int m_retries = 0;
    QTimer m_retryTimer;
    // The body began in a start over: a second one fails the row.
    bool m_startedOver = false;
    // The answer is a page, not audio: it is read for its words.
    QByteArray m_pageType;
    // Stopped by the queue: what was queued for later does nothing.
    bool m_stopped = false;
};
