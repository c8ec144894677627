#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

#include "service/HlsPlaylist.h"

class HttpChannel;
class HttpError;

// Whether a transfer of audio that failed so is tried again: it broke off,
// fell silent once its answer had begun (status is the answer's, 0 before
// one came), or met a 5xx.
bool IsTransientTransferFailure(const HttpError &error, int status);

// Fetches an HLS stream's segments several at a time, for a stream from a
// host far away, where each request waits out its latency before its first
// byte: the segments are asked for ahead, at most a few at once, each kept
// in memory until those before it have been handed on, so that they reach
// the work file in order. A segment that breaks off, falls silent or meets a
// 5xx is tried again on its own after a pause; the others go on. The
// channel's throttle holds them all to its rate together.
class SegmentFetcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentFetcher)

public:
    static constexpr int DefaultParallel = 4;

    SegmentFetcher(HttpChannel &channel, std::vector<std::chrono::milliseconds> retryPauses,
                   int parallel = DefaultParallel, QObject *parent = nullptr);
    ~SegmentFetcher() override;

    // Fetches the segments from first on; what was under way goes.
    void start(const QList<HlsSegment> &segments, int first);
    void stop();
    // The segments from index on wait, those under way among them go: their
    // addresses are to be renewed. Those before it go on.
    void holdFrom(int index);
    // Goes on from index with renewed addresses for it and what follows.
    void renew(const QList<HlsSegment> &segments, int from);
    // The bytes received of the segments not yet handed on.
    qint64 bytesInFlight() const;

signals:
    // Bytes arrived, or a segment's size became known.
    void progressed();
    void sizeKnown(int index, qint64 size);
    // The next segment in order, whole.
    void segmentArrived(int index, const QByteArray &body, const QString &address);
    void retrying(int index, const QString &reason, std::chrono::milliseconds pause);
    // The segment's signed address was refused (403, 404): the addresses
    // must be asked for anew.
    void expired(int index, const HttpError &error);
    // The segment could not be had: refused, or broken every time.
    void failed(int index, const HttpError &error, int status);

private:
    struct Fetch;

    void fill();
    void request(Fetch &fetch);
    void finished(Fetch &fetch);
    void handOn();
    // Drops the fetches of the segments from index on.
    void dropFrom(int index);

    HttpChannel &m_channel;
    const std::vector<std::chrono::milliseconds> m_retryPauses;
    const int m_parallel;
    QList<HlsSegment> m_segments;
    int m_next = 0;
    bool m_holding = false;
    // In the order of their segments: the first is the next to hand on.
    std::vector<std::unique_ptr<Fetch>> m_fetches;
    // Counts starts and stops, so that a hand-on can tell it was ended.
    quint64 m_generation = 0;
};
