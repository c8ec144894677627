#include "app/Commands.h"
#include "app/Program.h"
#include "app/TfrmMain.h"
#include "cli/ProgramIdentity.h"
#include "cli/SingleInstance.h"
#include "downloads/DownloadListModel.h"
#include "follow/Following.h"
#include "service/ServiceAddresses.h"
#include "session/AddressBatch.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "store/DownloadStore.h"

#include "CatalogueServer.h"
#include "GuiTestSupport.h"
#ifdef WAVECRATE_TEST_BUS
#include "FakeDesktop.h"
#include "SessionBus.h"
#endif

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr auto ClientId = "window-client";
// Far beyond any healthy run: a safety net, not a measure.
constexpr int Deadline = 30000;

#ifdef WAVECRATE_TEST_BUS
SessionBus *TestBus = nullptr;
#endif

} // namespace

// The window as later starts and drops reach it: a second start of the real
// program hands its command line over to this test's window, whose lock
// and server are the program's own; links dropped on the window are listed,
// on the download list added; and, on a bus of the test's own, the end of
// the queue and Show in Folder speak to the desktop.
class CommandLineWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<ThrowawayStore> m_settings;
    std::unique_ptr<AnsweringPrompts> m_prompts;
    std::unique_ptr<CatalogueServer> m_server;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Following> m_following;
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<SingleInstance> m_instance;

    QString address(const QString &path) const { return u"https://"_s + m_server->hostAndPort() + u'/' + path; }
    QString folder() const { return m_home->filePath(u"downloads"_s); }
    QTreeView *downloadsView() const { return m_window->findChild<QTreeView *>(u"lvDownloads"_s); }
    QString searchText() const { return m_window->findChild<QComboBox *>(u"cbSearchTrack"_s)->currentText(); }
    const DownloadListModel &downloads() const { return m_session->downloads(); }

    void addPlaylist(qint64 id, const QString &name, int size)
    {
        CataloguePlaylist playlist{.id = id, .title = name, .permalink = u"artist/sets/"_s + name};
        for (int i = 1; i <= size; ++i) {
            CatalogueTrack track;
            track.id = id * 10 + i;
            track.title = u"%1 %2"_s.arg(name).arg(i);
            track.permalink = u"artist/%1-%2"_s.arg(name).arg(i);
            m_server->addTrack(track);
            playlist.trackIds << track.id;
        }
        m_server->addPlaylist(playlist);
    }

    int resolvesOf(const QString &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : m_server->requestsTo(u"/resolve"_s)) {
            if (request.queryValue("permalink_url") == address(path).toUtf8())
                ++count;
        }
        return count;
    }

    // A second start of the program: it needs no display to hand over.
    int secondStart(const QStringList &arguments, QString *said = nullptr) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.insert(u"XDG_DATA_HOME"_s, m_home->filePath(u"data"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"config"_s));
        environment.insert(u"WAVECRATE_TEST_CATALOGUE"_s, m_server->hostAndPort());
        environment.insert(u"WAVECRATE_TEST_CA"_s, m_server->caFile());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(AIMED_PROGRAM), arguments);
        // The window answers on this event loop.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, Deadline))
            return -1;
        if (said)
            *said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    static void drop(QWidget *target, QMimeData *data)
    {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
    }

private slots:
    void initTestCase() { SetProgramIdentity(); }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<ThrowawayStore>();
        m_prompts = std::make_unique<AnsweringPrompts>();
        m_server = std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls);
        m_server->setClientId(QString::fromLatin1(ClientId));
        m_server->setWebHost(m_server->hostAndPort());
        addPlaylist(31, u"first"_s, 3);
        addPlaylist(32, u"second"_s, 2);
        QDir().mkpath(folder());

        m_session =
            std::make_unique<Session>(ServiceAddresses::singleHost(m_server->hostAndPort(), m_server->caFile()));
        m_following = std::make_unique<Following>(*m_session);
        m_following->setSpacing(std::chrono::milliseconds(0));
        m_following->load();
        m_window = std::make_unique<TfrmMain>(*m_session, *m_prompts);
        m_window->setFollowing(*m_following);
        // After the window's load of the settings.
        m_window->SetClientID(QString::fromLatin1(ClientId));
        m_window->SetDownloadFolder(folder() + u'/');
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // The program's own lock and server, on the store the second start
        // finds under the same XDG_DATA_HOME.
        qputenv("XDG_DATA_HOME", m_home->filePath(u"data"_s).toLocal8Bit());
        m_instance = std::make_unique<SingleInstance>(DownloadStore::defaultPath());
        QVERIFY(m_instance->lock());
        QVERIFY(m_instance->listen(/*window=*/true));
        ServeLaterStarts(*m_instance, *m_window, *m_session, *m_following);
    }

    void cleanup()
    {
        m_instance.reset();
        m_window.reset();
        m_following.reset();
        m_session.reset();
        m_server.reset();
        m_prompts.reset();
        m_settings.reset();
        m_home.reset();
    }

    // Each address is listed as if pasted, one after another: the last one's
    // tracks are what the list shows.
    void aSecondStartListsItsAddressesInTheWindow()
    {
        m_window->showMinimized();
        QCOMPARE(secondStart({address(u"artist/sets/first"_s), address(u"artist/sets/second"_s)}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(resolvesOf(u"artist/sets/second"_s), 1, Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->SearchCount(), 2, Deadline);
        QCOMPARE(resolvesOf(u"artist/sets/first"_s), 1);
        QCOMPARE(searchText(), address(u"artist/sets/second"_s));
        // It came back from where it was.
        QVERIFY(!m_window->isMinimized());
        QCOMPARE(downloads().rowCount(), 0);

        // Without addresses, a second start only brings the window back.
        m_window->showMinimized();
        QCOMPARE(secondStart({}), 0);
        QTRY_VERIFY(!m_window->isMinimized());
    }

    void aSecondStartWithDownloadAddsTheTracks()
    {
        QCOMPARE(secondStart({u"--download"_s, address(u"artist/sets/first"_s)}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(downloads().rowCount(), 3, Deadline);
        for (int i = 0; i < 3; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(downloads().state(i), DownloadState::Finished, Deadline);
        QCOMPARE(QFileInfo(folder() + u"/first 1.mp3"_s).size() > 0, true);

        // Without a window of its own, the same, and it says so.
        QString said;
        QCOMPARE(secondStart({u"--no-window"_s, u"--download"_s, address(u"artist/sets/second"_s)}, &said), 0);
        QVERIFY2(said.contains(u"handed to its window"_s), qPrintable(said));
        QTRY_COMPARE_WITH_TIMEOUT(downloads().rowCount(), 5, Deadline);
    }

    // A handed track that offers nothing to save is said in the status bar:
    // a box for each of several addresses would pile up.
    void aHandedTrackWithoutAudioIsSaidInTheStatusBar()
    {
        CatalogueTrack preview;
        preview.id = 77;
        preview.title = u"Preview"_s;
        preview.permalink = u"artist/preview"_s;
        preview.access = CatalogueTrack::Access::Preview;
        m_server->addTrack(preview);
        QCOMPARE(secondStart({address(u"artist/sets/first"_s), address(u"artist/preview"_s)}), 0);
        const auto *status = m_window->findChild<QLabel *>(u"statusPanel3"_s);
        QTRY_COMPARE_WITH_TIMEOUT(
            status->text(), u"There is no audio that can be saved for this track, please try another one."_s, Deadline);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // A followed playlist's tracks arrive at once, and those it gains by the
    // next check asked for from the command line.
    void aSecondStartWithFollowFollowsAndFetches()
    {
        QCOMPARE(secondStart({u"--follow"_s, address(u"artist/sets/first"_s)}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_following->list().rowCount(), 1, Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(downloads().rowCount(), 3, Deadline);
        QCOMPARE(m_following->list().entries().front().title, u"first"_s);

        CatalogueTrack track;
        track.id = 319;
        track.title = u"first 9"_s;
        track.permalink = u"artist/first-9"_s;
        m_server->addTrack(track);
        CataloguePlaylist grown{.id = 31, .title = u"first"_s, .permalink = u"artist/sets/first"_s};
        grown.trackIds = {311, 312, 313, 319};
        m_server->addPlaylist(grown);
        QCOMPARE(secondStart({u"--check-followed"_s}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(downloads().rowCount(), 4, Deadline);
        QCOMPARE(downloads().row(3).fileName, u"first 9.mp3"_s);
        for (int i = 0; i < 4; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(downloads().state(i), DownloadState::Finished, Deadline);
    }

    void aListOfLinksDroppedOnTheWindowIsListed()
    {
        auto *data = new QMimeData;
        data->setUrls({QUrl(address(u"artist/sets/first"_s)), QUrl(u"https://elsewhere.test/x"_s),
                       QUrl(address(u"artist/sets/second"_s))});
        std::unique_ptr<QMimeData> owned(data);
        drop(m_window.get(), data);
        QTRY_COMPARE_WITH_TIMEOUT(resolvesOf(u"artist/sets/second"_s), 1, Deadline);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->SearchCount(), 2, Deadline);
        QCOMPARE(resolvesOf(u"artist/sets/first"_s), 1);
        QCOMPARE(downloads().rowCount(), 0);

        // A drag holding no address is left alone.
        QMimeData words;
        words.setText(u"no links here"_s);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void linksDroppedOnTheDownloadListAreAdded()
    {
        QMimeData data;
        data.setText(u"Two sets: "_s + address(u"artist/sets/second"_s) + u" and, again, "_s
                     + address(u"artist/sets/second"_s) + u'.');
        drop(downloadsView()->viewport(), &data);
        QTRY_COMPARE_WITH_TIMEOUT(downloads().rowCount(), 2, Deadline);
        QCOMPARE(downloads().row(0).fileName, u"second 1.mp3"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->SearchCount(), 2, Deadline);
    }

#ifdef WAVECRATE_TEST_BUS
    // One notice at the end of the queue for all its rows, on the desktop's
    // notification service; Show in Folder asks the file manager.
    void theDesktopHearsOfTheQueueAndShowsTheFile()
    {
        if (!TestBus)
            QSKIP("No dbus-daemon for a bus of the test's own");
        const FakeDesktop desktop(TestBus->address(), FakeDesktop::Notifications | FakeDesktop::FileManager);
        QVERIFY2(desktop.problem().isEmpty(), qPrintable(desktop.problem()));
        m_window->preferences().setNotifyFinished(true);
        m_session->addressBatch().add({address(u"artist/sets/first"_s)}, AddressBatch::Mode::Download);

        QTRY_VERIFY_WITH_TIMEOUT(!desktop.notices().isEmpty(), Deadline);
        const FakeDesktop::Notice notice = desktop.notices().front();
        QVERIFY2(notice.body.startsWith(u"3 track"_s) && notice.body.endsWith(u" downloaded"_s),
                 qPrintable(notice.body));
        QCOMPARE(notice.hints.value(u"desktop-entry"_s).toString(), u"com.nordvane.Wavecrate"_s);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(downloads().state(i), DownloadState::Finished);
        QCOMPARE(desktop.notices().size(), 1);

        downloadsView()->selectionModel()->select(downloads().index(1, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_window->commands().showinfolder->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(desktop.shownItems().size(), 1, Deadline);
        QCOMPARE(desktop.shownItems().front(),
                 QStringList({QUrl::fromLocalFile(folder() + u"/first 2.mp3"_s).toString(QUrl::FullyEncoded)}));
        QVERIFY(m_prompts->opened.isEmpty());
    }
#endif
};

// The bus comes before the application, so that the window's parts find it
// the first time they look: never the desktop's own.
int main(int argc, char **argv)
{
#ifdef WAVECRATE_TEST_BUS
    SessionBus bus;
    if (bus.problem().isEmpty()) {
        TestBus = &bus;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
#endif
    QApplication application(argc, argv);
    CommandLineWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CommandLineWindowTest.moc"
