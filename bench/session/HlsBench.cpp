// An HLS stream of 300 segments whose every request the server answers 20 ms
// late, as a distant CDN does, fetched by the real queue (a Session, without
// a window) beside curl fetching the same 300 segment addresses four at a
// time (--parallel --parallel-max 4) and one after another, in the same run,
// over TLS on loopback. The server runs in this process on threads of its
// own, and closes every connection, so that each request opens one, for the
// queue as for curl. It prints the figures; it passes or fails nothing.
//
// The queue's time runs from the enqueue to the row's "Finished!": the stream
// address and the playlist (two requests without the delay) and the tags
// written in place are part of it. curl saves each segment into a file of its
// own; the queue appends them, in order, to its work file.
//
// "--smoke" (BenchSmoke.h): 12 segments, one run of each.

#include "BenchMeasures.h"
#include "BenchSmoke.h"
#include "CatalogueServer.h"
#include "catalogue/Track.h"
#include "downloads/DownloadListModel.h"
#include "session/Session.h"
#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 TrackId = 1;
constexpr int DelayMs = 20;
// Ten seconds of a 128 kbit/s MP3 each, as the service cuts them.
constexpr qint64 SegmentBytes = 160 * 1024;
constexpr qint64 SegmentMs = 10'000;
const QString ClientId = u"hls-bench-client"_s;

int segments()
{
    return BenchSmoke() ? 12 : 300;
}

int runs()
{
    return BenchSmoke() ? 1 : 5;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double best(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

class Bench
{
public:
    Bench()
        : m_server(CatalogueServer::Transport::Tls)
    {
        m_server.setClientId(ClientId);
        m_server.setWebHost(m_server.hostAndPort());
        CatalogueTrack track;
        track.id = TrackId;
        track.title = u"Long mix"_s;
        track.durationMs = SegmentMs * segments();
        track.audioSize = SegmentBytes * segments();
        track.progressive = false;
        track.hlsSegments = segments();
        track.artwork = CatalogueTrack::Artwork::None;
        m_server.addTrack(track);
        for (int n = 0; n < segments(); ++n)
            m_server.setReplyDelay(CatalogueServer::hlsSegmentPath(TrackId, n), DelayMs);
    }

    void run()
    {
        std::vector<double> queue;
        std::vector<double> parallel;
        std::vector<double> oneByOne;
        for (int run = 0; run < runs(); ++run) {
            queue.push_back(queueSeconds());
            const QStringList addresses = segmentAddresses();
            parallel.push_back(curlSeconds(addresses, true));
            oneByOne.push_back(curlSeconds(addresses, false));
            std::printf("run %d: queue %.3f s, curl 4 at a time %.3f s, curl one after another %.3f s\n", run + 1,
                        queue.back(), parallel.back(), oneByOne.back());
            std::fflush(stdout);
        }
        const double megabytes = static_cast<double>(SegmentBytes * segments()) / 1e6;
        std::printf("\n%d HLS segments of %lld KB, each answered %d ms late, over TLS; median (best) of %d runs:\n",
                    segments(), static_cast<long long>(SegmentBytes / 1024), DelayMs, runs());
        std::printf("  the queue (Session::enqueue to Finished!)   %7.3f (%.3f) s, %5.1f MB/s\n", median(queue),
                    best(queue), megabytes / median(queue));
        std::printf("  curl --parallel --parallel-max 4           %7.3f (%.3f) s\n", median(parallel), best(parallel));
        std::printf("  curl one after another                      %7.3f (%.3f) s\n", median(oneByOne), best(oneByOne));
        std::printf("  queue / curl at 4: %.2f (best %.2f; target at most 1.3); queue / curl one by one: %.2f\n",
                    median(queue) / median(parallel), best(queue) / best(parallel), median(queue) / median(oneByOne));
        std::fflush(stdout);
    }

private:
    // A session of its own for each run, so that no run reuses another's
    // channels; the row is enqueued as "Add to Downloads" enqueues it.
    double queueSeconds()
    {
        QTemporaryDir folder;
        Session session(ServiceAddresses::singleHost(m_server.hostAndPort(), m_server.caFile()));
        session.preferences().setClientId(ClientId);
        session.preferences().setDownloadFolder(folder.path() + u'/');
        Track track;
        track.id = QString::number(TrackId);
        track.title = u"Long mix"_s;
        track.durationMs = SegmentMs * segments();
        track.stream.offers = {{m_server.url(u"/media/%1/stream/hls"_s.arg(TrackId)), StreamKind::HlsMp3}};
        m_server.clearRequests();
        QElapsedTimer clock;
        clock.start();
        const Session::Enqueued enqueued = session.enqueue({track}, Session::EnqueueMode::New);
        if (enqueued.rows.size() != 1)
            qFatal("The track was not enqueued");
        const quint64 row = enqueued.rows.first();
        const auto state = [&] { return session.downloads().find(row)->state; };
        if (!WaitUntil([&] { return state() == DownloadState::Finished || state() == DownloadState::Error; }, 600'000,
                       1)
            || state() != DownloadState::Finished)
            qFatal("The HLS row did not finish: %s", qPrintable(session.downloads().find(row)->failure));
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const qint64 saved = QFile(QDir(folder.path()).filePath(session.downloads().find(row)->fileName)).size();
        if (saved < SegmentBytes * segments())
            qFatal("The HLS row saved %lld bytes", static_cast<long long>(saved));
        session.shutDown();
        return seconds;
    }

    // The segment addresses the queue fetched, their signatures included.
    QStringList segmentAddresses() const
    {
        QStringList addresses;
        for (int n = 0; n < segments(); ++n) {
            const QList<RecordedRequest> asked = m_server.requestsTo(CatalogueServer::hlsSegmentPath(TrackId, n));
            if (asked.isEmpty())
                qFatal("Segment %d was never asked for", n);
            addresses << m_server.url(QString::fromUtf8(asked.last().target));
        }
        return addresses;
    }

    // curl saves each segment into a file of its own; the addresses and
    // files go in a config file, as 300 of them would make a long command.
    double curlSeconds(const QStringList &addresses, bool parallel) const
    {
        QTemporaryDir folder;
        QFile config(folder.filePath(u"segments.curl"_s));
        if (!config.open(QIODevice::WriteOnly))
            qFatal("cannot write curl's config");
        for (qsizetype n = 0; n < addresses.size(); ++n) {
            config.write("url = \"" + addresses[n].toUtf8() + "\"\n");
            config.write("output = \"" + folder.filePath(u"%1.mp3"_s.arg(n)).toUtf8() + "\"\n");
        }
        config.close();
        QStringList arguments{u"-s"_s,       u"--no-progress-meter"_s, u"-f"_s, u"--noproxy"_s, u"*"_s,
                              u"--cacert"_s, m_server.caFile()};
        if (parallel)
            arguments << u"--parallel"_s << u"--parallel-max"_s << u"4"_s;
        arguments << u"-K"_s << config.fileName();
        QElapsedTimer clock;
        clock.start();
        if (QProcess::execute(u"curl"_s, arguments) != 0)
            qFatal("curl failed");
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        for (qsizetype n = 0; n < addresses.size(); ++n) {
            if (QFile(folder.filePath(u"%1.mp3"_s.arg(n))).size() <= 0)
                qFatal("curl did not save segment %lld", static_cast<long long>(n));
        }
        return seconds;
    }

    CatalogueServer m_server;
};

} // namespace

int main(int argc, char **argv)
{
    TakeBenchSmoke(argc, argv);
    QCoreApplication application(argc, argv);
    Bench bench;
    bench.run();
    return 0;
}
