#include "session/Session.h"

#include "CatalogueServer.h"
#include "AacStream.h"
#include "EventLoop.h"
#include "FileTags.h"
#include "catalogue/TrackListing.h"
#include "session/AddressBatch.h"
#include "store/DownloadKeeper.h"
#include "downloads/DownloadListModel.h"
#include "service/ServiceContext.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto ClientId = "session-client";
constexpr int PlaylistSize = 7;

// The program as a command line would run it: a session over a store in a
// temporary folder, against the local catalogue over TLS, without a window.
class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
    {
        server.setClientId(QString::fromLatin1(ClientId));
        server.setWebHost(server.hostAndPort());
        CataloguePlaylist playlist;
        playlist.id = 900;
        playlist.title = u"Roadtrip"_s;
        playlist.permalink = u"someone/sets/roadtrip"_s;
        playlist.fullTracks = 3;
        for (int i = 1; i <= PlaylistSize; ++i) {
            CatalogueTrack track;
            track.id = 9000 + i;
            track.title = u"Leg %1"_s.arg(i);
            track.permalink = u"someone/leg-%1"_s.arg(i);
            // Every other one comes as HLS segments only.
            track.progressive = i % 2 == 1;
            server.addTrack(track);
            playlist.trackIds << track.id;
        }
        server.addPlaylist(playlist);
    }

    std::unique_ptr<Session> startSession()
    {
        auto session = std::make_unique<Session>(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
        session->preferences().setClientId(QString::fromLatin1(ClientId));
        session->preferences().setDownloadFolder(folder.path());
        session->preferences().setWriteTags(true);
        EXPECT_EQ(session->keepDownloads(data.filePath(u"downloads.sqlite"_s)), DownloadStore::Outcome::Opened);
        return session;
    }

    // What opening the address lists, once the listing has ended.
    QList<Track> open(Session &session, const QString &address)
    {
        QList<Track> listed;
        bool ended = false;
        const auto arrived = QObject::connect(&session.listing(), &TrackListing::tracksArrived,
                                              [&](const QList<Track> &tracks) { listed << tracks; });
        const auto finished = QObject::connect(&session.listing(), &TrackListing::finished, [&] { ended = true; });
        const auto failed = QObject::connect(&session.listing(), &TrackListing::failed, [&] { ended = true; });
        session.open(address);
        EXPECT_TRUE(WaitUntil([&] { return ended; }, 30s));
        for (const auto &connection : {arrived, finished, failed})
            QObject::disconnect(connection);
        return listed;
    }

    // The track a pasted address of a single track names.
    Track resolve(Session &session, const QString &permalink)
    {
        std::optional<Track> resolved;
        const auto connection = QObject::connect(&session.listing(), &TrackListing::trackResolved,
                                                 [&](const Track &track) { resolved = track; });
        session.open(u"https://"_s + server.hostAndPort() + u'/' + permalink);
        EXPECT_TRUE(WaitUntil([&] { return resolved.has_value(); }, 30s)) << permalink.toStdString();
        QObject::disconnect(connection);
        return resolved.value_or(Track());
    }

    static bool allFinished(const Session &session)
    {
        const DownloadListModel &rows = session.downloads();
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (rows.state(i) != DownloadState::Finished)
                return false;
        }
        return !session.queue().passRunning();
    }

    QString playlistAddress() const { return u"https://"_s + server.hostAndPort() + u"/someone/sets/roadtrip"_s; }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir folder;
    QTemporaryDir data;
};

TEST_F(SessionTest, APlaylistOpenedAndEnqueuedArrivesOnceAndItsListComesBack)
{
    {
        const std::unique_ptr<Session> session = startSession();
        const QList<Track> listed = open(*session, playlistAddress());
        ASSERT_EQ(listed.size(), PlaylistSize);

        const Session::Enqueued enqueued = session->enqueue(listed, Session::EnqueueMode::New);
        EXPECT_EQ(enqueued.rows.size(), PlaylistSize);
        EXPECT_TRUE(enqueued.folderProblem.isEmpty());
        ASSERT_TRUE(WaitUntil([&] { return allFinished(*session); }, 60s));
        for (int i = 1; i <= PlaylistSize; ++i) {
            const FileTags tags = ReadFileTags(folder.filePath(u"Leg %1.mp3"_s.arg(i)));
            EXPECT_EQ(tags.audio, server.audioBody(9000 + i)) << i;
            EXPECT_EQ(tags.frames.value(u"TRCK"_s), u"%1/%2"_s.arg(i).arg(PlaylistSize)) << i;
        }
        session->shutDown();
    }

    // The next start has the list back, and the same tracks enqueued again
    // are downloaded already: nothing is asked of the audio's host.
    server.clearRequests();
    const std::unique_ptr<Session> next = startSession();
    ASSERT_EQ(next->downloads().rowCount(), PlaylistSize);
    for (int i = 0; i < PlaylistSize; ++i)
        EXPECT_EQ(next->downloads().state(i), DownloadState::Finished);
    next->clear();
    const QList<Track> again = open(*next, playlistAddress());
    const Session::Enqueued enqueued = next->enqueue(again, Session::EnqueueMode::New);
    EXPECT_TRUE(enqueued.rows.isEmpty());
    EXPECT_EQ(enqueued.archived, PlaylistSize);
    EXPECT_EQ(next->downloads().rowCount(), 0);
    for (const RecordedRequest &request : server.requests())
        EXPECT_FALSE(request.path().contains("/stream/") || request.path().startsWith("/audio/"))
            << request.target.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), PlaylistSize);
}

// A list opened on a worker comes back in parts while the window runs;
// what is added meanwhile waits until it is whole, so that a track among
// the rows still to come is not listed twice, and no new row goes unkept.
TEST_F(SessionTest, TracksAddedWhileTheListComesBackWaitForItAndAreNotListedTwice)
{
    constexpr int StoredRows = DownloadKeeper::RestoreChunk + 500;
    {
        const std::unique_ptr<Session> session = startSession();
        std::vector<DownloadRow> rows;
        for (int i = 0; i < StoredRows; ++i) {
            DownloadRow row;
            row.fileName = u"Stored %1.mp3"_s.arg(i);
            // The playlist's first leg is among the last rows, paused.
            row.trackId = i == StoredRows - 2 ? u"9001"_s : u"stored-%1"_s.arg(i);
            row.state = DownloadState::Paused;
            rows.push_back(std::move(row));
        }
        session->downloads().appendAll(std::move(rows));
        session->shutDown();
    }

    auto session = std::make_unique<Session>(ServiceAddresses::singleHost(server.hostAndPort(), server.caFile()));
    session->preferences().setClientId(QString::fromLatin1(ClientId));
    session->preferences().setDownloadFolder(folder.path());
    session->keepDownloadsInBackground(data.filePath(u"downloads.sqlite"_s));
    EXPECT_FALSE(session->areDownloadsReady());
    std::optional<AddressBatch::Outcome> outcome;
    std::optional<bool> wholeAtOpening;
    QObject::connect(&session->addressBatch(), &AddressBatch::opening,
                     [&] { wholeAtOpening = session->areDownloadsReady(); });
    QObject::connect(&session->addressBatch(), &AddressBatch::addressEnded,
                     [&](const AddressBatch::Outcome &ended) { outcome = ended; });
    session->addressBatch().add({playlistAddress()}, AddressBatch::Mode::Download);
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }, 30s));
    // The address itself waited: its listing would otherwise race the rows.
    EXPECT_EQ(wholeAtOpening, true);

    EXPECT_TRUE(session->areDownloadsReady());
    EXPECT_EQ(outcome->enqueued.rows.size(), PlaylistSize - 1);
    const DownloadListModel &downloads = session->downloads();
    ASSERT_EQ(downloads.rowCount(), StoredRows + PlaylistSize - 1);
    int ofTheFirstLeg = 0;
    for (int i = 0; i < downloads.rowCount(); ++i)
        ofTheFirstLeg += downloads.row(i).trackId == u"9001"_s ? 1 : 0;
    EXPECT_EQ(ofTheFirstLeg, 1);
    EXPECT_EQ(downloads.row(StoredRows).trackId, u"9002"_s);
    ASSERT_TRUE(WaitUntil(
        [&] { return !session->queue().passRunning() && downloads.count(DownloadState::Finished) == PlaylistSize - 1; },
        60s));
    session->shutDown();
    session.reset();

    // The rows added then were kept like the rest.
    const std::unique_ptr<Session> next = startSession();
    ASSERT_TRUE(WaitUntil([&] { return next->areDownloadsReady(); }, 30s));
    EXPECT_EQ(next->downloads().rowCount(), StoredRows + PlaylistSize - 1);
}

// "Download Again" fetches an archived track once more, under a new name
// beside the old file.
TEST_F(SessionTest, AskedAgainAnArchivedTrackIsFetchedBesideItsFile)
{
    const std::unique_ptr<Session> session = startSession();
    const QList<Track> listed = open(*session, playlistAddress());
    ASSERT_FALSE(listed.isEmpty());
    session->enqueue({listed.first()}, Session::EnqueueMode::New);
    ASSERT_TRUE(WaitUntil([&] { return allFinished(*session); }, 30s));

    EXPECT_TRUE(session->enqueue({listed.first()}, Session::EnqueueMode::New).rows.isEmpty());
    session->clear();
    const Session::Enqueued again = session->enqueue({listed.first()}, Session::EnqueueMode::Again);
    ASSERT_EQ(again.rows.size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return allFinished(*session); }, 30s));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{u"Leg 1.mp3"_s, u"Leg 11.mp3"_s}));
}

// What a track is saved as follows the audio format setting: a track that
// offers MP3 and AAC arrives as its own MP3 unless the best quality is asked
// for, and one that offers only AAC as an .m4a, or converted when only MP3
// will do.
TEST_F(SessionTest, TheAudioFormatChoosesWhatEachTrackBecomes)
{
    CatalogueTrack both;
    both.id = 8001;
    both.title = u"Both"_s;
    both.durationMs = 8000;
    both.permalink = u"someone/both"_s;
    both.aac = true;
    both.aacFragmentMs = 3000;
    CatalogueTrack aacOnly = both;
    aacOnly.id = 8002;
    aacOnly.title = u"Only AAC"_s;
    aacOnly.permalink = u"someone/only-aac"_s;
    aacOnly.progressive = false;
    aacOnly.hls = false;
    for (const CatalogueTrack &track : {both, aacOnly})
        server.addTrack(track);
    const struct
    {
        AudioFormat format;
        const char16_t *bothFile;
        const char16_t *aacOnlyFile;
    } cases[] = {
        {AudioFormat::Mp3First, u"Both.mp3", u"Only AAC.m4a"},
        {AudioFormat::BestQuality, u"Both.m4a", u"Only AAC.m4a"},
        {AudioFormat::Mp3Only, u"Both.mp3", u"Only AAC.mp3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(AudioFormatName(c.format).toStdString());
        QTemporaryDir caseFolder;
        const std::unique_ptr<Session> session = startSession();
        session->preferences().setDownloadFolder(caseFolder.path());
        session->preferences().setAudioFormat(c.format);
        // The rows of the case before come back with the store: they go.
        session->clear();
        const QList<Track> tracks{resolve(*session, both.permalink), resolve(*session, aacOnly.permalink)};
        session->enqueue(tracks, Session::EnqueueMode::Again);
        ASSERT_TRUE(WaitUntil([&] { return allFinished(*session); }, 60s));
        QStringList files = QDir(caseFolder.path()).entryList(QDir::Files);
        files.sort();
        QStringList expected{QString::fromUtf16(c.bothFile), QString::fromUtf16(c.aacOnlyFile)};
        expected.sort();
        EXPECT_EQ(files, expected);
        const QString bothPath = QDir(caseFolder.path()).filePath(QString::fromUtf16(c.bothFile));
        if (bothPath.endsWith(u".mp3"_s)) {
            EXPECT_TRUE(ReadFileTags(bothPath).audio == server.audioBody(both.id)) << "not the track's own MP3";
        }
        const MediaFileFacts aac = ReadMediaFile(QDir(caseFolder.path()).filePath(QString::fromUtf16(c.aacOnlyFile)));
        EXPECT_EQ(aac.codec, c.format == AudioFormat::Mp3Only ? QByteArray("mp3") : QByteArray("aac"));
        session->shutDown();
    }
}

// An address that lists nothing says why, without a listing.
TEST_F(SessionTest, AProfilesSubListIsRefused)
{
    const std::unique_ptr<Session> session = startSession();
    std::optional<AddressRefusal> refused;
    QObject::connect(session.get(), &Session::addressRefused, [&](const AddressRefusal &why) { refused = why; });
    session->open(u"https://"_s + server.hostAndPort() + u"/someone/reposts"_s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, AddressRefusal::Kind::ProfileList);
    EXPECT_FALSE(session->isListing());
}

} // namespace
