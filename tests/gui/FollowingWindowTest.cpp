/*
 * Runs the real main window against a local TLS catalogue holding one playlist of three tracks.
 * Each test gets a fresh set of objects from init(): a settings store and a server first, then a
 * session aimed at that server, a Following built on the session, and a window given both. The
 * tests act through the window's commands or on Following directly, then compare what shows in the
 * window with the session's downloads, the follow list, the store and the requests the server saw.
 * Work that goes over the network is awaited up to a deadline, while effects expected within the
 * call are compared at once.
 */
#include "app/Commands.h"
#include "app/FollowController.h"
#include "app/ImageButton.h"
#include "app/TfrmFollowing.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"
#include "follow/Following.h"
#include "service/ServiceAddresses.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "store/DownloadStore.h"

#include "CatalogueServer.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Given to both the server and the window in init(), so the two agree on it.
constexpr auto ClientId = "follow-window-client";
// Far beyond any healthy run: a safety net, not a measure.
constexpr int Deadline = 30000;

} // namespace

// Following from the window, against the local catalogue: the Follow
// command while a playlist is listed, what the checks say, and the
// Following window's commands.
class FollowingWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // Made before the session and the window, because its constructor redirects the per-user INI
    // settings into a temporary folder; settings opened earlier would not be redirected.
    std::unique_ptr<ThrowawayStore> m_settings;
    std::unique_ptr<AnsweringPrompts> m_prompts;
    std::unique_ptr<CatalogueServer> m_server;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Following> m_following;
    std::unique_ptr<TfrmMain> m_window;

    // The scheme is https because init() starts the server with the TLS transport.
    QString address(const QString &path) const { return u"https://"_s + m_server->hostAndPort() + u'/' + path; }
    QAction *follow() const { return m_window->commands().Follow; }
    QString status() const { return m_window->findChild<QLabel *>(u"statusPanel3"_s)->text(); }
    int searchCount() const { return m_window->SearchCount(); }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<ThrowawayStore>();
        m_prompts = std::make_unique<AnsweringPrompts>();
        m_server = std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls);
        m_server->setClientId(QString::fromLatin1(ClientId));
        m_server->setWebHost(m_server->hostAndPort());
        // The tracks get ids 411, 412 and 413 and the playlist lists them in that order; the 3
        // that both tests expect comes from this loop.
        CataloguePlaylist playlist{.id = 41, .title = u"Roadtrip"_s, .permalink = u"artist/sets/roadtrip"_s};
        for (int i = 1; i <= 3; ++i) {
            CatalogueTrack track;
            track.id = 410 + i;
            track.title = u"Leg %1"_s.arg(i);
            track.permalink = u"artist/leg-%1"_s.arg(i);
            m_server->addTrack(track);
            playlist.trackIds << track.id;
        }
        m_server->addPlaylist(playlist);

        // The server must already exist here, since the session takes its host, port and CA file.
        m_session =
            std::make_unique<Session>(ServiceAddresses::singleHost(m_server->hostAndPort(), m_server->caFile()));
        QCOMPARE(m_session->keepDownloads(m_home->filePath(u"downloads.sqlite"_s)), DownloadStore::Outcome::Opened);
        m_following = std::make_unique<Following>(*m_session);
        m_following->setSpacing(std::chrono::milliseconds(0));
        m_following->load();
        m_window = std::make_unique<TfrmMain>(*m_session, *m_prompts);
        m_window->setFollowing(*m_following);
        m_window->SetClientID(QString::fromLatin1(ClientId));
        m_window->SetDownloadFolder(m_home->path() + u'/');
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the window was given references to Following,
        // the session and the prompts, and Following one to the session. The folder goes last
        // because the session's database lies in it.
        m_window.reset();
        m_following.reset();
        m_session.reset();
        m_server.reset();
        m_prompts.reset();
        m_settings.reset();
        m_home.reset();
    }

    // Follow applies to a listed playlist, and says what came of it; a
    // search cannot be followed.
    void aListedPlaylistCanBeFollowedAndUnfollowed()
    {
        auto *button = m_window->findChild<ImageButton *>(u"btnFollow"_s);
        QVERIFY(!button->isVisible());
        QVERIFY(!follow()->isEnabled());

        m_window->ParseURL(address(u"artist/sets/roadtrip"_s));
        // The listing arrives through the event loop, so the row count is awaited first; the
        // checks after it hold only once the playlist is listed.
        QTRY_COMPARE_WITH_TIMEOUT(searchCount(), 3, Deadline);
        QVERIFY(follow()->isEnabled());
        QVERIFY(button->isVisible());
        QVERIFY(!follow()->isChecked());

        follow()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_session->downloads().rowCount(), 3, Deadline);
        // Awaited apart from the rows, as the message need not be there the moment the third
        // download appears.
        QTRY_COMPARE_WITH_TIMEOUT(status(), u"3 new tracks: 3 from Roadtrip"_s, Deadline);
        QVERIFY(follow()->isChecked());
        QCOMPARE(m_following->list().rowCount(), 1);

        // The same command now unfollows. Nothing is awaited, so the list must be empty when
        // trigger() returns, while the three downloads stay.
        follow()->trigger();
        QCOMPARE(m_following->list().rowCount(), 0);
        QVERIFY(!follow()->isChecked());
        QCOMPARE(m_session->downloads().rowCount(), 3);

        m_window->SearchTracks(u"leg"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!follow()->isEnabled(), Deadline);
        QVERIFY(!button->isVisible());
    }

    // The Following window lists what is followed; Check Now checks it
    // again, and Delete unfollows the selected rows.
    void theFollowingWindowChecksAndUnfollows()
    {
        m_following->follow(address(u"artist/sets/roadtrip"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_session->downloads().rowCount(), 3, Deadline);
        // The first check must be over before requests are counted below, or its own traffic could
        // be taken for that of Check Now.
        QTRY_VERIFY_WITH_TIMEOUT(!m_following->isChecking(), Deadline);

        m_window->commands().Following->trigger();
        TfrmFollowing *window = m_window->following()->followingWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->isModal());
        // A reference to the live model, so the later reads through it see the result of the
        // second check and of the deletion.
        const QAbstractItemModel &rows = *window->list()->model();
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.index(0, FollowListModel::TitleColumn).data().toString(), u"Roadtrip"_s);
        QCOMPARE(rows.index(0, FollowListModel::KindColumn).data().toString(), u"Playlist"_s);
        QCOMPARE(rows.index(0, FollowListModel::BroughtColumn).data().toString(), u"3"_s);
        QVERIFY(!window->unfollowButton()->isEnabled());

        // Following has already made requests of this kind, so the test looks for one more than
        // before rather than a fixed total: with 1 so far, it waits for 2.
        const int resolves = static_cast<int>(m_server->requestsTo(u"/resolve"_s).size());
        window->checkNowButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(m_server->requestsTo(u"/resolve"_s).size()), resolves + 1, Deadline);
        QTRY_VERIFY_WITH_TIMEOUT(!m_following->isChecking(), Deadline);
        // The column tells what the latest check brought, not a running total: 3 after the first,
        // 0 now that the same three tracks are already known.
        QCOMPARE(rows.index(0, FollowListModel::BroughtColumn).data().toString(), u"0"_s);

        // Making the row current also selects it, which is what enables the button found disabled
        // above.
        window->list()->setCurrentIndex(rows.index(0, 0));
        QVERIFY(window->unfollowButton()->isEnabled());
        window->list()->setFocus();
        QTest::keyClick(window->list(), Qt::Key_Delete);
        QCOMPARE(rows.rowCount(), 0);
        // The store is read as well, because an empty list alone would not show that the entry has
        // left the database.
        QVERIFY(m_session->store()->loadFollowed().empty());
        QCOMPARE(m_session->downloads().rowCount(), 3);
    }
};

QTEST_MAIN(FollowingWindowTest)
#include "FollowingWindowTest.moc"
