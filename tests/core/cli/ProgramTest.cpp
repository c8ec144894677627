// The program as real processes: wavecrate itself for its options and
// statuses, and wavecrate_aimed (the same program aimed at this test's
// local catalogue) for runs and starts that meet over one download list.
// None of them has a display: a process that made a window's application
// object without being asked to would abort.

#include "CatalogueServer.h"
#include "ConnectProxy.h"
#include "EventLoop.h"
#include "FileTags.h"
#include "downloads/DownloadFiles.h"
#include "store/DownloadStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto ClientId = "program-client";
constexpr int PlaylistSize = 25;
constexpr qint64 FirstTrack = 5001;
// Far beyond any healthy run of these sizes: a safety net, not a measure.
constexpr auto Deadline = 120s;

struct Ran
{
    int status = -1;
    QString out;
    QString err;
};

// What a process wrote and how it ended, once it has.
Ran outcomeOf(QProcess &process)
{
    EXPECT_TRUE(WaitUntil([&] { return process.state() == QProcess::NotRunning; }, Deadline))
        << "still running:\n"
        << process.readAllStandardOutput().toStdString();
    Ran ran;
    ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

int countLines(const QString &text, const QString &beginning)
{
    int count = 0;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(beginning))
            ++count;
    }
    return count;
}

class ProgramTest : public ::testing::Test
{
protected:
    ProgramTest()
    {
        server.setClientId(QString::fromLatin1(ClientId));
        server.setWebHost(server.hostAndPort());
        CataloguePlaylist playlist{.id = 500, .title = u"Mixtape"_s, .permalink = u"crew/sets/mixtape"_s};
        for (int i = 0; i < PlaylistSize; ++i) {
            CatalogueTrack track;
            track.id = FirstTrack + i;
            track.title = u"Track %1"_s.arg(i + 1, 2, 10, QChar(u'0'));
            track.permalink = u"crew/track-%1"_s.arg(i + 1);
            track.audioSize = 16 * 1024 + i * 512;
            // Every third one comes as HLS segments only.
            track.progressive = i % 3 != 2;
            server.addTrack(track);
            playlist.trackIds << track.id;
        }
        server.addPlaylist(playlist);
        // The list's own: a track no playlist holds.
        CatalogueTrack loose;
        loose.id = 4999;
        loose.title = u"Earlier"_s;
        loose.permalink = u"crew/earlier"_s;
        server.addTrack(loose);
        setSetting(u"ClientID"_s, QString::fromLatin1(ClientId));
        setSetting(u"DownloadFolder"_s, windowFolder());
        QDir().mkpath(windowFolder());
        const QString runtime = home.filePath(u"runtime"_s);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void setSetting(const QString &name, const QVariant &value) const
    {
        QSettings settings(home.filePath(u"config/Nordvane/Wavecrate.conf"_s), QSettings::IniFormat);
        settings.setValue(name, value);
    }

    QString address(const QString &path) const { return u"https://"_s + server.hostAndPort() + u'/' + path; }
    QString playlistAddress() const { return address(u"crew/sets/mixtape"_s); }
    QString folder() const { return home.filePath(u"music"_s); }
    QString windowFolder() const { return home.filePath(u"window-downloads"_s); }
    QString storePath() const { return home.filePath(u"data/Nordvane/Tessaly Wavecrate/downloads.sqlite"_s); }
    QString fileOf(qint64 id) const
    {
        return folder() + u"/Track %1.mp3"_s.arg(id - FirstTrack + 1, 2, 10, QChar(u'0'));
    }

    // No display, and no desktop bus or sound server of the person running
    // the tests; the user's places are the test's own.
    QProcessEnvironment environment(bool window = false) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        // A window's application object without a display aborts here...
        environment.insert(u"QT_QPA_PLATFORM"_s, window ? u"offscreen"_s : u"xcb"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
        const QString nowhere = u"unix:path="_s + home.filePath(u"nothing-listens"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, nowhere);
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, nowhere);
        environment.insert(u"PULSE_SERVER"_s, nowhere);
        environment.insert(u"WAVECRATE_TEST_CATALOGUE"_s, server.hostAndPort());
        environment.insert(u"WAVECRATE_TEST_CA"_s, server.caFile());
        return environment;
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments, bool window = false,
                                    const QString &program = QStringLiteral(AIMED_PROGRAM)) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(window));
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted()) << process->errorString().toStdString();
        return process;
    }

    Ran run(const QStringList &arguments, bool window = false,
            const QString &program = QStringLiteral(AIMED_PROGRAM)) const
    {
        const std::unique_ptr<QProcess> process = start(arguments, window, program);
        return outcomeOf(*process);
    }

    QStringList noWindow(const QStringList &addresses) const
    {
        return QStringList{u"--no-window"_s, u"--download"_s} + addresses + QStringList{u"--folder"_s, folder()};
    }

    // The process has taken the list's lock.
    bool holdsTheList(const QProcess &process) const
    {
        QFile lock(storePath() + u".lock"_s);
        return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == process.processId();
    }

    bool fetchedAudio(qint64 id) const
    {
        const QByteArray number = QByteArray::number(id);
        for (const RecordedRequest &request : server.requests()) {
            const QByteArray path = request.path();
            if (path.contains("/" + number + "/") || path.contains("/" + number + "."))
                return true;
        }
        return false;
    }

    CatalogueServer server{CatalogueServer::Transport::Tls};
    QTemporaryDir home;
};

// The command line's answers, each without any display.
struct OptionCase
{
    const char *name;
    QStringList arguments;
    int status;
    // What standard output, or else standard error, says.
    QString out;
    QString err;
};

class ProgramOptionsTest : public ProgramTest, public ::testing::WithParamInterface<OptionCase>
{};

TEST_P(ProgramOptionsTest, AnswersWithoutADisplay)
{
    const OptionCase &c = GetParam();
    const Ran ran = run(c.arguments, false, QStringLiteral(WAVECRATE_PROGRAM));
    EXPECT_EQ(ran.status, c.status) << ran.err.toStdString();
    EXPECT_TRUE(ran.out.contains(c.out)) << ran.out.toStdString();
    EXPECT_TRUE(ran.err.contains(c.err)) << ran.err.toStdString();
    if (c.status == 2) {
        EXPECT_TRUE(ran.out.isEmpty()) << ran.out.toStdString();
        EXPECT_TRUE(ran.err.contains(u"\nUsage: wavecrate"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ProgramOptionsTest,
    ::testing::Values(
        OptionCase{"Help", {u"--help"_s}, 0, u"--no-window"_s, {}},
        OptionCase{"HelpShort", {u"-h"_s}, 0, u"--folder FOLDER"_s, {}},
        OptionCase{"Version", {u"--version"_s}, 0, u"Wavecrate "_s, {}},
        OptionCase{"UnknownOption", {u"--bogus"_s}, 2, {}, u"wavecrate: Unknown option --bogus."_s},
        OptionCase{"NotAnAddress", {u"daft punk"_s}, 2, {}, u"daft punk"_s},
        OptionCase{"DownloadWithoutAddress", {u"--download"_s}, 2, {}, u"--download"_s},
        OptionCase{"NoWindowWithoutDownload", {u"--no-window"_s}, 2, {}, u"--no-window"_s},
        OptionCase{"FolderWithoutNoWindow", {u"--folder"_s, u"/tmp"_s}, 2, {}, u"--folder"_s},
        OptionCase{"FolderWithoutValue", {u"--no-window"_s, u"--download"_s, u"--folder"_s}, 2, {}, u"--folder"_s}),
    [](const ::testing::TestParamInfo<OptionCase> &info) { return std::string(info.param.name); });

// A nightly sync: the first run fetches the whole playlist, the second
// finds every track in the archive and fetches nothing.
TEST_F(ProgramTest, ARunWithoutAWindowFetchesOnlyWhatIsNew)
{
    const Ran first = run(noWindow({playlistAddress()}));
    ASSERT_EQ(first.status, 0) << first.out.toStdString() << first.err.toStdString();
    EXPECT_EQ(countLines(first.out, u"Saved "_s), PlaylistSize) << first.out.toStdString();
    // Standard output is no terminal: no bar redrawn in place.
    EXPECT_FALSE(first.out.contains(u'\r'));
    for (qint64 id = FirstTrack; id < FirstTrack + PlaylistSize; ++id) {
        EXPECT_TRUE(first.out.contains(u"Saved "_s + QDir::toNativeSeparators(fileOf(id)) + u'\n')) << id;
        EXPECT_EQ(ReadFileTags(fileOf(id)).audio, server.audioBody(id)) << id;
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), PlaylistSize);

    server.clearRequests();
    const Ran second = run(noWindow({playlistAddress()}));
    ASSERT_EQ(second.status, 0) << second.out.toStdString() << second.err.toStdString();
    EXPECT_EQ(countLines(second.out, u"Saved "_s), 0);
    EXPECT_EQ(countLines(second.out, u"Skipped "_s), PlaylistSize) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains(u"Skipped Track 07: downloaded before\n"_s));
    for (qint64 id = FirstTrack; id < FirstTrack + PlaylistSize; ++id)
        EXPECT_FALSE(fetchedAudio(id)) << id;
}

// The settings' proxy takes the run's requests. With a proxy user stored,
// the run asks the keyring for the password first; here no bus answers, and
// it goes on with the user alone.
TEST_F(ProgramTest, ARunWithoutAWindowGoesThroughTheSettingsProxy)
{
    ConnectProxy proxy;
    proxy.requireCredentials(u"someone"_s, {});
    setSetting(u"ProxyMode"_s, u"Manual"_s);
    setSetting(u"ProxyHost"_s, u"127.0.0.1"_s);
    setSetting(u"ProxyPort"_s, proxy.port());
    setSetting(u"ProxyUser"_s, u"someone"_s);
    const Ran ran = run(noWindow({address(u"crew/earlier"_s)}));
    ASSERT_EQ(ran.status, 0) << ran.out.toStdString() << ran.err.toStdString();
    EXPECT_EQ(countLines(ran.out, u"Saved "_s), 1) << ran.out.toStdString();
    ASSERT_FALSE(proxy.tunnels().isEmpty());
    for (const QByteArray &target : proxy.tunnels())
        EXPECT_EQ(target, server.hostAndPort().toUtf8());
}

TEST_F(ProgramTest, AFailedTrackOrAddressEndsWithOneAndSaysWhy)
{
    server.setStatus(u"/audio/%1.mp3"_s.arg(FirstTrack + 3), 403);
    const Ran ran = run(noWindow({playlistAddress(), address(u"crew/gone"_s)}));
    EXPECT_EQ(ran.status, 1) << ran.out.toStdString() << ran.err.toStdString();
    EXPECT_EQ(countLines(ran.out, u"Saved "_s), PlaylistSize - 1);
    EXPECT_EQ(countLines(ran.out, u"Failed Track 04.mp3: "_s), 1) << ran.out.toStdString();
    EXPECT_TRUE(ran.out.contains(u"403"_s));
    EXPECT_TRUE(ran.out.contains(u"Failed "_s + address(u"crew/gone"_s) + u": not found"_s)) << ran.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fileOf(FirstTrack + 3)));
}

// Rows the list held from before (a window's) are not the run's: an
// earlier waiting row of another track stays waiting and is not fetched,
// and a failed row of a listed track is fetched again.
TEST_F(ProgramTest, EarlierRowsOfOtherTracksAreLeftAsTheyAre)
{
    {
        DownloadStore store(storePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
        ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
        DownloadRow earlier;
        earlier.fileName = u"Earlier.mp3"_s;
        earlier.trackId = u"4999"_s;
        earlier.transcodingAddress = server.transcodingAddress(4999);
        ASSERT_NE(store.insertRow(earlier, 1), 0);
        DownloadRow failed;
        failed.fileName = u"Track 02.mp3"_s;
        failed.trackId = QString::number(FirstTrack + 1);
        failed.transcodingAddress = server.transcodingAddress(FirstTrack + 1);
        failed.state = DownloadState::Error;
        failed.failure = u"The network went away."_s;
        ASSERT_NE(store.insertRow(failed, 2), 0);
    }
    const Ran ran = run(noWindow({playlistAddress()}));
    ASSERT_EQ(ran.status, 0) << ran.out.toStdString() << ran.err.toStdString();
    EXPECT_EQ(countLines(ran.out, u"Saved "_s), PlaylistSize);
    EXPECT_EQ(ReadFileTags(fileOf(FirstTrack + 1)).audio, server.audioBody(FirstTrack + 1));
    EXPECT_FALSE(fetchedAudio(4999));

    DownloadStore store(storePath());
    ASSERT_EQ(store.open(), DownloadStore::Outcome::Opened);
    const std::vector<DownloadStore::StoredRow> rows = store.loadRows();
    ASSERT_EQ(rows.size(), std::size_t(PlaylistSize + 1));
    EXPECT_EQ(rows.front().row.fileName, u"Earlier.mp3"_s);
    EXPECT_EQ(rows.front().row.state, DownloadState::Waiting);
}

// Followed without a window, from a timer or a cron line: each run fetches
// only what came since the one before, and ends with 0 when all of it
// arrived; a failed check ends with 1 and keeps what is followed.
TEST_F(ProgramTest, FollowedAddressesAreCheckedWithoutAWindow)
{
    const QStringList folderOption{u"--folder"_s, folder()};
    const Ran followed = run(QStringList{u"--no-window"_s, u"--follow"_s, playlistAddress()} + folderOption);
    ASSERT_EQ(followed.status, 0) << followed.out.toStdString() << followed.err.toStdString();
    EXPECT_EQ(countLines(followed.out, u"Saved "_s), PlaylistSize);
    EXPECT_TRUE(followed.out.contains(u"Mixtape: %1 new track"_s.arg(PlaylistSize))) << followed.out.toStdString();

    const QStringList check = QStringList{u"--no-window"_s, u"--check-followed"_s} + folderOption;
    const Ran quiet = run(check);
    ASSERT_EQ(quiet.status, 0) << quiet.out.toStdString() << quiet.err.toStdString();
    EXPECT_EQ(countLines(quiet.out, u"Saved "_s), 0);
    EXPECT_TRUE(quiet.out.contains(u"Mixtape: 0 new track"_s)) << quiet.out.toStdString();

    // One more track, which the user had deleted a file of another before.
    ASSERT_TRUE(QFile::remove(fileOf(FirstTrack)));
    CatalogueTrack added;
    added.id = 5900;
    added.title = u"Encore"_s;
    added.permalink = u"crew/encore"_s;
    server.addTrack(added);
    CataloguePlaylist grown{.id = 500, .title = u"Mixtape"_s, .permalink = u"crew/sets/mixtape"_s};
    for (int i = 0; i < PlaylistSize; ++i)
        grown.trackIds << FirstTrack + i;
    grown.trackIds << added.id;
    server.addPlaylist(grown);
    server.clearRequests();
    const Ran next = run(check);
    ASSERT_EQ(next.status, 0) << next.out.toStdString() << next.err.toStdString();
    EXPECT_EQ(countLines(next.out, u"Saved "_s), 1) << next.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder() + u"/Encore.mp3"_s));
    EXPECT_FALSE(QFileInfo::exists(fileOf(FirstTrack)));
    EXPECT_FALSE(fetchedAudio(FirstTrack));

    server.setStatus(u"/resolve"_s, 404);
    const Ran failed = run(check);
    EXPECT_EQ(failed.status, 1) << failed.out.toStdString();
    EXPECT_EQ(countLines(failed.out, u"Failed Mixtape"_s), 1) << failed.out.toStdString();
    server.clearMisbehaviour();
    EXPECT_EQ(run(check).status, 0);
}

#ifdef Q_OS_UNIX
// Ctrl+C stops at once and keeps the work file; the next run goes on from
// its bytes.
TEST_F(ProgramTest, CtrlCKeepsTheWorkFileForTheNextRun)
{
    const qint64 slow = FirstTrack;
    const QString audio = u"/audio/%1.mp3"_s.arg(slow);
    server.changeAudio(slow, 256 * 1024, /*newVersion=*/false);
    server.setPace(audio, 16 * 1024);
    const std::unique_ptr<QProcess> interrupted = start(noWindow({playlistAddress()}));
    const QString workFile = fileOf(slow) + u".part"_s;
    // The work file begins with the room kept for the tags: audio is what
    // comes after it.
    ASSERT_TRUE(WaitUntil(
        [&] { return QFileInfo(workFile).size() > WorkFileTagRoom(workFile) && WorkFileTagRoom(workFile) > 0; },
        Deadline));
    ::kill(static_cast<pid_t>(interrupted->processId()), SIGINT);
    const Ran stopped = outcomeOf(*interrupted);
    EXPECT_EQ(stopped.status, 130) << stopped.out.toStdString() << stopped.err.toStdString();
    EXPECT_TRUE(stopped.out.contains(u"Stopped."_s));
    EXPECT_GT(QFileInfo(workFile).size(), WorkFileTagRoom(workFile));

    server.clearMisbehaviour();
    server.clearRequests();
    const Ran next = run(noWindow({playlistAddress()}));
    ASSERT_EQ(next.status, 0) << next.out.toStdString() << next.err.toStdString();
    EXPECT_EQ(ReadFileTags(fileOf(slow)).audio, server.audioBody(slow));
    EXPECT_FALSE(QFileInfo::exists(workFile));
    const QList<RecordedRequest> resumed = server.requestsTo(audio);
    ASSERT_FALSE(resumed.isEmpty());
    EXPECT_TRUE(resumed.front().header("Range").startsWith("bytes=")) << resumed.front().header("Range").toStdString();
}
#endif

// Two starts of the window at the same moment, ten times over: one program
// runs, the other hands over to it and ends with 0; the one that runs
// answers a third. Each round's program is killed, leaving its lock for the
// next round to take over.
TEST_F(ProgramTest, TwoStartsAtTheSameMomentLeaveOneProgram)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::unique_ptr<QProcess> one = start({}, /*window=*/true);
        const std::unique_ptr<QProcess> other = start({}, /*window=*/true);
        ASSERT_TRUE(WaitUntil(
            [&] { return one->state() == QProcess::NotRunning || other->state() == QProcess::NotRunning; }, Deadline));
        QProcess &ended = one->state() == QProcess::NotRunning ? *one : *other;
        QProcess &running = &ended == one.get() ? *other : *one;
        EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().toStdString();
        EXPECT_EQ(running.state(), QProcess::Running) << running.readAllStandardError().toStdString();

        const Ran third = run({}, /*window=*/true);
        EXPECT_EQ(third.status, 0) << third.err.toStdString();
        running.kill();
        ASSERT_TRUE(running.waitForFinished());
    }
}

// A run without a window holds the list: a window started meanwhile says
// so and ends, and so does a second run.
TEST_F(ProgramTest, StartsWhileARunWithoutAWindowHoldsTheListEnd)
{
    server.changeAudio(FirstTrack, 256 * 1024, /*newVersion=*/false);
    server.setPace(u"/audio/%1.mp3"_s.arg(FirstTrack), 16 * 1024);
    const std::unique_ptr<QProcess> holder = start(noWindow({playlistAddress()}));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(fileOf(FirstTrack) + u".part"_s).size() > 0; }, Deadline));

    const Ran window = run({playlistAddress()}, /*window=*/true);
    EXPECT_EQ(window.status, 1);
    EXPECT_TRUE(window.err.contains(u"without a window (process %1)"_s.arg(holder->processId())))
        << window.err.toStdString();
    const Ran second = run(noWindow({playlistAddress()}));
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(second.err.contains(u"without a window"_s)) << second.err.toStdString();

    holder->terminate();
    EXPECT_EQ(outcomeOf(*holder).status, 130);
}

// With a window running on the same list, a run without one hands its
// addresses to the window's queue, says so and ends with 0.
TEST_F(ProgramTest, ARunWithoutAWindowHandsItsAddressesToARunningWindow)
{
    const std::unique_ptr<QProcess> window = start({}, /*window=*/true);
    // Else the run could take the list first.
    ASSERT_TRUE(WaitUntil([&] { return holdsTheList(*window); }, Deadline));
    const Ran handed = run(noWindow({address(u"crew/earlier"_s)}));
    EXPECT_EQ(handed.status, 0) << handed.err.toStdString();
    EXPECT_TRUE(handed.out.contains(u"handed to its window"_s)) << handed.out.toStdString();
    const QString file = windowFolder() + u"/Earlier.mp3"_s;
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(file); }, Deadline));
    EXPECT_EQ(ReadFileTags(file).audio, server.audioBody(4999));
    EXPECT_EQ(window->state(), QProcess::Running);
    window->kill();
    window->waitForFinished();
}

} // namespace
