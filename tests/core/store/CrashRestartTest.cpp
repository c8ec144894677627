// A real kill (SIGKILL on Linux) of a program that fetches a kept list, at
// the moments a crash, a logout or a power cut meets it, and a second start
// over the same store and folder: every file ends byte-exact, nothing is
// left under a final name that is not whole, and the interrupted row goes
// on from what its work file holds.

#include "AacStream.h"
#include "CatalogueServer.h"
#include "EventLoop.h"
#include "FileTags.h"
#include "media/TagRoom.h"
#include "downloads/DownloadListModel.h"
#include "store/DownloadStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Where the program is when it is killed.
enum class Moment {
    // In the middle of a progressive body.
    MidBody,
    // In the middle of an HLS segment, with segments before it whole.
    MidSegment,
    // The body is whole and its cover is being fetched for the tags.
    WhileTagging,
};

struct CrashCase
{
    const char *name;
    Moment moment;
    // The audio host answers every range with the whole body.
    bool ignoresRanges;
};

void PrintTo(const CrashCase &c, std::ostream *os)
{
    *os << c.name;
}

const CrashCase crashCases[] = {
    {"ProgressiveResumedWithARange", Moment::MidBody, false},
    {"ProgressiveStartedOverOn200", Moment::MidBody, true},
    {"HlsFromItsFirstIncompleteSegment", Moment::MidSegment, false},
    {"WholeBodyOnlyTaggedAndNamed", Moment::WhileTagging, false},
};

constexpr qint64 SmallSize = 48 * 1024;
constexpr qint64 LongSize = 512 * 1024;
constexpr int Segments = 8;

// What the store says of one row, read by a connection of the test's own
// that cannot write, while the program runs.
struct StoredState
{
    int state = -1;
    int progress = 0;
    int segmentsDone = 0;
    qint64 segmentBytes = 0;
    bool bodyWhole = false;
};

class CrashRestartTest : public ::testing::TestWithParam<CrashCase>
{
protected:
    CrashRestartTest()
    {
        for (const qint64 id : {1, 2, 3}) {
            CatalogueTrack track;
            track.id = id;
            track.title = u"Track %1"_s.arg(id);
            track.durationMs = 30'000;
            track.audioSize = id == 2 ? LongSize : SmallSize;
            track.progressive = !(id == 2 && GetParam().moment == Moment::MidSegment);
            track.hlsSegments = Segments;
            server.addTrack(track);
        }
        QDir().mkpath(folder());
    }

    QString storePath() const { return m_data.filePath(u"downloads.sqlite"_s); }
    QString folder() const { return m_data.filePath(u"Music"_s); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static QString audioPath(qint64 id) { return u"/audio/%1.mp3"_s.arg(id); }
    QString artworkPath(qint64 id) const { return QUrl(server.artworkAddress(id)).path(); }

    // The list as "Add to Downloads" leaves it in the store: three waiting
    // rows, the second the long one.
    void addRows()
    {
        DownloadStore store(storePath());
        ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened) << store.problem().toStdString();
        for (const qint64 id : {1, 2, 3}) {
            DownloadRow row;
            row.fileName = u"%1.mp3"_s.arg(id);
            row.trackId = QString::number(id);
            const bool hls = id == 2 && GetParam().moment == Moment::MidSegment;
            row.transcodingAddress =
                hls ? server.url(u"/media/%1/stream/hls"_s.arg(id)) : server.transcodingAddress(id);
            row.streamKind = hls ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3;
            row.tags.title = u"Track %1"_s.arg(id);
            row.tags.artworkAddress = server.artworkAddress(id);
            ASSERT_GT(store.insertRow(row, id), 0);
        }
    }

    std::optional<StoredState> stored(qint64 id)
    {
        std::optional<StoredState> found;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"crash-test-reader"_s);
            db.setDatabaseName(storePath());
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(u"SELECT state, progress, segments_done, segment_bytes, body_whole FROM downloads "
                               "WHERE track_id = '%1'"_s.arg(id))
                    && query.next())
                    found = StoredState{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                                        query.value(3).toLongLong(), query.value(4).toBool()};
            }
        }
        QSqlDatabase::removeDatabase(u"crash-test-reader"_s);
        return found;
    }

    void startRunner(QProcess &runner)
    {
        runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        runner.start(QStringLiteral(QUEUE_RUNNER), {storePath(), folder(), server.hostAndPort(), server.caFile()});
        ASSERT_TRUE(runner.waitForStarted());
    }

    // Over TLS: the service's requests carry the client ID, which goes to
    // no host but the service's over HTTPS.
    CatalogueServer server{CatalogueServer::Transport::Tls};

private:
    QTemporaryDir m_data;
};

TEST_P(CrashRestartTest, KilledInTheMiddleGoesOnAtTheNextStart)
{
    const CrashCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(addRows());
    const QString work = inFolder(u"2.mp3.part"_s);
    const qint64 segmentSize = LongSize / Segments;
    const auto setMisbehaviour = [&](bool slow) {
        server.setIgnoreRanges(audioPath(2), c.ignoresRanges);
        if (!slow)
            return;
        if (c.moment == Moment::MidBody)
            server.setPace(audioPath(2), 128 * 1024);
        for (int n = 0; n < Segments; ++n)
            server.setPace(CatalogueServer::hlsSegmentPath(2, n), 64 * 1024);
        // Long enough never to come before the kill; the server's stop ends
        // the wait.
        if (c.moment == Moment::WhileTagging)
            server.setReplyDelay(artworkPath(2), 600'000);
    };
    setMisbehaviour(true);

    QProcess first;
    ASSERT_NO_FATAL_FAILURE(startRunner(first));
    // The moment the store shows the row under way as this case wants it.
    std::optional<StoredState> atKill;
    const auto reached = [&] {
        atKill = stored(2);
        if (!atKill || atKill->state != static_cast<int>(DownloadState::Downloading))
            return false;
        switch (c.moment) {
        case Moment::MidBody: return atKill->progress > 0 && QFileInfo(work).size() > 0;
        case Moment::MidSegment: return atKill->segmentsDone >= 2 && QFileInfo(work).size() > atKill->segmentBytes;
        case Moment::WhileTagging: return !server.requestsTo(artworkPath(2)).isEmpty();
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil(reached, 60s)) << "the program never came to the moment";
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit);
    atKill = stored(2);
    ASSERT_TRUE(atKill);

    // What the kill left: the first file whole, the second only as a work
    // file, the third not begun.
    ASSERT_EQ(filesInFolder(), QStringList({u"1.mp3"_s, u"2.mp3.part"_s}));
    // An MP3 work file begins with the room its tags will take.
    const qint64 kept = QFileInfo(work).size() - ReservedTagBytes;
    switch (c.moment) {
    case Moment::MidBody: ASSERT_LT(kept, LongSize); break;
    case Moment::MidSegment:
        EXPECT_EQ(atKill->segmentBytes, atKill->segmentsDone * segmentSize);
        ASSERT_LT(kept, LongSize);
        break;
    case Moment::WhileTagging:
        // The store knew at once that the body was whole.
        EXPECT_TRUE(atKill->bodyWhole);
        ASSERT_EQ(kept, LongSize);
        // As a kill in the middle of the tagged copy leaves it.
        {
            QFile copy(work + u".tag7"_s);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(QByteArray(1000, 'x'));
        }
        break;
    }

    server.clearMisbehaviour();
    setMisbehaviour(false);
    server.clearRequests();
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(startRunner(second));
    ASSERT_TRUE(second.waitForFinished(60'000)) << "the second start did not end";
    ASSERT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.readAllStandardOutput(), "done\n");

    EXPECT_EQ(filesInFolder(), QStringList({u"1.mp3"_s, u"2.mp3"_s, u"3.mp3"_s}));
    for (const qint64 id : {1, 2, 3}) {
        const FileTags file = ReadFileTags(inFolder(u"%1.mp3"_s.arg(id)));
        EXPECT_TRUE(file.hasTag) << id;
        EXPECT_EQ(file.frames.value(u"TIT2"_s), u"Track %1"_s.arg(id)) << id;
        EXPECT_TRUE(file.audio == server.audioBody(id)) << "track " << id << " is not the server's bytes";
    }
    // Only the rows not finished were fetched again.
    EXPECT_TRUE(server.requestsTo(audioPath(1)).isEmpty());
    EXPECT_EQ(server.requestsTo(audioPath(3)).size(), 1);

    const QList<RecordedRequest> audio = server.requestsTo(audioPath(2));
    switch (c.moment) {
    case Moment::MidBody:
        // One request, for the bytes the work file lacked; a host that
        // answers it with the whole body has it taken from the start.
        ASSERT_EQ(audio.size(), 1);
        EXPECT_EQ(audio[0].header("Range"), "bytes=" + QByteArray::number(kept) + "-");
        break;
    case Moment::MidSegment: {
        EXPECT_TRUE(audio.isEmpty());
        QList<int> fetched;
        for (const RecordedRequest &request : server.requests())
            for (int n = 0; n < Segments; ++n)
                if (request.path() == CatalogueServer::hlsSegmentPath(2, n).toUtf8())
                    fetched << n;
        // Several segments are asked for at once: their requests come in any
        // order, and one that a loaded machine let time out is asked for
        // again. None that the work file held whole is.
        std::sort(fetched.begin(), fetched.end());
        fetched.erase(std::unique(fetched.begin(), fetched.end()), fetched.end());
        QList<int> expected;
        for (int n = atKill->segmentsDone; n < Segments; ++n)
            expected << n;
        EXPECT_EQ(fetched, expected);
        break;
    }
    case Moment::WhileTagging:
        // Nothing to fetch but the cover: no stream address, no audio.
        EXPECT_TRUE(audio.isEmpty());
        EXPECT_TRUE(server.requestsTo(u"/media/2/stream/progressive"_s).isEmpty());
        EXPECT_EQ(server.requestsTo(artworkPath(2)).size(), 1);
        break;
    }

    DownloadStore store(storePath());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened) << store.problem().toStdString();
    const std::vector<DownloadStore::StoredRow> rows = store.loadRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const DownloadStore::StoredRow &s : rows) {
        EXPECT_EQ(s.row.state, DownloadState::Finished) << s.row.fileName.toStdString();
        EXPECT_TRUE(s.row.workFile.isEmpty());
        EXPECT_TRUE(store.contains(s.row.trackId));
    }
}

// An AAC stream killed in the middle of a fragment: the next start keeps
// the initialisation and the whole fragments, asks for the rest, and makes
// a plain .m4a of the stream's own frames.
TEST(AacCrashRestartTest, KilledInAFragmentBecomesAWholeM4aAtTheNextStart)
{
    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir data;
    const QString store = data.filePath(u"downloads.sqlite"_s);
    const QString folder = data.filePath(u"Music"_s);
    QDir().mkpath(folder);
    constexpr qint64 Id = 7;
    CatalogueTrack track;
    track.id = Id;
    track.title = u"Tone"_s;
    track.durationMs = 12'000;
    track.progressive = false;
    track.hls = false;
    track.aac = true;
    track.aacFragmentMs = 2000;
    server.addTrack(track);
    const AacStream stream = server.aacStream(Id);
    ASSERT_GE(stream.fragments.size(), 5);
    {
        DownloadStore kept(store);
        ASSERT_EQ(kept.open(), DownloadStore::Outcome::Opened);
        DownloadRow row;
        row.fileName = u"Tone.m4a"_s;
        row.trackId = QString::number(Id);
        row.transcodingAddress = server.aacTranscodingAddress(Id);
        row.streamKind = StreamKind::HlsAac160;
        row.fileFormat = AudioFileFormat::M4a;
        row.durationMs = track.durationMs;
        row.tags.title = track.title;
        ASSERT_GT(kept.insertRow(row, 1), 0);
    }
    // The third fragment crawls: the two before it are whole when the kill
    // comes.
    server.setPace(CatalogueServer::aacSegmentPath(Id, 2), 1024);
    const auto start = [&](QProcess &runner) {
        runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        runner.start(QStringLiteral(QUEUE_RUNNER), {store, folder, server.hostAndPort(), server.caFile()});
        return runner.waitForStarted();
    };
    const QString work = QDir(folder).filePath(u"Tone.m4a.part"_s);
    const qint64 wholeBytes = stream.initSegment.size() + stream.fragments[0].size() + stream.fragments[1].size();
    // The store, which the next start goes by, holds the initialisation and
    // the two fragments as whole.
    const auto storedSegments = [&] {
        int done = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"aac-crash-reader"_s);
            db.setDatabaseName(store);
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(u"SELECT segments_done FROM downloads"_s) && query.next())
                    done = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(u"aac-crash-reader"_s);
        return done;
    };
    QProcess first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(WaitUntil([&] { return storedSegments() >= 3 && QFileInfo(work).size() >= wholeBytes; }, 60s));
    first.kill();
    ASSERT_TRUE(first.waitForFinished());

    server.clearMisbehaviour();
    server.clearRequests();
    QProcess second;
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.waitForFinished(60'000));
    EXPECT_EQ(second.readAllStandardOutput(), "done\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({u"Tone.m4a"_s}));
    const MediaFileFacts facts = ReadMediaFile(QDir(folder).filePath(u"Tone.m4a"_s));
    ASSERT_TRUE(facts.isValid()) << facts.problem.toStdString();
    EXPECT_TRUE(facts.packets == stream.frames);
    EXPECT_FALSE(facts.boxes.contains("moof"));
    // What the work file held whole was not asked for again.
    EXPECT_TRUE(server.requestsTo(CatalogueServer::aacInitPath(Id)).isEmpty());
    for (const int fragment : {0, 1})
        EXPECT_TRUE(server.requestsTo(CatalogueServer::aacSegmentPath(Id, fragment)).isEmpty()) << fragment;
    EXPECT_EQ(server.requestsTo(CatalogueServer::aacSegmentPath(Id, 2)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, CrashRestartTest, ::testing::ValuesIn(crashCases),
                         [](const ::testing::TestParamInfo<CrashCase> &info) { return std::string(info.param.name); });

} // namespace
