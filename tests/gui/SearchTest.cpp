#include "app/Commands.h"
#include "app/ImageView.h"
#include "app/TfrmMain.h"
#include "catalogue/TrackResultsModel.h"
#include "service/ServiceAddresses.h"
#include "service/RetryPolicy.h"
#include "service/ServiceContext.h"
#include "session/Session.h"
#include "shell/Translations.h"
#include "store/DownloadStore.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QTranslator>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString ClientId = u"search-test-client"_s;
// Far beyond any healthy request to the local server: a safety net, not a
// measure.
constexpr int Deadline = 20000;
// Longer than the pause after which typing asks for suggestions.
constexpr auto PastTheTypingPause = 400ms;
// The profile's newest likes, 1 standing for the playlist.
constexpr std::array<qint64, 7> likedFirst{300250, 1, 300003, 1, 300100, 300050, 1};

// Calls back at each paint of the widget it filters.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(std::function<void()> painted)
        : m_painted(std::move(painted))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

class SearchTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CatalogueServer> m_server;
    std::unique_ptr<ThrowawayStore> m_store;
    std::unique_ptr<AnsweringPrompts> m_prompts;
    std::unique_ptr<Session> m_session;
    // Made before the window that keeps its list in it, and gone after it.
    std::unique_ptr<TfrmMain> m_window;
    QTemporaryDir m_folder;

    QComboBox *box() const { return m_window->findChild<QComboBox *>(u"cbSearchTrack"_s); }
    QTreeView *list() const { return m_window->findChild<QTreeView *>(u"lvSearchResults"_s); }
    ImageView *image() const { return m_window->findChild<ImageView *>(u"imgSearchSelection"_s); }
    QString countLabel() const { return m_window->findChild<QLabel *>(u"lblSearchCount"_s)->text(); }
    QString webAddress(const QString &permalink) const
    {
        return u"https://"_s + m_server->hostAndPort() + u'/' + permalink;
    }

    // The same server under another of its certificate's names.
    QString shareHost() const { return u"localhost:%1"_s.arg(m_server->port()); }
    QString shareLink(const QString &code) const { return u"https://"_s + shareHost() + u'/' + code; }

    int rows() const { return list()->model()->rowCount(); }
    QString cell(int row, int column) const { return list()->model()->index(row, column).data().toString(); }
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < rows(); ++row)
            texts << cell(row, column);
        return texts;
    }
    int selectedRows() const { return static_cast<int>(list()->selectionModel()->selectedRows().size()); }
    void selectRow(int row, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect)
    {
        list()->selectionModel()->select(list()->model()->index(row, 0), how | QItemSelectionModel::Rows);
    }

    // The box and the Search command are disabled while a search or an
    // import runs.
    bool searching() const { return !box()->isEnabled(); }
    void startSearch(const QString &text)
    {
        box()->setEditText(text);
        m_window->commands().Search->trigger();
    }
    void search(const QString &text)
    {
        startSearch(text);
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);
    }
    QByteArrayList suggestionsAskedFor() const
    {
        QByteArrayList texts;
        for (const RecordedRequest &request : m_server->requestsTo(u"/search/queries"_s))
            texts << request.queryValue("q");
        return texts;
    }
    // The server paints each track's artwork in a colour of its id.
    static bool isArtworkOf(const QImage &image, qint64 id)
    {
        return !image.isNull() && std::abs(image.pixelColor(8, 8).hsvHue() - int(id * 47 % 360)) <= 8;
    }
    QStringList offsets() const
    {
        QStringList sent;
        for (const RecordedRequest &request : m_server->requestsTo(u"/search/tracks"_s))
            sent << QString::fromUtf8(request.queryValue("offset"));
        return sent;
    }
    QLabel *messagePanel() const { return m_window->findChild<QLabel *>(u"statusPanel3"_s); }
    void paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        box()->lineEdit()->selectAll();
        box()->lineEdit()->paste();
    }

    void setLimit(const char *item) { m_window->findChild<QAction *>(QString::fromLatin1(item))->setChecked(true); }

    static void addTracks(CatalogueServer &server)
    {
        for (int i = 1; i <= 350; ++i) {
            CatalogueTrack track;
            track.id = 100000 + i;
            track.title = u"Bulk %1"_s.arg(i, 3, 10, QLatin1Char('0'));
            track.genre = u"bulkgenre"_s;
            track.durationMs = 1000 * i;
            server.addTrack(track);
        }
        const struct
        {
            qint64 id;
            const char *title;
            const char *kind;
            bool progressive;
            qint64 likes;
            CatalogueTrack::Artwork artwork;
            const char *permalink;
        } mixed[] = {
            {1, "Mixed jpeg", "track", true, 9, CatalogueTrack::Artwork::Jpeg, "artist/jpeg"},
            {2, "Mixed playlist", "system-playlist", true, 5, CatalogueTrack::Artwork::Jpeg, "artist/playlist"},
            {3, "Mixed hls only", "track", false, 7, CatalogueTrack::Artwork::Jpeg, "artist/hls"},
            {4, "Mixed upper kind", "Track", true, 10, CatalogueTrack::Artwork::Png, "artist/upper"},
            {5, "Mixed no artwork", "track", true, 100, CatalogueTrack::Artwork::None, "artist/none"},
        };
        // One track among good ones whose date cannot be read.
        for (const qint64 id : {20, 21, 22}) {
            CatalogueTrack track;
            track.id = id;
            track.title = u"Odd %1"_s.arg(id);
            track.genre = u"oddgenre"_s;
            if (id == 21)
                track.displayDate = u"not a date"_s;
            server.addTrack(track);
        }
        for (const auto &m : mixed) {
            CatalogueTrack track;
            track.id = m.id;
            track.title = QString::fromUtf8(m.title);
            track.genre = u"mixedgenre"_s;
            track.kind = QString::fromUtf8(m.kind);
            track.progressive = m.progressive;
            // Without its progressive MP3 it offers nothing that can be saved.
            track.hls = m.progressive;
            track.likes = m.likes;
            track.artwork = m.artwork;
            track.permalink = QString::fromUtf8(m.permalink);
            server.addTrack(track);
        }
        // What the catalogue offers today, side by side on one page.
        using Access = CatalogueTrack::Access;
        const struct
        {
            qint64 id;
            const char *title;
            Access access;
            bool progressive;
            bool hls;
            bool encrypted;
        } offers[] = {
            {31, "Offer progressive", Access::Full, true, true, false},
            {32, "Offer hls", Access::Full, false, true, false},
            {33, "Offer preview", Access::Preview, true, true, false},
            {34, "Offer protected", Access::Full, false, false, true},
            {35, "Offer blocked", Access::Blocked, true, true, false},
            {36, "Offer second preview", Access::Preview, false, true, false},
        };
        for (const auto &o : offers) {
            CatalogueTrack track;
            track.id = o.id;
            track.title = QString::fromUtf8(o.title);
            track.genre = u"offergenre"_s;
            track.access = o.access;
            track.progressive = o.progressive;
            track.hls = o.hls;
            track.encrypted = o.encrypted;
            track.permalink = u"offer/%1"_s.arg(o.id);
            server.addTrack(track);
        }
        addPlaylistAndProfile(server);
    }

    // The long playlist's tracks, in playlist order, as the list shows them:
    // the first five whole in the resolve reply, then 120 bare ids, among
    // them two previews, an HLS-only track and one the service no longer has.
    static QList<qint64> playlistOrder()
    {
        QList<qint64> ids;
        for (qint64 id = 200124; id >= 200001; --id)
            ids << id;
        ids.insert(60, 299999);
        return ids;
    }
    static bool isPlaylistPreview(qint64 id) { return id == 200010 || id == 200100; }
    static QStringList playlistTitles()
    {
        QStringList titles;
        for (const qint64 id : playlistOrder()) {
            if (id != 299999 && !isPlaylistPreview(id))
                titles << u"Chain %1"_s.arg(id - 200000, 3, 10, QLatin1Char('0'));
        }
        return titles;
    }
    static QStringList profileTitles(int count)
    {
        QStringList titles;
        for (int i = 250; i > 250 - count; --i)
            titles << u"Upload %1"_s.arg(i, 3, 10, QLatin1Char('0'));
        return titles;
    }

    static void addPlaylistAndProfile(CatalogueServer &server)
    {
        CataloguePlaylist playlist;
        playlist.id = 70001;
        playlist.title = u"Long chain"_s;
        playlist.permalink = u"chainartist/sets/long-chain"_s;
        playlist.trackIds = playlistOrder();
        for (qint64 id = 200001; id <= 200124; ++id) {
            CatalogueTrack track;
            track.id = id;
            track.title = u"Chain %1"_s.arg(id - 200000, 3, 10, QLatin1Char('0'));
            track.genre = u"chaingenre"_s;
            track.durationMs = 60000;
            if (isPlaylistPreview(id))
                track.access = CatalogueTrack::Access::Preview;
            // One among the whole tracks and one among the bare ids.
            track.progressive = id != 200123 && id != 200050;
            server.addTrack(track);
        }
        server.addPlaylist(playlist);

        // Uploaded a day apart, listed by the service newest first.
        CatalogueUser user;
        user.id = 80001;
        user.username = u"Profile artist"_s;
        user.permalink = u"profileartist"_s;
        for (int i = 1; i <= 250; ++i) {
            CatalogueTrack track;
            track.id = 300000 + i;
            track.title = u"Upload %1"_s.arg(i, 3, 10, QLatin1Char('0'));
            track.genre = u"uploadgenre"_s;
            track.durationMs = 1000;
            track.displayDate =
                QDateTime(QDate(2020, 1, 1), QTime(9, 0), QTimeZone::utc()).addDays(i).toString(Qt::ISODate);
            user.trackIds << track.id;
            server.addTrack(track);
        }
        // Its likes, newest first: tracks, and the playlist three times.
        for (const qint64 id : likedFirst)
            user.likes << CatalogueUser::Like{id == 1 ? playlist.id : id, id == 1};
        // Then the rest of its uploads, newest first, past the first page.
        for (int i = 250; i >= 1; --i) {
            if (std::find(likedFirst.begin(), likedFirst.end(), 300000 + i) == likedFirst.end())
                user.likes << CatalogueUser::Like{300000 + i, false};
        }
        server.addUser(user);
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(u"Tessaly Wavecrate"_s);
        m_server =
            std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls, CatalogueServer::Certificate::Trusted);
        m_server->setClientId(ClientId);
        m_server->setWebHost(m_server->hostAndPort());
        addTracks(*m_server);
    }

    void init()
    {
        m_store = std::make_unique<ThrowawayStore>();
        // Rows handed to the download list wait in a folder that does not
        // exist, so nothing is ever fetched.
        m_store->set({{u"ClientID"_s, ClientId}, {u"DownloadFolder"_s, m_folder.filePath(u"absent"_s)}});
        m_prompts = std::make_unique<AnsweringPrompts>();
        ServiceAddresses addresses = ServiceAddresses::singleHost(m_server->hostAndPort(), m_server->caFile());
        addresses.shareHost = shareHost();
        m_session = std::make_unique<Session>(addresses);
        // The waits after a 429, a thousandth of the program's.
        RetryPolicy quick;
        quick.scale = 0.001;
        m_session->service().setRetryPolicy(quick);
        m_server->setClientId(ClientId);
        m_server->setWebAppClientId({});
        m_window = std::make_unique<TfrmMain>(*m_session, *m_prompts);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_server->clearMisbehaviour();
        m_server->clearRequests();
    }

    void cleanup()
    {
        m_window.reset();
        m_session.reset();
        m_prompts.reset();
        m_store.reset();
    }

    void pagedSearchFollowsNextPagesUntilTheTotal()
    {
        startSearch(u"bulkgenre"_s);
        QVERIFY(!box()->isEnabled() && !m_window->findChild<QToolButton *>(u"btnSearch"_s)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);
        QCOMPARE(offsets(), (QStringList{u"0"_s, u"200"_s}));
        const RecordedRequest first = m_server->requestsTo(u"/search/tracks"_s).first();
        QCOMPARE(first.queryValue("client_id"), ClientId.toUtf8());
        QCOMPARE(first.queryValue("limit"), QByteArray("200"));
        QCOMPARE(rows(), 350);
        QCOMPARE(cell(0, TrackResultsModel::Title), u"Bulk 001"_s);
        QCOMPARE(cell(0, TrackResultsModel::Duration), u"00:00:01"_s);
        QCOMPARE(cell(349, TrackResultsModel::Id), u"100350"_s);
        QCOMPARE(countLabel(), u"350"_s);
        QCOMPARE(m_window->SearchProgress(), 0);
        QCOMPARE(m_window->SearchMax(), 350);
        QVERIFY(box()->isEnabled());
        QVERIFY(m_window->commands().Search->isEnabled());
        QVERIFY(m_prompts->asked.isEmpty());
    }

    void resultsLimitEndsTheSearchAtItsRow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("expectedRows");
        QTest::addColumn<QStringList>("expectedOffsets");
        QTest::newRow("50") << u"N501"_s << 50 << QStringList{u"0"_s};
        QTest::newRow("200") << u"N2001"_s << 200 << QStringList{u"0"_s};
        QTest::newRow("500") << u"N5001"_s << 350 << QStringList{u"0"_s, u"200"_s};
    }

    void resultsLimitEndsTheSearchAtItsRow()
    {
        QFETCH(QString, item);
        QFETCH(int, expectedRows);
        QFETCH(QStringList, expectedOffsets);
        setLimit(item.toLatin1().constData());
        search(u"bulkgenre"_s);
        QCOMPARE(rows(), expectedRows);
        QCOMPARE(offsets(), expectedOffsets);
    }

    void onlyTracksWithAnMp3StreamAreListed()
    {
        search(u"mixedgenre"_s);
        QCOMPARE(column(TrackResultsModel::Title),
                 (QStringList{u"Mixed jpeg"_s, u"Mixed upper kind"_s, u"Mixed no artwork"_s}));
        QCOMPARE(countLabel(), u"3"_s);
        QCOMPARE(m_server->requestsTo(u"/search/tracks"_s).size(), 1);
    }

    // Every track with an MP3 in an unencrypted form gets a row; the others
    // are counted in the status bar, so that a short list says why.
    void aMixedPageListsExactlyTheTracksWithAnMp3()
    {
        QLabel *panel = m_window->findChild<QLabel *>(u"statusPanel3"_s);
        search(u"offergenre"_s);
        QCOMPARE(column(TrackResultsModel::Title), (QStringList{u"Offer progressive"_s, u"Offer hls"_s}));
        QCOMPARE(countLabel(), u"2"_s);
        QCOMPARE(panel->text(), u"4 tracks left out: 2 previews only, 1 protected, 1 blocked"_s);
        QVERIFY(m_prompts->asked.isEmpty());

        // A search that leaves nothing out does not keep the earlier count.
        search(u"bulkgenre"_s);
        QVERIFY2(!panel->text().contains(u"left out"_s), qPrintable(panel->text()));
    }

    void aSearchWithoutResultsLeavesAnEmptyList()
    {
        search(u"bulkgenre"_s);
        search(u"no such thing"_s);
        QCOMPARE(rows(), 0);
        QCOMPARE(countLabel(), u"-"_s);
        QCOMPARE(m_server->requestsTo(u"/search/tracks"_s).size(), 3);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    void aFailedLaterPageKeepsTheRowsAndSaysTheListMayBeIncomplete()
    {
        // Once the first page is listed, the server fails.
        connect(list()->model(), &QAbstractItemModel::rowsInserted, this,
                [this] { m_server->setStatus(u"/search/tracks"_s, 500); });
        search(u"bulkgenre"_s);
        QCOMPARE(offsets(), (QStringList{u"0"_s, u"200"_s}));
        QCOMPARE(rows(), 200);
        QCOMPARE(countLabel(), u"200"_s);
        QVERIFY(m_prompts->asked.isEmpty());
        QVERIFY(box()->isEnabled());
        const QString said = m_window->findChild<QLabel *>(u"statusPanel3"_s)->text();
        QVERIFY2(said.contains(u"may be incomplete"_s) && said.contains(u"HTTP status 500"_s), qPrintable(said));
    }

    // A failed search says why, once, instead of looking like one that found
    // nothing; a refused client ID points to where it is set.
    void aFailedFirstPageSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("client ID refused") << 401 << QStringList{u"HTTP status 401"_s, u"client ID"_s, u"Settings"_s};
        QTest::newRow("forbidden") << 403 << QStringList{u"HTTP status 403"_s, u"client ID"_s};
        QTest::newRow("too many requests") << 429 << QStringList{u"HTTP status 429"_s, u"try again"_s};
        QTest::newRow("server error") << 500 << QStringList{u"HTTP status 500"_s, m_server->hostAndPort()};
    }

    void aFailedFirstPageSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QStringList, told);
        m_server->setStatus(u"/search/tracks"_s, status);
        search(u"bulkgenre"_s);
        QCOMPARE(rows(), 0);
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked[0].icon, Prompts::Icon::Warning);
        for (const QString &part : told)
            QVERIFY2(m_prompts->asked[0].text.contains(part), qPrintable(m_prompts->asked[0].text));
        QVERIFY(box()->isEnabled());
    }

    // The service's passing refusals never stop a search or an import: a
    // burst of 429 answers is waited out, and a client ID that the web app
    // has replaced is read from it, stored at once and used from then on.
    void busyServiceAndRotatedClientIdAreWeathered()
    {
        m_server->setStatus(u"/search/tracks"_s, 429, 2);
        search(u"bulkgenre"_s);
        QCOMPARE(rows(), 350);
        QCOMPARE(offsets(), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"200"_s}));

        const QString rotated = u"RotatedClientIdOfTheWebApp000042"_s;
        m_server->setClientId(rotated);
        m_server->setWebAppClientId(rotated);
        m_server->clearRequests();
        search(webAddress(u"artist/jpeg"_s));
        QCOMPARE(column(TrackResultsModel::Id), QStringList{u"1"_s});
        QVERIFY(m_prompts->asked.isEmpty());
        QCOMPARE(m_window->ClientID(), rotated);
        QCOMPARE(m_store->value(u"ClientID"_s).toString(), rotated);
        const QList<RecordedRequest> resolved = m_server->requestsTo(u"/resolve"_s);
        QCOMPARE(resolved.size(), 2);
        QCOMPARE(resolved[1].queryValue("client_id"), rotated.toUtf8());
        search(u"mixedgenre"_s);
        QCOMPARE(rows(), 3);
        QCOMPARE(m_server->requestsTo(u"/"_s).size(), 1);
    }

    void anUnreadableTrackIsLeftOutAndTheSearchGoesOn()
    {
        search(u"oddgenre"_s);
        QCOMPARE(column(TrackResultsModel::Id), (QStringList{u"20"_s, u"22"_s}));
        QCOMPARE(messagePanel()->text(), u"1 track left out: 1 unreadable"_s);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // Each part of the summary is a numerus text of its own: the count and
    // each reason take the form their language gives that number.
    void theLeftOutSummarySpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German, 1") << QLocale(QLocale::German) << u"oddgenre"_s
                                   << u"1 Titel ausgelassen: 1 nicht lesbar"_s;
        QTest::newRow("German, 4") << QLocale(QLocale::German) << u"offergenre"_s
                                   << u"4 Titel ausgelassen: 2 nur als Vorschau, 1 geschützt, 1 gesperrt"_s;
        QTest::newRow("French, 1") << QLocale(QLocale::French) << u"oddgenre"_s
                                   << u"1 titre écarté\u00a0: 1 illisible"_s;
        QTest::newRow("French, 4") << QLocale(QLocale::French) << u"offergenre"_s
                                   << u"4 titres écartés\u00a0: 2 extraits seulement, 1 protégé, 1 bloqué"_s;
        QTest::newRow("Spanish, 1") << QLocale(QLocale::Spanish) << u"oddgenre"_s << u"1 pista omitida: 1 ilegible"_s;
        QTest::newRow("Spanish, 4") << QLocale(QLocale::Spanish) << u"offergenre"_s
                                    << u"4 pistas omitidas: 2 solo en vista previa, 1 protegida, 1 bloqueada"_s;
    }
    void theLeftOutSummarySpeaksTheUsersLanguage()
    {
        QFETCH(QLocale, language);
        QFETCH(QString, genre);
        QFETCH(QString, shown);
        const QList<QTranslator *> translators = installTranslations(*QCoreApplication::instance(), language);
        const auto uninstall = qScopeGuard([&] { qDeleteAll(translators); });
        search(genre);
        QCOMPARE(messagePanel()->text(), shown);
    }

    void aFailedImportNamesTheRequestsFailure()
    {
        m_server->setStatus(u"/resolve"_s, 500);
        search(webAddress(u"artist/jpeg"_s));
        QCOMPARE(m_prompts->asked.size(), 1);
        const QString told = m_prompts->asked[0].text;
        QVERIFY2(told.startsWith(u"Could not get Details from SoundCloud. "_s) && told.contains(u"HTTP status 500"_s)
                     && !told.contains(u"URL is valid"_s),
                 qPrintable(told));
    }

    void theSearchCommandRoutesTheText()
    {
        search(QString());
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked[0].icon, Prompts::Icon::Information);
        QCOMPARE(m_prompts->asked[0].text, u"Please enter an artist, band or tracks."_s);
        QVERIFY(m_server->requests().isEmpty());

        // Blanks and an upper-case scheme make text for the search, sent as
        // typed; blanks around an address do not (see the pasted addresses).
        for (const QString &text : {u" "_s, u"HTTPS://"_s + m_server->hostAndPort() + u"/artist/jpeg"_s}) {
            m_server->clearRequests();
            search(text);
            const QList<RecordedRequest> searched = m_server->requestsTo(u"/search/tracks"_s);
            QVERIFY(!searched.isEmpty());
            QCOMPARE(QString::fromUtf8(searched.first().queryValue("q")), text);
            QVERIFY(m_server->requestsTo(u"/resolve"_s).isEmpty());
        }
    }

    void importingAnAddressListsItsTrackSelected()
    {
        search(u"bulkgenre"_s);
        m_server->clearRequests();
        startSearch(webAddress(u"artist/jpeg"_s));
        QVERIFY(searching());
        QVERIFY(!m_window->commands().Search->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);
        const QList<RecordedRequest> resolved = m_server->requestsTo(u"/resolve"_s);
        QCOMPARE(resolved.size(), 1);
        QCOMPARE(QString::fromUtf8(resolved[0].queryValue("permalink_url")), webAddress(u"artist/jpeg"_s));
        QCOMPARE(resolved[0].queryValue("client_id"), ClientId.toUtf8());
        QCOMPARE(column(TrackResultsModel::Id), QStringList{u"1"_s});
        QCOMPARE(selectedRows(), 1);
        QCOMPARE(countLabel(), u"1"_s);
        QTRY_VERIFY(isArtworkOf(image()->image(), 1));
        QCOMPARE(m_server->requestsTo(u"/artworks/1-t500x500.jpg"_s).size(), 1);
        QVERIFY(m_prompts->asked.isEmpty());

        // A kind written in capitals is a track too.
        search(webAddress(u"artist/upper"_s));
        QCOMPARE(column(TrackResultsModel::Id), QStringList{u"4"_s});

        // The service reads back exactly what was pasted: its own "&", "+"
        // and escapes are not parameters or escapes of the resolve request.
        const QString pasted = webAddress(u"artist/jpeg?in=a%2Fb&x=a+b"_s);
        m_server->clearRequests();
        search(pasted);
        const QList<RecordedRequest> exact = m_server->requestsTo(u"/resolve"_s);
        QCOMPARE(exact.size(), 1);
        QCOMPARE(QString::fromUtf8(exact[0].queryValue("permalink_url")), pasted);
        QVERIFY(exact[0].target.contains("a%252Fb%26x%3Da%2Bb&client_id="));
        QCOMPARE(column(TrackResultsModel::Id), QStringList{u"1"_s});
    }

    // A pasted address loses the blanks and line breaks around it and its
    // fragment. A short share link is asked where it leads, and that address
    // is resolved if it is the web host's; the redirect is followed once.
    void aPastedAddressIsTidiedAndAShareLinkFollowedOnce_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("warning");
        const QString link = shareLink(u"AbC12"_s);
        QTest::newRow("web address") << u"  "_s + webAddress(u"artist/jpeg#t=1:23"_s) + u"\r\n"_s << QString()
                                     << webAddress(u"artist/jpeg"_s) << QString();
        QTest::newRow("share link") << u" "_s + link + u"#t=1:23\n"_s << webAddress(u"artist/jpeg?si=x7"_s)
                                    << webAddress(u"artist/jpeg?si=x7"_s) << QString();
        QTest::newRow("share link elsewhere")
            << link << u"https://elsewhere.invalid/artist/jpeg"_s << QString()
            << u"The short link %1 leads to https://elsewhere.invalid/artist/jpeg, which is not a SoundCloud "
               "address. It was not followed."_s.arg(link);
        QTest::newRow("share link to a share link")
            << link << shareLink(u"Other"_s) << QString()
            << u"The short link %1 leads to %2, which is not a SoundCloud address. It was not followed."_s.arg(
                   link, shareLink(u"Other"_s));
    }

    void aPastedAddressIsTidiedAndAShareLinkFollowedOnce()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, location);
        QFETCH(QString, resolved);
        QFETCH(QString, warning);
        if (!location.isEmpty())
            m_server->setReply(u"/AbC12"_s, {302, "text/html", "<a>moved</a>", {{"Location", location.toUtf8()}}});
        paste(pasted);
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        m_window->commands().Search->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);
        QCOMPARE(m_server->requestsTo(u"/AbC12"_s).size(), location.isEmpty() ? 0 : 1);
        QVERIFY(m_server->requestsTo(u"/Other"_s).isEmpty());
        const QList<RecordedRequest> resolves = m_server->requestsTo(u"/resolve"_s);
        if (resolved.isEmpty()) {
            QVERIFY(resolves.isEmpty());
            QCOMPARE(m_prompts->asked.size(), 1);
            QCOMPARE(m_prompts->asked[0].icon, Prompts::Icon::Warning);
            QCOMPARE(m_prompts->asked[0].text, warning);
            QCOMPARE(rows(), 0);
        } else {
            QCOMPARE(resolves.size(), 1);
            QCOMPARE(QString::fromUtf8(resolves[0].queryValue("permalink_url")), resolved);
            QCOMPARE(column(TrackResultsModel::Id), QStringList{u"1"_s});
            QVERIFY(m_prompts->asked.isEmpty());
        }
    }

    void aRefusedImportWarnsAndKeepsTheList_data()
    {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QString>("warning");
        QTest::newRow("not a track") << u"artist/playlist"_s
                                     << u"You can only import tracks, please try another one."_s;
        QTest::newRow("no MP3 stream")
            << u"artist/hls"_s << u"There is no audio that can be saved for this track, please try another one."_s;
        QTest::newRow("only a preview")
            << u"offer/33"_s << u"There is no audio that can be saved for this track, please try another one."_s;
        QTest::newRow("unknown address")
            << u"artist/unknown"_s << u"Could not get Details from SoundCloud. Please check if the URL is valid."_s;
        QTest::newRow("a profile's reposts")
            << u"profileartist/reposts"_s
            << u"You can only import playlists, profiles and tracks, please try another one."_s;
        QTest::newRow("a profile's playlists")
            << u"profileartist/sets/"_s
            << u"You can only import playlists, profiles and tracks, please try another one."_s;
    }

    void aRefusedImportWarnsAndKeepsTheList()
    {
        QFETCH(QString, permalink);
        QFETCH(QString, warning);
        search(u"mixedgenre"_s);
        selectRow(2);
        search(webAddress(permalink));
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked[0].icon, Prompts::Icon::Warning);
        QCOMPARE(m_prompts->asked[0].text, warning);
        // A profile's other pages are refused without asking the service.
        if (permalink.startsWith(u"profileartist/"_s))
            QVERIFY(m_server->requestsTo(u"/resolve"_s).isEmpty());
        QCOMPARE(rows(), 3);
        QCOMPARE(countLabel(), u"3"_s);
        // The first row joins the selection that was there.
        QCOMPARE(selectedRows(), 2);
        QVERIFY(list()->selectionModel()->isRowSelected(0));
    }

    // A playlist keeps its own order: its whole tracks come from the resolve
    // reply, the rest are asked for by id, at most 50 a request, and every
    // track with an MP3 gets a row. Added to the downloads, the rows queue
    // in that order.
    void aPlaylistListsItsTracksInOrder()
    {
        // An earlier sort gives way to the playlist's order.
        search(u"mixedgenre"_s);
        emit list()->header()->sectionClicked(TrackResultsModel::Title);
        m_server->clearRequests();

        paste(webAddress(u"chainartist/sets/long-chain"_s));
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        QTest::keyClick(box()->lineEdit(), Qt::Key_Return);
        QVERIFY(searching());
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);

        QCOMPARE(column(TrackResultsModel::Title), playlistTitles());
        QCOMPARE(countLabel(), u"122"_s);
        QCOMPARE(m_window->SearchMax(), 125);
        QCOMPARE(m_window->SearchProgress(), 0);
        QCOMPARE(messagePanel()->text(), u"3 tracks left out: 2 previews only, 1 unavailable"_s);
        QVERIFY(m_prompts->asked.isEmpty());
        QVERIFY(!list()->header()->isSortIndicatorShown());
        QStringList asked;
        for (const RecordedRequest &batch : m_server->requestsTo(u"/tracks"_s)) {
            const QList<QByteArray> ids = batch.queryValue("ids").split(',');
            QVERIFY(ids.size() <= 50);
            QCOMPARE(batch.queryValue("client_id"), ClientId.toUtf8());
            for (const QByteArray &id : ids)
                asked << QString::fromUtf8(id);
        }
        QStringList bare;
        for (const qint64 id : playlistOrder().mid(5))
            bare << QString::number(id);
        QCOMPARE(asked, bare);
        QCOMPARE(m_server->requestsTo(u"/tracks"_s).size(), 3);

        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
        m_window->commands().Download->trigger();
        const QAbstractItemModel *downloads = m_window->findChild<QTreeView *>(u"lvDownloads"_s)->model();
        QStringList queued;
        for (int row = 0; row < downloads->rowCount(); ++row)
            queued << downloads->index(row, 0).data().toString().chopped(4);
        QCOMPARE(queued, playlistTitles());

        // A sort chosen afterwards works as for a search.
        emit list()->header()->sectionClicked(TrackResultsModel::Title);
        QCOMPARE(cell(0, TrackResultsModel::Title), u"Chain 001"_s);
        QCOMPARE(rows(), 122);
    }

    // With a kept list, a playlist or a profile listed again marks the tracks
    // downloaded before, wherever their pages put them, and adding all of it
    // queues only the others: a sync fetches nothing twice.
    void aListingMarksTheTracksDownloadedBefore_data()
    {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("archived");
        // One among the playlist's whole tracks and one among its bare ids;
        // the profile's newest on its first page and oldest on its second.
        QTest::newRow("playlist") << u"chainartist/sets/long-chain"_s << playlistTitles()
                                  << QStringList{u"200124"_s, u"200060"_s};
        QTest::newRow("profile") << u"profileartist"_s << profileTitles(250) << QStringList{u"300250"_s, u"300001"_s};
    }
    void aListingMarksTheTracksDownloadedBefore()
    {
        QFETCH(QString, permalink);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, archived);
        QCOMPARE(m_session->keepDownloads(
                     m_folder.filePath(u"downloads-%1.sqlite"_s.arg(QString::fromUtf8(QTest::currentDataTag())))),
                 DownloadStore::Outcome::Opened);
        for (const QString &id : archived)
            m_session->store()->archive(id, u"Before %1.mp3"_s.arg(id), QDateTime::currentDateTimeUtc());

        search(webAddress(permalink));
        QCOMPARE(column(TrackResultsModel::Title), titles);
        QStringList marked;
        QStringList markedTitles;
        for (int row = 0; row < rows(); ++row) {
            const QModelIndex id = list()->model()->index(row, 0);
            if (!id.data().toString().startsWith(u"\u2713 "_s))
                continue;
            marked << id.data().toString().mid(2);
            markedTitles << cell(row, TrackResultsModel::Title);
            QCOMPARE(id.data(Qt::ToolTipRole).toString(), u"Downloaded before as Before %1.mp3"_s.arg(marked.last()));
        }
        QCOMPARE(marked, archived);

        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
        m_window->commands().Download->trigger();
        const QAbstractItemModel *downloads = m_window->findChild<QTreeView *>(u"lvDownloads"_s)->model();
        QStringList queued;
        for (int row = 0; row < downloads->rowCount(); ++row)
            queued << downloads->index(row, 0).data().toString().chopped(4);
        QStringList expected = titles;
        for (const QString &title : markedTitles)
            expected.removeOne(title);
        QCOMPARE(queued.size(), titles.size() - archived.size());
        QCOMPARE(queued, expected);
    }

    // A profile lists its tracks newest first, following the service's next
    // page until it names none; its track list is the profile itself.
    void aProfileListsItsTracksNewestFirst_data()
    {
        QTest::addColumn<QString>("permalink");
        QTest::newRow("profile") << u"profileartist"_s;
        QTest::newRow("its tracks") << u"profileartist/tracks"_s;
    }
    void aProfileListsItsTracksNewestFirst()
    {
        QFETCH(QString, permalink);
        paste(webAddress(permalink));
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        m_window->commands().Search->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);

        const QList<RecordedRequest> resolved = m_server->requestsTo(u"/resolve"_s);
        QCOMPARE(resolved.size(), 1);
        QCOMPARE(QString::fromUtf8(resolved[0].queryValue("permalink_url")), webAddress(u"profileartist"_s));
        QCOMPARE(column(TrackResultsModel::Title), profileTitles(250));
        QCOMPARE(countLabel(), u"250"_s);
        const QList<RecordedRequest> pages = m_server->requestsTo(u"/users/80001/tracks"_s);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].queryValue("offset"), QByteArray("0"));
        QCOMPARE(pages[0].queryValue("limit"), QByteArray("200"));
        // The second page is the one the service named, cursor and all.
        QVERIFY2(pages[1].queryValue("offset").contains(",tracks,"), pages[1].target.constData());
        for (const RecordedRequest &page : pages)
            QCOMPARE(page.queryValue("client_id"), ClientId.toUtf8());
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // A profile's likes list the liked tracks in the order liked, page by
    // page; the liked playlists are counted in the status bar, never opened.
    void aProfilesLikesListTheLikedTracks()
    {
        QStringList expected{u"Upload 250"_s, u"Upload 003"_s, u"Upload 100"_s, u"Upload 050"_s};
        for (const QString &title : profileTitles(250)) {
            if (!expected.contains(title))
                expected << title;
        }
        paste(webAddress(u"profileartist/likes"_s));
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        m_window->commands().Search->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);

        const QList<RecordedRequest> resolved = m_server->requestsTo(u"/resolve"_s);
        QCOMPARE(resolved.size(), 1);
        QCOMPARE(QString::fromUtf8(resolved[0].queryValue("permalink_url")), webAddress(u"profileartist"_s));
        QCOMPARE(column(TrackResultsModel::Title), expected);
        QCOMPARE(countLabel(), u"250"_s);
        QCOMPARE(m_server->requestsTo(u"/users/80001/likes"_s).size(), 2);
        QVERIFY(m_server->requestsTo(u"/users/80001/tracks"_s).isEmpty());
        QVERIFY(m_server->requestsTo(u"/tracks"_s).isEmpty());
        const QString said = messagePanel()->text();
        QVERIFY2(said.startsWith(u"3 playlist"_s), qPrintable(said));
        QVERIFY(m_prompts->asked.isEmpty());
    }

    void aListingEndsAtTheResultsLimit_data()
    {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QString>("pagePath");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("playlist") << u"chainartist/sets/long-chain"_s << u"/tracks"_s << playlistTitles().mid(0, 50);
        QTest::newRow("profile") << u"profileartist"_s << u"/users/80001/tracks"_s << profileTitles(50);
    }
    void aListingEndsAtTheResultsLimit()
    {
        QFETCH(QString, permalink);
        QFETCH(QString, pagePath);
        QFETCH(QStringList, expected);
        setLimit("N501");
        search(webAddress(permalink));
        QCOMPARE(column(TrackResultsModel::Title), expected);
        QCOMPARE(m_server->requestsTo(pagePath).size(), 1);
    }

    // A failed batch or page ends the listing with the rows found so far
    // and says so; with nothing listed, the failure is told in a message.
    void aFailedBatchOrPageEndsTheListing_data()
    {
        QTest::addColumn<QString>("permalink");
        QTest::addColumn<QString>("failingPath");
        QTest::addColumn<bool>("fromTheStart"); // else once rows are listed
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("playlist's first batch")
            << u"chainartist/sets/long-chain"_s << u"/tracks"_s << true << playlistTitles().mid(0, 5);
        QTest::newRow("profile's second page")
            << u"profileartist"_s << u"/users/80001/tracks"_s << false << profileTitles(200);
        QTest::newRow("profile's first page")
            << u"profileartist"_s << u"/users/80001/tracks"_s << true << QStringList();
    }
    void aFailedBatchOrPageEndsTheListing()
    {
        QFETCH(QString, permalink);
        QFETCH(QString, failingPath);
        QFETCH(bool, fromTheStart);
        QFETCH(QStringList, expected);
        if (fromTheStart)
            m_server->setStatus(failingPath, 500);
        else
            connect(list()->model(), &QAbstractItemModel::rowsInserted, this,
                    [this, failingPath] { m_server->setStatus(failingPath, 500); });
        search(webAddress(permalink));
        QCOMPARE(column(TrackResultsModel::Title), expected);
        QCOMPARE(countLabel(), expected.isEmpty() ? u"-"_s : QString::number(expected.size()));
        QVERIFY(box()->isEnabled());
        if (expected.isEmpty()) {
            QCOMPARE(m_prompts->asked.size(), 1);
            const QString told = m_prompts->asked[0].text;
            QVERIFY2(told.startsWith(u"The listing failed. "_s) && told.contains(u"HTTP status 500"_s),
                     qPrintable(told));
        } else {
            QVERIFY(m_prompts->asked.isEmpty());
            const QString said = messagePanel()->text();
            QVERIFY2(said.contains(u"may be incomplete"_s) && said.contains(u"HTTP status 500"_s), qPrintable(said));
        }
    }

    // Escape, wherever the focus is in the window, stops a search or a
    // listing: the rows found so far stay, and nothing more is asked for.
    void escapeStopsARunAndKeepsItsRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pagePath");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("asked"); // the crawling request among them
        QTest::addColumn<bool>("inTheList");
        QTest::newRow("search, in the list") << u"bulkgenre"_s << u"/search/tracks"_s << 200 << 2 << true;
        QTest::newRow("profile, in the window")
            << webAddress(u"profileartist"_s) << u"/users/80001/tracks"_s << 200 << 2 << false;
        QTest::newRow("playlist, in the list")
            << webAddress(u"chainartist/sets/long-chain"_s) << u"/tracks"_s << 5 << 1 << true;
        QTest::newRow("likes, in the window")
            << webAddress(u"profileartist/likes"_s) << u"/users/80001/likes"_s << 197 << 2 << false;
    }
    void escapeStopsARunAndKeepsItsRows()
    {
        QFETCH(QString, text);
        QFETCH(QString, pagePath);
        QFETCH(int, kept);
        QFETCH(int, asked);
        QFETCH(bool, inTheList);
        // Once rows are listed, the next answer crawls.
        connect(list()->model(), &QAbstractItemModel::rowsInserted, this,
                [this, pagePath] { m_server->setPieces(pagePath, 1024, 500); });
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        startSearch(text);
        QTRY_VERIFY_WITH_TIMEOUT(rows() == kept && m_server->requestsTo(pagePath).size() == asked, Deadline);
        QVERIFY(searching());

        QWidget *target = inTheList ? static_cast<QWidget *>(list()) : m_window.get();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!searching());
        QCOMPARE(rows(), kept);
        QCOMPARE(countLabel(), QString::number(kept));
        QCOMPARE(m_window->SearchProgress(), 0);
        m_server->clearRequests();
        runEventLoop(1s);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(rows(), kept);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // Escape while an address is being resolved drops the answer: the list
    // stays as it was, and nothing is said or asked for afterwards.
    void escapeDropsAResolveUnderWay()
    {
        search(u"mixedgenre"_s);
        // About two seconds for the answer.
        m_server->setReplyDelay(u"/resolve"_s, 2000);
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        startSearch(webAddress(u"profileartist"_s));
        QTRY_COMPARE(m_server->requestsTo(u"/resolve"_s).size(), 1);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(!searching());
        QCOMPARE(countLabel(), u"3"_s);
        // Past the time the answer needs.
        runEventLoop(3s);
        QCOMPARE(rows(), 3);
        QVERIFY(m_server->requestsTo(u"/users/80001/tracks"_s).isEmpty());
        QVERIFY(m_prompts->asked.isEmpty());
    }

    void typingAsksForSuggestionsAndAddressesDoNot()
    {
        QLineEdit *edit = box()->lineEdit();
        QTest::keyClicks(edit, u"mix"_s);
        QTRY_COMPARE(box()->count(), 5);
        // Three keystrokes inside the pause: one request.
        const QList<RecordedRequest> asked = m_server->requestsTo(u"/search/queries"_s);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last().queryValue("q"), QByteArray("mix"));
        QCOMPARE(asked.last().queryValue("limit"), QByteArray("10"));
        QCOMPARE(box()->itemText(0), u"mixed jpeg"_s);
        QCOMPARE(box()->currentText(), u"mix"_s);
        QCOMPARE(edit->cursorPosition(), 3);
        QCOMPARE(m_window->commands().Search->text(), u"&Find Tracks"_s);

        // Typing goes on into the box while the drop-down list is open.
        QTest::keyClick(box()->view(), Qt::Key_E);
        QCOMPARE(box()->currentText(), u"mixe"_s);
        QTRY_COMPARE(suggestionsAskedFor().last(), QByteArray("mixe"));

        // A failed request keeps the entries there were, and says nothing.
        m_server->setStatus(u"/search/queries"_s, 503);
        QTest::keyClicks(edit, u"d"_s);
        QTRY_COMPARE(suggestionsAskedFor().last(), QByteArray("mixed"));
        // Time for the local server's answer to arrive, which changes nothing.
        runEventLoop(300ms);
        QCOMPARE(box()->count(), 5);
        QCOMPARE(box()->currentText(), u"mixed"_s);
        QVERIFY(m_prompts->asked.isEmpty());
        // A reply that cannot be read empties the list, never the box.
        m_server->setReply(u"/search/queries"_s, {200, "text/html", "<html>busy</html>", {}});
        QTest::keyClicks(edit, u"e"_s);
        QTRY_COMPARE(box()->count(), 0);
        QCOMPARE(box()->currentText(), u"mixede"_s);
        QCOMPARE(edit->cursorPosition(), 6);
        QVERIFY(m_prompts->asked.isEmpty());
        m_server->clearMisbehaviour();

        m_server->clearRequests();
        QApplication::clipboard()->setText(webAddress(u"a"_s));
        edit->selectAll();
        edit->paste();
        runEventLoop(PastTheTypingPause);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(box()->count(), 0);
        QCOMPARE(box()->currentText(), webAddress(u"a"_s));
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        QCOMPARE(m_window->findChild<QToolButton *>(u"btnSearch"_s)->text(), u"&Convert URL"_s);

        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        runEventLoop(PastTheTypingPause);
        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(m_window->commands().Search->text(), u"&Find Tracks"_s);
    }

    void aChosenSuggestionAsksForNoMoreSuggestions()
    {
        QTest::keyClicks(box()->lineEdit(), u"mixed"_s);
        QTRY_COMPARE(box()->count(), 5);
        m_server->clearRequests();
        emit box()->activated(2);
        QCOMPARE(box()->currentText(), u"mixed hls only"_s);
        runEventLoop(PastTheTypingPause);
        QVERIFY(m_server->requests().isEmpty());
        QTest::keyClicks(box()->lineEdit(), u"x"_s);
        QTRY_COMPARE(suggestionsAskedFor(), QByteArrayList({"mixed hls onlyx"}));
    }

    // A suggestion chosen while the pause after typing still runs, or while
    // the answer for the typed text is under way, ends the typing: neither
    // opens the drop-down again over the chosen text.
    void aChosenSuggestionEndsThePendingSuggestions_data()
    {
        QTest::addColumn<bool>("answerUnderWay");
        QTest::newRow("pause running") << false;
        QTest::newRow("answer under way") << true;
    }
    void aChosenSuggestionEndsThePendingSuggestions()
    {
        QFETCH(bool, answerUnderWay);
        QTest::keyClicks(box()->lineEdit(), u"mixed"_s);
        QTRY_COMPARE(box()->count(), 5);
        box()->hidePopup();
        m_server->setReplyDelay(u"/search/queries"_s, 1000);
        // The typed text becomes the first entry's; the entries stay until
        // an answer replaces them.
        QTest::keyClicks(box()->lineEdit(), u" jpeg"_s);
        if (answerUnderWay)
            QTRY_COMPARE(suggestionsAskedFor().last(), QByteArray("mixed jpeg"));
        const qsizetype asked = suggestionsAskedFor().size();
        box()->setCurrentIndex(0);
        emit box()->activated(0);
        QCOMPARE(box()->currentText(), u"mixed jpeg"_s);
        // Past the pause and the answer's delay.
        runEventLoop(1500ms);
        QCOMPARE(suggestionsAskedFor().size(), asked);
        QVERIFY(!box()->view()->isVisible());
        QCOMPARE(box()->currentText(), u"mixed jpeg"_s);
    }

    // Suggestions refused for the client ID read the current one from the
    // web app, as a search does, and then arrive.
    void suggestionsRecoverARefusedClientId()
    {
        const QString rotated = u"RotatedClientIdOfTheWebApp000043"_s;
        m_server->setClientId(rotated);
        m_server->setWebAppClientId(rotated);
        QTest::keyClicks(box()->lineEdit(), u"mix"_s);
        QTRY_COMPARE_WITH_TIMEOUT(box()->count(), 5, Deadline);
        QCOMPARE(m_window->ClientID(), rotated);
        QCOMPARE(m_store->value(u"ClientID"_s).toString(), rotated);
        const QList<RecordedRequest> asked = m_server->requestsTo(u"/search/queries"_s);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].queryValue("client_id"), ClientId.toUtf8());
        QCOMPARE(asked[1].queryValue("client_id"), rotated.toUtf8());
        QCOMPARE(m_server->requestsTo(u"/"_s).size(), 1);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // Keys typed into the box reach the combo box, which hands them to its
    // line edit itself; a test that sends them to the line edit reaches it
    // directly. Enter runs the search both ways.
    void enterInTheBoxRunsTheSearch()
    {
        for (QWidget *target : {static_cast<QWidget *>(box()->lineEdit()), static_cast<QWidget *>(box())}) {
            search(u"bulk 001"_s);
            QCOMPARE(rows(), 1);
            box()->setEditText(u"mixedgenre"_s);
            QTest::keyClick(target, Qt::Key_Return);
            QTRY_COMPARE(rows(), 3);
        }
        QCOMPARE(m_server->requestsTo(u"/search/tracks"_s).size(), 4);
    }

    // The open suggestions hold the keyboard focus. Enter searches for the
    // typed text, or for the entry the user moved to with the keys, and
    // editing keys, pasting included, still reach the box.
    void keysWhileSuggestionsAreOpen()
    {
        const auto searchedFor = [this] {
            const QList<RecordedRequest> searches = m_server->requestsTo(u"/search/tracks"_s);
            return searches.isEmpty() ? QByteArray() : searches.last().queryValue("q");
        };
        QTest::keyClicks(box()->lineEdit(), u"mix"_s);
        QTRY_VERIFY(box()->view()->isVisible());
        QTest::keyClick(box()->view(), Qt::Key_Return);
        QVERIFY(!box()->view()->isVisible());
        QTRY_VERIFY(!searching());
        QCOMPARE(searchedFor(), QByteArray("mix"));
        QCOMPARE(box()->currentText(), u"mix"_s);

        QTest::keyClicks(box()->lineEdit(), u"e"_s);
        QTRY_VERIFY(box()->view()->isVisible());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box()->view(), Qt::Key_Down);
        QTest::keyClick(box()->view(), Qt::Key_Return);
        QCOMPARE(box()->currentText(), u"mixed upper kind"_s);
        QTRY_VERIFY(!searching());
        QCOMPARE(searchedFor(), QByteArray("mixed upper kind"));
        QCOMPARE(column(TrackResultsModel::Title), QStringList({u"Mixed upper kind"_s}));

        box()->lineEdit()->selectAll();
        QTest::keyClicks(box()->lineEdit(), u"mix"_s);
        QTRY_VERIFY(box()->view()->isVisible());
        QApplication::clipboard()->setText(webAddress(u"artist/jpeg"_s));
        QTest::keyClick(box()->view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box()->view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box()->currentText(), webAddress(u"artist/jpeg"_s));
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        QVERIFY(!box()->view()->isVisible());
        QTest::keyClick(box()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!searching());
        QCOMPARE(m_server->requestsTo(u"/resolve"_s).size(), 1);
        QCOMPARE(column(TrackResultsModel::Title), QStringList({u"Mixed jpeg"_s}));

        // Escape closes the suggestions and keeps the text; Enter then
        // searches for it.
        box()->lineEdit()->selectAll();
        QTest::keyClicks(box()->lineEdit(), u"mix"_s);
        QTRY_VERIFY(box()->view()->isVisible());
        QTest::keyClick(box()->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box()->view()->isVisible());
        QCOMPARE(box()->currentText(), u"mix"_s);
        QTest::keyClick(box()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!searching());
        QCOMPARE(searchedFor(), QByteArray("mix"));
    }

    void selectingOneRowShowsItsArtwork()
    {
        search(u"mixedgenre"_s);
        selectRow(1); // PNG
        QTRY_VERIFY(isArtworkOf(image()->image(), 4));
        // The larger picture, of the same kind.
        QCOMPARE(m_server->requestsTo(u"/artworks/4-t500x500.png"_s).size(), 1);

        selectRow(0, QItemSelectionModel::Select); // a second row clears it
        QVERIFY(image()->image().isNull());
        selectRow(1, QItemSelectionModel::Deselect); // back to one row: its artwork
        QTRY_VERIFY(isArtworkOf(image()->image(), 1));

        m_server->clearRequests();
        selectRow(2); // no artwork address: cleared, nothing asked
        QVERIFY(image()->image().isNull());
        QVERIFY(m_server->requests().isEmpty());

        selectRow(0);
        QTRY_VERIFY(isArtworkOf(image()->image(), 1));
        // Neither the larger picture nor the listed one: none.
        m_server->setStatus(u"/artworks/4-t500x500.png"_s, 404);
        m_server->setStatus(u"/artworks/4-large.png"_s, 404);
        selectRow(1);
        QTRY_VERIFY(image()->image().isNull());
    }

    // The decoder is chosen by the address's own ending, letter case and all.
    // Artwork that has no decoder, or does not decode, clears the picture:
    // the previous row's never stays beside the selected one.
    void artworkIsDecodedByTheEndingOfItsAddress()
    {
        QString items;
        int id = 0;
        for (const QString &artwork : {u"/artworks/1-large.jpg"_s, u"/bytes/10.PNG"_s, u"/bytes/10.png"_s}) {
            items += (items.isEmpty() ? u""_s : u","_s)
                + uR"({"kind":"track","id":%1,"title":"t","description":"","duration":1000,"genre":"",
                      "likes_count":0,"display_date":"2024-03-01T18:30:00Z","artwork_url":"%2",
                      "media":{"transcodings":[{"url":"%3"}]}})"_s.arg(++id)
                      .arg(m_server->url(artwork), m_server->transcodingAddress(1));
        }
        CannedReply page;
        page.body = (uR"({"total_results":3,"collection":[)"_s + items + u"]}"_s).toUtf8();
        m_server->setReply(u"/search/tracks"_s, page);
        search(u"canned"_s);
        QCOMPARE(rows(), 3);

        for (const int row : {1, 2}) { // fetched, but no decoder; not a PNG after all
            selectRow(0);
            QTRY_VERIFY(isArtworkOf(image()->image(), 1));
            selectRow(row);
            QTRY_VERIFY(image()->image().isNull());
        }
        QCOMPARE(m_server->requestsTo(u"/bytes/10.PNG"_s).size(), 1);
        QCOMPARE(m_server->requestsTo(u"/bytes/10.png"_s).size(), 1);
    }

    // The id, duration, likes and date columns sort by value, the others by
    // their text.
    void headerClicksSortByValue()
    {
        search(u"mixedgenre"_s);
        selectRow(1);
        QTRY_VERIFY(isArtworkOf(image()->image(), 4));
        const QString selectedId = cell(1, TrackResultsModel::Id);
        QHeaderView *header = list()->header();
        m_server->clearRequests();

        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(TrackResultsModel::Likes) + 5, header->height() / 2));
        QCOMPARE(column(TrackResultsModel::Likes), (QStringList{u"9"_s, u"10"_s, u"100"_s}));
        emit header->sectionClicked(TrackResultsModel::Likes);
        QCOMPARE(column(TrackResultsModel::Likes), (QStringList{u"100"_s, u"10"_s, u"9"_s}));
        emit header->sectionClicked(TrackResultsModel::Id); // another column starts ascending
        QCOMPARE(column(TrackResultsModel::Id), (QStringList{u"1"_s, u"4"_s, u"5"_s}));
        QCOMPARE(selectedRows(), 1);
        QCOMPARE(cell(list()->selectionModel()->selectedRows().first().row(), TrackResultsModel::Id), selectedId);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!image()->image().isNull());

        // Rows of a later search take their place in the chosen order.
        search(u"mixedgenre"_s);
        QCOMPARE(column(TrackResultsModel::Id), (QStringList{u"1"_s, u"4"_s, u"5"_s}));
    }

    void firstClickOnTheIdColumnSortsDescending()
    {
        search(u"mixedgenre"_s);
        emit list()->header()->sectionClicked(TrackResultsModel::Id);
        QCOMPARE(column(TrackResultsModel::Id), (QStringList{u"5"_s, u"4"_s, u"1"_s}));
    }

    void keysAndDoubleClickOfTheList()
    {
        search(u"mixedgenre"_s);
        QAction *download = m_window->commands().Download;
        QVERIFY(download->isEnabled());
        QSignalSpy added(download, &QAction::triggered);
        list()->setFocus();

        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(selectedRows(), 0);
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selectedRows(), 3);
        QTest::keyClick(list(), Qt::Key_Return);
        const QPoint onRow = list()->visualRect(list()->model()->index(0, TrackResultsModel::Title)).center();
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, onRow);
        QCOMPARE(added.size(), 0);

        selectRow(0);
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(added.size(), 1);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, onRow);
        QCOMPARE(added.size(), 2);
    }
    // Each pause in typing asks once, and only the answer for the text in
    // the box is shown: the older request's answer, however late, never is.
    void typingAsksOncePerPauseAndShowsOnlyTheLatestAnswer()
    {
        QLineEdit *edit = box()->lineEdit();
        // About two seconds for the first answer.
        m_server->setPace(u"/search/queries"_s, 200);
        QTest::keyClicks(edit, u"bulk"_s);
        QTRY_COMPARE(suggestionsAskedFor(), QByteArrayList({"bulk"}));
        m_server->clearMisbehaviour();
        edit->selectAll();
        QTest::keyClicks(edit, u"mixed"_s);

        QTRY_COMPARE(box()->count(), 5);
        QCOMPARE(box()->itemText(0), u"mixed jpeg"_s);
        QCOMPARE(suggestionsAskedFor(), QByteArrayList({"bulk", "mixed"}));
        // Past the time the first answer needs.
        runEventLoop(3s);
        QCOMPARE(box()->count(), 5);
        QCOMPARE(box()->itemText(0), u"mixed jpeg"_s);
        QCOMPARE(box()->currentText(), u"mixed"_s);
        QCOMPARE(suggestionsAskedFor().size(), 2);
    }

    // The list paints and answers while later pages arrive: the rows shown
    // are those listed, a row clicked then is the one shown there, shows its
    // artwork and goes to the downloads, and stays chosen as rows are added.
    void selectingAndAddingToDownloadsDuringASearch()
    {
        // Every page after the first crawls.
        connect(list()->model(), &QAbstractItemModel::rowsInserted, this,
                [this] { m_server->setPieces(u"/search/tracks"_s, 8 * 1024, 300); });
        int paintedWithRows = 0;
        PaintWatch watch([&] {
            if (rows() > 0 && searching())
                ++paintedWithRows;
        });
        list()->viewport()->installEventFilter(&watch);
        startSearch(u"bulkgenre"_s);
        QTRY_VERIFY_WITH_TIMEOUT(rows() >= 200 && paintedWithRows > 0, Deadline);
        QVERIFY(searching());

        const QRect third = list()->visualRect(list()->model()->index(2, TrackResultsModel::Artist));
        QVERIFY(list()->viewport()->rect().contains(third));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(selectedRows(), 1);
        QVERIFY(list()->selectionModel()->isRowSelected(2));
        QTRY_VERIFY(isArtworkOf(image()->image(), 100003));
        m_window->commands().Download->trigger();
        QVERIFY(searching());
        const QAbstractItemModel *downloads = m_window->findChild<QTreeView *>(u"lvDownloads"_s)->model();
        QCOMPARE(downloads->rowCount(), 1);
        QCOMPARE(downloads->index(0, 0).data().toString(), u"Bulk 003.mp3"_s);

        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);
        QCOMPARE(rows(), 350);
        QCOMPARE(selectedRows(), 1);
        QVERIFY(list()->selectionModel()->isRowSelected(2));
        QVERIFY(isArtworkOf(image()->image(), 100003));
    }

    // Rows that arrive into a sorted list take their place without joining
    // the selection: "Add to Downloads" adds what the user chose.
    void rowsArrivingIntoASortedListStayUnchosen()
    {
        search(u"mixedgenre"_s);
        emit list()->header()->sectionClicked(TrackResultsModel::Title);
        emit list()->header()->sectionClicked(TrackResultsModel::Title); // titles descending: later pages land above
        connect(list()->model(), &QAbstractItemModel::rowsInserted, this,
                [this] { m_server->setPieces(u"/search/tracks"_s, 8 * 1024, 300); });
        startSearch(u"bulkgenre"_s);
        QTRY_VERIFY_WITH_TIMEOUT(rows() >= 200, Deadline);
        QVERIFY(searching());
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
        const int chosen = selectedRows();
        QTRY_VERIFY_WITH_TIMEOUT(!searching(), Deadline);
        QCOMPARE(rows(), 350);
        QCOMPARE(cell(0, TrackResultsModel::Title), u"Bulk 350"_s);
        QCOMPARE(selectedRows(), chosen);
        m_window->commands().Download->trigger();
        const QAbstractItemModel *downloads = m_window->findChild<QTreeView *>(u"lvDownloads"_s)->model();
        QCOMPARE(downloads->rowCount(), chosen);
        QCOMPARE(downloads->index(0, 0).data().toString(), u"Bulk %1.mp3"_s.arg(chosen, 3, 10, QLatin1Char('0')));
    }

    // The artwork shown is always the selected row's: an answer for a row
    // selected before arrives too late to be shown.
    void aSelectionChangeDropsTheArtworkUnderWay_data()
    {
        QTest::addColumn<int>("next");
        QTest::addColumn<qint64>("shownId"); // 0: no picture
        QTest::newRow("to a row with artwork") << 1 << qint64(4);
        QTest::newRow("to a row without") << 2 << qint64(0);
    }
    void aSelectionChangeDropsTheArtworkUnderWay()
    {
        QFETCH(int, next);
        QFETCH(qint64, shownId);
        search(u"mixedgenre"_s);
        // About two seconds for the first row's picture.
        m_server->setPace(u"/artworks/1-t500x500.jpg"_s, 300);
        selectRow(0);
        QTRY_COMPARE(m_server->requestsTo(u"/artworks/1-t500x500.jpg"_s).size(), 1);
        selectRow(next);
        const auto showsTheRightPicture = [&] {
            return shownId ? isArtworkOf(image()->image(), shownId) : image()->image().isNull();
        };
        QTRY_VERIFY(showsTheRightPicture());
        // Past the time the first picture needs.
        runEventLoop(3s);
        QVERIFY(showsTheRightPicture());
    }

    // Nothing arrives into a closed window: an answer under way as it closes
    // changes nothing and asks for nothing more.
    // The filter box narrows the rows to those whose artist or title holds
    // every word, without a request; what is added and shown is what the
    // list shows, and a new search starts unfiltered.
    void theFilterNarrowsTheRowsWithoutARequest()
    {
        search(u"mixedgenre"_s);
        QCOMPARE(rows(), 3);
        auto *filter = m_window->findChild<QLineEdit *>(u"edtFilter"_s);
        QVERIFY(filter);
        m_server->clearRequests();
        const struct
        {
            const char *typed;
            QStringList shown;
        } cases[] = {
            {"upper", {u"Mixed upper kind"_s}},
            {"UPLOADER  Jpeg", {u"Mixed jpeg"_s}}, // the artist and the title, any letter case
            {"mixed", {u"Mixed jpeg"_s, u"Mixed upper kind"_s, u"Mixed no artwork"_s}},
            {"mixed nothing", {}},
            {"", {u"Mixed jpeg"_s, u"Mixed upper kind"_s, u"Mixed no artwork"_s}},
        };
        for (const auto &c : cases) {
            filter->setText(QString::fromUtf8(c.typed));
            QCOMPARE(column(TrackResultsModel::Title), c.shown);
        }
        QVERIFY(m_server->requests().isEmpty());

        filter->setText(u"artwork"_s);
        selectRow(0);
        QCOMPARE(cell(0, TrackResultsModel::Id), u"5"_s);
        m_window->commands().Download->trigger();
        auto *downloads = m_window->findChild<QTreeView *>(u"lvDownloads"_s)->model();
        QCOMPARE(downloads->rowCount(), 1);
        QCOMPARE(downloads->index(0, 0).data().toString(), u"Mixed no artwork.mp3"_s);
        filter->setText(u"jpeg"_s);
        selectRow(0);
        QTRY_VERIFY(isArtworkOf(image()->image(), 1));

        search(u"offergenre"_s);
        QCOMPARE(filter->text(), QString());
        QCOMPARE(rows(), 2);
    }

    // The columns of a playlist's listing: its place first, the artist, and
    // the format that a download saves, which follows the setting.
    void aPlaylistShowsThePlaceTheArtistAndTheFormat()
    {
        search(u"mixedgenre"_s);
        QVERIFY(list()->isColumnHidden(TrackResultsModel::Position));
        QCOMPARE(cell(0, TrackResultsModel::Artist), u"uploader"_s);
        QCOMPARE(cell(0, TrackResultsModel::Format), u"MP3 128"_s);
        search(webAddress(u"chainartist/sets/long-chain"_s));
        QVERIFY(!list()->isColumnHidden(TrackResultsModel::Position));
        QCOMPARE(list()->header()->visualIndex(TrackResultsModel::Position), 0);
        QCOMPARE(cell(0, TrackResultsModel::Position), u"1"_s);
        QCOMPARE(cell(1, TrackResultsModel::Position), u"2"_s);
        emit list()->header()->sectionClicked(TrackResultsModel::Position);
        emit list()->header()->sectionClicked(TrackResultsModel::Position);
        QCOMPARE(cell(0, TrackResultsModel::Position), u"125"_s);
        search(u"mixedgenre"_s);
        QVERIFY(list()->isColumnHidden(TrackResultsModel::Position));
    }

    // Searches and addresses are remembered, the newest first and each
    // once, up to twenty, in the drop-down and in the settings; the typed
    // text picks those that hold it.
    void theDropDownKeepsTheLatestSearches()
    {
        for (int i = 1; i <= 22; ++i)
            m_session->preferences().setSearchHistory(m_session->preferences().searchHistory() << u"old %1"_s.arg(i));
        QCOMPARE(m_session->preferences().searchHistory().size(), 20);
        search(u"mixedgenre"_s);
        search(webAddress(u"artist/jpeg"_s));
        search(u"mixedgenre"_s);
        const QStringList history = m_session->preferences().searchHistory();
        QCOMPARE(history.size(), 20);
        QCOMPARE(history.mid(0, 3), (QStringList{u"mixedgenre"_s, webAddress(u"artist/jpeg"_s), u"old 1"_s}));
        QVERIFY(!history.contains(u"old 19"_s));
        box()->setEditText(QString());
        QTest::keyClick(box()->lineEdit(), Qt::Key_A);
        QTest::keyClick(box()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(box()->count(), 20);
        QCOMPARE(box()->itemText(0), u"mixedgenre"_s);

        // Typed text: the history's entries that hold it, then the service's
        // suggestions apart from them.
        m_server->clearRequests();
        QTest::keyClicks(box()->lineEdit(), u"mixed"_s);
        QTRY_VERIFY(!suggestionsAskedFor().isEmpty());
        QTRY_VERIFY(box()->count() > 1);
        QCOMPARE(box()->itemText(0), u"mixedgenre"_s);

        m_window->SaveRegSettings();
        QCOMPARE(m_store->value(u"SearchHistory"_s).toStringList().mid(0, 2),
                 (QStringList{u"mixedgenre"_s, webAddress(u"artist/jpeg"_s)}));
    }

    // A search that finds nothing says so; a new search or an address
    // takes the earlier run's word away.
    void aSearchWithoutHitsSaysSoAndTheNextRunClearsTheWord()
    {
        search(u"nosuchgenre"_s);
        QCOMPARE(rows(), 0);
        QCOMPARE(messagePanel()->text(), u"No tracks found."_s);
        search(u"offergenre"_s);
        QCOMPARE(messagePanel()->text(), u"4 tracks left out: 2 previews only, 1 protected, 1 blocked"_s);
        search(webAddress(u"artist/jpeg"_s));
        QCOMPARE(rows(), 1);
        QCOMPARE(messagePanel()->text(), QString());
    }

    // Addresses as people type them, without a scheme, are addresses too.
    void anAddressWithoutASchemeIsAnAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the host") << m_server->hostAndPort() + u"/artist/jpeg"_s;
        QTest::newRow("www.") << u"www."_s + m_server->hostAndPort() + u"/artist/jpeg"_s;
        QTest::newRow("m.") << u"m."_s + m_server->hostAndPort() + u"/artist/jpeg"_s;
    }
    void anAddressWithoutASchemeIsAnAddress()
    {
        QFETCH(QString, typed);
        QTest::keyClicks(box()->lineEdit(), typed);
        QCOMPARE(m_window->commands().Search->text(), u"&Convert URL"_s);
        m_server->clearRequests();
        search(typed);
        const QList<RecordedRequest> resolved = m_server->requestsTo(u"/resolve"_s);
        QCOMPARE(resolved.size(), 1);
        QCOMPARE(QString::fromUtf8(resolved[0].queryValue("permalink_url")), webAddress(u"artist/jpeg"_s));
        QCOMPARE(column(TrackResultsModel::Id), QStringList{u"1"_s});
    }

    // The panel asks for the larger picture and, where there is none, for
    // the one the track lists; either fills the panel, its shape kept.
    void theArtworkFallsBackToTheListedPictureAndFillsThePanel()
    {
        search(u"mixedgenre"_s);
        m_server->clearRequests();
        m_server->setStatus(u"/artworks/1-t500x500.jpg"_s, 404);
        selectRow(0);
        QTRY_VERIFY(isArtworkOf(image()->image(), 1));
        QCOMPARE(m_server->requestsTo(u"/artworks/1-t500x500.jpg"_s).size(), 1);
        QCOMPARE(m_server->requestsTo(u"/artworks/1-large.jpg"_s).size(), 1);

        // A small picture is drawn as large as the panel allows.
        image()->resize(300, 200);
        QImage drawn(image()->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QImage small(20, 20, QImage::Format_RGB32);
        small.fill(Qt::red);
        image()->setImage(small);
        image()->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(drawn.pixelColor(150, 5), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(150, 195), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(20, 100).alpha(), 0); // beside the square, nothing
    }

    void closingDuringARequest_data()
    {
        QTest::addColumn<bool>("artwork");
        QTest::newRow("search") << false;
        QTest::newRow("artwork") << true;
    }
    void closingDuringARequest()
    {
        QFETCH(bool, artwork);
        const QString slowPath = artwork ? u"/artworks/1-t500x500.jpg"_s : u"/search/tracks"_s;
        if (artwork)
            search(u"mixedgenre"_s);
        // About two seconds for the answer.
        m_server->setPace(slowPath, artwork ? 300 : 1500);
        if (artwork)
            selectRow(0);
        else
            startSearch(u"mixedgenre"_s);
        QTRY_COMPARE(m_server->requestsTo(slowPath).size(), 1);
        const int listed = rows();
        QSignalSpy closed(m_window.get(), &TfrmMain::closed);

        QVERIFY(m_window->close());
        QCOMPARE(closed.count(), 1);
        m_server->clearRequests();
        // Past the time the answer needs.
        runEventLoop(3s);

        QVERIFY(m_server->requests().isEmpty());
        QCOMPARE(rows(), listed);
        QVERIFY(image()->image().isNull());
        QVERIFY(m_prompts->asked.isEmpty());
    }
};

QTEST_MAIN(SearchTest)
#include "SearchTest.moc"
