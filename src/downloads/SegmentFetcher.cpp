/*
 * Downloads listed segments several at a time and hands them on in list order. fill() opens
 * fetches up to m_parallel, request() starts or restarts one, and finished() sorts its outcome
 * into whole, retry, expired or failed. handOn() then emits whole segments from the front and
 * fills the freed places. stop(), holdFrom() and renew() raise m_generation, which tells handOn()
 * that a slot changed the list during its signal.
 */
#include "downloads/SegmentFetcher.h"

#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"

#include <QBuffer>
#include <QTimer>

#include <optional>

// One segment being fetched, or whole and waiting for those before it. It is held by pointer
// because the connections capture its address, which must survive shifts in m_fetches.
struct SegmentFetcher::Fetch
{
    int index = 0;
    QBuffer buffer;
    std::unique_ptr<HttpReply> reply;
    qint64 received = 0;
    int retries = 0;
    QTimer retryTimer;
    bool whole = false;
};

SegmentFetcher::SegmentFetcher(HttpChannel &channel, std::vector<std::chrono::milliseconds> retryPauses, int parallel,
                               QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_retryPauses(std::move(retryPauses))
    , m_parallel(std::max(parallel, 1))
{
}

SegmentFetcher::~SegmentFetcher()
{
    stop();
}

void SegmentFetcher::start(const QList<HlsSegment> &segments, int first)
{
    stop();
    m_segments = segments;
    m_next = first;
    fill();
}

// Fetches before the index carry on, but no new one begins until renew() or start() lifts the
// hold.
void SegmentFetcher::holdFrom(int index)
{
    ++m_generation;
    dropFrom(index);
    m_next = std::min(m_next, index);
    m_holding = true;
}

void SegmentFetcher::renew(const QList<HlsSegment> &segments, int from)
{
    ++m_generation;
    dropFrom(from);
    // Earlier fetches that are kept look up their address here by index when they retry, so the
    // new list must number its segments as the old one did.
    m_segments = segments;
    m_next = from;
    m_holding = false;
    fill();
}

void SegmentFetcher::dropFrom(int index)
{
    for (auto fetch = m_fetches.begin(); fetch != m_fetches.end();) {
        if ((*fetch)->index >= index) {
            (*fetch)->reply.reset();
            fetch = m_fetches.erase(fetch);
        } else {
            ++fetch;
        }
    }
}

void SegmentFetcher::stop()
{
    ++m_generation;
    m_holding = false;
    // The replies go before the buffers they write into.
    for (const std::unique_ptr<Fetch> &fetch : m_fetches)
        fetch->reply.reset();
    m_fetches.clear();
}

// Counts whole segments still waiting their turn, but not those already handed on.
qint64 SegmentFetcher::bytesInFlight() const
{
    qint64 bytes = 0;
    for (const std::unique_ptr<Fetch> &fetch : m_fetches)
        bytes += fetch->received;
    return bytes;
}

void SegmentFetcher::fill()
{
    // Whole segments that wait also take a place, which bounds what is held in memory: with 4 in
    // parallel and segment 0 stalled, 1 to 3 may finish but 4 does not start.
    while (!m_holding && static_cast<int>(m_fetches.size()) < m_parallel && m_next < m_segments.size()) {
        auto fetch = std::make_unique<Fetch>();
        fetch->index = m_next++;
        fetch->retryTimer.setSingleShot(true);
        Fetch &added = *fetch;
        connect(&added.retryTimer, &QTimer::timeout, this, [this, &added] { request(added); });
        m_fetches.push_back(std::move(fetch));
        request(added);
    }
}

void SegmentFetcher::request(Fetch &fetch)
{
    // QBuffer ignores setData() while open, so it is closed first; a retry then begins from empty.
    fetch.buffer.close();
    fetch.buffer.setData({});
    fetch.buffer.open(QIODevice::WriteOnly);
    fetch.received = 0;
    const HlsSegment &segment = m_segments[fetch.index];
    if (segment.length >= 0)
        emit sizeKnown(fetch.index, segment.length);
    fetch.reply = m_channel.get(segment.address, fetch.buffer);
    HttpReply *reply = fetch.reply.get();
    connect(reply, &HttpReply::workBegin, this, [this, &fetch](qint64 total) {
        // Fills in a size only where the list gave none.
        if (total > 0 && m_segments[fetch.index].length < 0)
            emit sizeKnown(fetch.index, total);
    });
    connect(reply, &HttpReply::work, this, [this, &fetch](qint64 received) {
        fetch.received = received;
        emit progressed();
    });
    connect(reply, &HttpReply::finished, this, [this, &fetch] { finished(fetch); });
}

void SegmentFetcher::finished(Fetch &fetch)
{
    // Held here until the method returns, so the reply outlives its fetch if a slot drops that.
    const std::unique_ptr<HttpReply> reply = std::move(fetch.reply);
    if (const std::optional<HttpError> &problem = reply->error()) {
        const HttpError error = *problem;
        const int status = reply->status();
        if (error.kind() == HttpError::Kind::Status && (error.status() == 403 || error.status() == 404)) {
            // These two statuses skip the retries. The fetch keeps its place without a reply, so
            // later segments wait behind it. Nothing touches it after the signal, as a slot may
            // have destroyed it.
            emit expired(fetch.index, error);
            return;
        }
        // Each segment has one pause per retry and the count is not reset: with pauses of 1 s and
        // 3 s, the third failure goes to failed().
        if (IsTransientTransferFailure(error, status) && fetch.retries < static_cast<int>(m_retryPauses.size())) {
            const std::chrono::milliseconds pause = m_retryPauses[static_cast<std::size_t>(fetch.retries++)];
            fetch.received = 0;
            emit retrying(fetch.index, QString::fromUtf8(error.what()), pause);
            fetch.retryTimer.start(pause);
            return;
        }
        emit failed(fetch.index, error, status);
        return;
    }
    fetch.received = reply->received();
    fetch.whole = true;
    handOn();
}

// Hands on the whole segments at the front, in order. Whoever is told may
// stop the fetcher, or start it anew, which ends this.
void SegmentFetcher::handOn()
{
    const quint64 generation = m_generation;
    while (!m_fetches.empty() && m_fetches.front()->whole) {
        // Taken off the list before the signal, so a slot that calls stop() cannot destroy the
        // data being handed over. If 2 and 3 are whole when 1 arrives, all three go out here.
        const std::unique_ptr<Fetch> fetch = std::move(m_fetches.front());
        m_fetches.erase(m_fetches.begin());
        emit segmentArrived(fetch->index, fetch->buffer.data(), m_segments[fetch->index].address);
        if (generation != m_generation)
            return;
    }
    fill();
}

bool IsTransientTransferFailure(const HttpError &error, int status)
{
    switch (error.kind()) {
    case HttpError::Kind::Transfer: return true;
    // Silence once the answer had begun; one that never came is a host
    // that cannot be reached.
    case HttpError::Kind::Timeout: return status != 0;
    // Server errors may pass with time; other statuses are final.
    case HttpError::Kind::Status: return error.status() >= 500 && error.status() <= 599;
    default: return false;
    }
}
