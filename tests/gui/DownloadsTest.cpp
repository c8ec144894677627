#include "app/Commands.h"
#include "app/DownloadController.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/DownloadQueue.h"
#include "downloads/ProgressBarPainter.h"
#include "downloads/ProgressDelegate.h"
#include "format/ByteStringFormat.h"
#include "service/HttpChannel.h"
#include "service/ServiceAddresses.h"
#include "service/ServiceContext.h"
#include "session/Session.h"
#include "catalogue/TrackResultsModel.h"
#include "store/DownloadStore.h"

#include "CatalogueServer.h"
#include "EventLoop.h"
#include "FileTags.h"
#include "media/TagRoom.h"
#include "GuiTestSupport.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSystemTrayIcon>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Far beyond any healthy transfer of these sizes, and far below the
// channel's 60 s idle time-out, so that a row that waited for the time-out
// fails its test.
constexpr int Deadline = 20000;

DownloadRow rowOf(const QString &fileName, DownloadState state)
{
    DownloadRow row;
    row.fileName = fileName;
    row.state = state;
    return row;
}

struct QueuedTrack
{
    qint64 id;
    QString title;
    qint64 size = 8 * 1024;
    bool hlsOnly = false; // its MP3 comes in HLS segments only
};

} // namespace

class DownloadsTest : public QObject
{
    Q_OBJECT

private:
    void makeWindow(const ServiceAddresses &addresses = ServiceAddresses::builtIn())
    {
        m_session = std::make_unique<Session>(addresses);
        m_window = std::make_unique<TfrmMain>(*m_session, *m_prompts);
        m_window->SetDownloadFolder(m_folder->path() + u'/');
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QTreeView *list(const QString &name) const { return m_window->findChild<QTreeView *>(name); }
    QTreeView *downloadsView() const { return list(u"lvDownloads"_s); }
    QTreeView *resultsView() const { return list(u"lvSearchResults"_s); }
    DownloadListModel &downloads() const { return *static_cast<DownloadListModel *>(downloadsView()->model()); }
    // The results beneath the list's filter.
    TrackResultsModel &results() const
    {
        return *static_cast<TrackResultsModel *>(
            qobject_cast<QAbstractProxyModel *>(resultsView()->model())->sourceModel());
    }
    QString label(const QString &name) const { return m_window->findChild<QLabel *>(name)->text(); }
    QTimer *downloadTimer() const { return &m_window->findChild<DownloadController *>()->queue().DownloadTimer(); }
    void run(QAction *Commands::*command) const { (m_window->commands().*command)->trigger(); }

    static QAction *menuAction(const QMenu *menu, const QString &caption)
    {
        for (QAction *action : menu->actions()) {
            if (withoutMnemonic(action->text()) == caption)
                return action;
        }
        qFatal("no menu entry %s", qPrintable(caption));
        return nullptr;
    }
    QMenu *popup() const { return m_window->findChild<QMenu *>(u"PopupDownloads"_s); }
    // Commands as the user gives them: from the download list's pop-up menu
    // and from the tray icon's menu.
    void choose(const QString &caption) const { menuAction(popup(), caption)->trigger(); }
    void chooseInTray(const QString &caption) const
    {
        menuAction(m_window->findChild<QMenu *>(u"TrayPopup"_s), caption)->trigger();
    }

    void selectRows(QTreeView *view, std::initializer_list<int> rows) const
    {
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // What the list shows of each row: name, status and progress.
    QStringList statuses() const
    {
        QStringList texts;
        for (int i = 0; i < downloads().rowCount(); ++i) {
            QStringList cells;
            for (int column : {DownloadListModel::FileName, DownloadListModel::Status, DownloadListModel::Progress})
                cells << downloads().index(i, column).data().toString();
            texts << cells.join(u' ');
        }
        return texts;
    }
    QString shown(int row, int column) const { return downloads().index(row, column).data().toString(); }
    QString tooltip(int row) const
    {
        return downloads().index(row, DownloadListModel::Status).data(Qt::ToolTipRole).toString();
    }
    DownloadState state(int row) const { return downloads().row(row).state; }
    int progress(int row) const { return downloads().row(row).progress; }
    bool transferring(int row) const
    {
        return row < downloads().rowCount() && state(row) == DownloadState::Downloading && progress(row) > 0;
    }

    QStringList filesInFolder() const { return QDir(m_folder->path()).entryList(QDir::Files, QDir::Name); }
    QByteArray fileBytes(const QString &name) const
    {
        QFile file(m_folder->filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The audio of a downloaded file: what follows its tag, if it has one.
    QByteArray audioIn(const QString &name) const { return ReadFileTags(m_folder->filePath(name)).audio; }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_folder->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The rest of the track's values, what its tags say, are in listed.
    void addResult(const QString &id, const QString &title, const QString &transcoding = {}, Track listed = {},
                   StreamKind kind = StreamKind::ProgressiveMp3)
    {
        listed.id = id;
        listed.title = title;
        // A result is listed only with a stream to fetch; one that a test
        // never fetches names a host that does not answer.
        listed.stream.offers = {
            {transcoding.isEmpty() ? u"https://api.invalid/media/%1/stream/progressive"_s.arg(id) : transcoding, kind}};
        results().append(std::move(listed));
    }

    // The local catalogue, over TLS that the window's channels trust.
    CatalogueServer &server()
    {
        if (!m_server) {
            m_server = std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls);
            trustServer();
        }
        return *m_server;
    }
    // The window's channels trust the server, which stands for the API hosts
    // too, where the client ID may go.
    void trustServer()
    {
        for (const QString &name : {u"httpSearch"_s, u"httpDownload"_s, u"imageHTTP"_s}) {
            m_session->service().findChild<HttpChannel *>(name)->addCaFile(m_server->caFile());
            m_session->service().findChild<HttpChannel *>(name)->setClientIdHosts({m_server->hostAndPort()});
        }
    }
    static QString audioPath(qint64 id) { return u"/audio/%1.mp3"_s.arg(id); }
    static QString streamPath(qint64 id) { return u"/media/%1/stream/progressive"_s.arg(id); }

    // The tracks become results, and Add to Downloads queues every one.
    void queue(std::initializer_list<QueuedTrack> tracks)
    {
        const int first = results().rowCount();
        for (const QueuedTrack &t : tracks) {
            CatalogueTrack track;
            track.id = t.id;
            track.title = t.title;
            track.audioSize = t.size;
            track.progressive = !t.hlsOnly;
            server().addTrack(track);
            // As a search lists the track.
            Track listed;
            listed.user = track.userName;
            listed.displayDate = QDateTime::fromString(track.displayDate, Qt::ISODate);
            listed.webAddress = u"https://soundcloud.com/"_s + track.permalink;
            listed.listedArtworkAddress = server().artworkAddress(t.id);
            listed.artworkAddress = TrackArtworkAddress(listed.listedArtworkAddress);
            addResult(QString::number(t.id), t.title,
                      t.hlsOnly ? server().url(u"/media/%1/stream/hls"_s.arg(t.id)) : server().transcodingAddress(t.id),
                      listed, t.hlsOnly ? StreamKind::HlsMp3 : StreamKind::ProgressiveMp3);
        }
        resultsView()->clearSelection();
        for (int i = first; i < results().rowCount(); ++i)
            resultsView()->selectionModel()->select(resultsView()->model()->index(i, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        run(&Commands::Download);
    }

    std::unique_ptr<ThrowawayStore> m_store;
    std::unique_ptr<AnsweringPrompts> m_prompts;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Session> m_session;
    // Made before the window that keeps its list in it, and gone after it.
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<CatalogueServer> m_server;

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Tessaly Wavecrate"_s); }

    void init()
    {
        m_store = std::make_unique<ThrowawayStore>();
        m_prompts = std::make_unique<AnsweringPrompts>();
        m_folder = std::make_unique<QTemporaryDir>();
        makeWindow();
    }

    void cleanup()
    {
        m_window.reset();
        m_session.reset();
        m_server.reset();
        m_prompts.reset();
        m_store.reset();
    }

    void addToDownloadsMakesOneRowPerSelectedTrack()
    {
        addResult(u"11"_s, u"Track"_s, u"https://127.0.0.1/t/11"_s);
        addResult(u"12"_s, u"track"_s);
        addResult(u"11"_s, u"Track again"_s);
        addResult(u"13"_s, u"Not chosen"_s);
        addResult(u"14"_s, u"Mix: Part 1/2"_s);
        selectRows(resultsView(), {0, 1, 2, 4});

        run(&Commands::Download);

        QCOMPARE(statuses(),
                 QStringList({u"Track.mp3 Waiting 0"_s, u"track1.mp3 Waiting 0"_s, u"Mix  Part 1 2.mp3 Waiting 0"_s}));
        QCOMPARE(shown(0, DownloadListModel::Size), u"N/A"_s);
        const DownloadRow &first = downloads().row(0);
        QCOMPARE(first.size, -1);
        QCOMPARE(first.trackId, u"11"_s);
        QCOMPARE(first.transcodingAddress, u"https://127.0.0.1/t/11"_s);
        QCOMPARE(label(u"lblDownloadTotal"_s), u"3"_s);
        QVERIFY(downloadTimer()->isActive());

        // Adding them again adds nothing.
        run(&Commands::Download);
        QCOMPARE(downloads().rowCount(), 3);
    }

    // Without the folder, rows wait paused, saying why, and no pass takes
    // them; choosing a folder leaves them so.
    void missingFolderAddsPausedRows()
    {
        m_window->SetDownloadFolder(m_folder->filePath(u"missing"_s));
        addResult(u"21"_s, u"Song"_s);
        selectRows(resultsView(), {0});
        run(&Commands::Download);
        QCOMPARE(statuses(), QStringList({u"Song.mp3 Paused 0"_s}));
        QVERIFY2(tooltip(0).contains(u"does not exist"_s), qPrintable(tooltip(0)));
        QCOMPARE(label(u"statusPanel3"_s), tooltip(0));

        m_prompts->folderAnswer = m_folder->path();
        run(&Commands::SelectDownloadFolder);
        QCOMPARE(m_prompts->folderStarts, QStringList({QString()}));
        QCOMPARE(m_window->findChild<QLineEdit *>(u"edtDownloadFolder"_s)->text(), m_folder->path() + u'/');
        QTRY_VERIFY(!downloadTimer()->isActive());
        QCOMPARE(statuses(), QStringList({u"Song.mp3 Paused 0"_s}));

        // The picker opens at the folder shown; cancelling it changes nothing.
        m_prompts->folderAnswer.reset();
        run(&Commands::SelectDownloadFolder);
        QCOMPARE(m_prompts->folderStarts.last(), m_folder->path() + u'/');
        QCOMPARE(m_window->DownloadFolder(), m_folder->path() + u'/');
    }

    void popupCommandsChangeTheSelectedRows()
    {
        DownloadListModel &rows = downloads();
        const DownloadState states[] = {DownloadState::Paused, DownloadState::Finished, DownloadState::Error,
                                        DownloadState::Canceled, DownloadState::Paused};
        for (int i = 0; i < 5; ++i) {
            rows.append(rowOf(u"%1.mp3"_s.arg(i), states[i]));
            rows.setProgress(i, 40);
        }
        QTreeView *view = downloadsView();

        // Nothing selected: nothing changes.
        view->clearSelection();
        for (const QString &caption :
             {u"Start"_s, u"Pause"_s, u"Cancel"_s, u"Restart"_s, u"Delete"_s, u"Rename"_s, u"Open File"_s})
            choose(caption);
        QCOMPARE(rows.rowCount(), 5);
        QCOMPARE(shown(0, DownloadListModel::Status), u"Paused"_s);
        QVERIFY(m_prompts->textsAsked.isEmpty());

        // Only a paused row starts.
        selectRows(view, {0, 1});
        choose(u"Start"_s);
        QCOMPARE(statuses().mid(0, 2), QStringList({u"0.mp3 Waiting 0"_s, u"1.mp3 Finished! 40"_s}));
        // Starting it is a change of the list, which arms the queue.
        QVERIFY(downloadTimer()->isActive());

        selectRows(view, {1});
        choose(u"Pause"_s);
        QCOMPARE(statuses().at(1), u"1.mp3 Paused 0"_s);
        QCOMPARE(downloads().index(1, DownloadListModel::Status).data(DownloadListModel::RawValueRole).toInt(),
                 int(DownloadState::Paused));

        selectRows(view, {2, 3});
        choose(u"Restart"_s);
        QCOMPARE(statuses().mid(2, 2), QStringList({u"2.mp3 Waiting 0"_s, u"3.mp3 Waiting 0"_s}));

        selectRows(view, {4});
        choose(u"Cancel"_s);
        QCOMPARE(statuses().at(4), u"4.mp3 Canceled 0"_s);

        selectRows(view, {0, 2, 4});
        choose(u"Delete"_s);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.row(0).fileName, u"1.mp3"_s);
        QCOMPARE(rows.row(1).fileName, u"3.mp3"_s);
        QCOMPARE(label(u"lblDownloadTotal"_s), u"2"_s);

        // Rows that are not finished are cleared only once the user says so.
        m_prompts->answer = Prompts::Answer::No;
        choose(u"Clear"_s);
        QCOMPARE(m_prompts->asked.last().text, u"Clear 2 unfinished rows?"_s);
        QCOMPARE(rows.rowCount(), 2);
        m_prompts->answer = Prompts::Answer::Yes;
        choose(u"Clear"_s);
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(label(u"lblDownloadTotal"_s), u"0"_s);
    }

    // The Rename prompt's answer names a file directly in the folder, never
    // one that a row or the folder already has; a finished row's file moves
    // with its name.
    void renameThroughThePrompt()
    {
        queue({{71, u"Done"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"Done.mp3 Finished! 100"_s}), Deadline);
        QTRY_VERIFY(!downloadTimer()->isActive());
        downloads().append(rowOf(u"Song.mp3"_s, DownloadState::Paused));
        downloads().append(rowOf(u"Other.mp3"_s, DownloadState::Paused));
        writeFile(u"OnDisk.mp3"_s, "not ours");
        const QString clash = u"This filename is already used, please choose another filename."_s;

        const struct
        {
            int row;
            std::optional<QString> answer;
            QString name;
            bool clashes;
        } cases[] = {
            {1, u"../x"_s, u"x.mp3"_s, false},
            {1, u"a/b"_s, u"a b.mp3"_s, false},
            // The colon is cleaned out too, into the name just given.
            {2, u"a:b"_s, u"Other.mp3"_s, true},
            {1, u"CON"_s, u"CON_.mp3"_s, false},
            {1, QString(300, u'x'), QString(200, u'x') + u".mp3"_s, false},
            {1, u"other"_s, QString(200, u'x') + u".mp3"_s, true},
            {1, u"ondisk"_s, QString(200, u'x') + u".mp3"_s, true},
            {1, std::nullopt, QString(200, u'x') + u".mp3"_s, false},
            {0, u"Done: again"_s, u"Done  again.mp3"_s, false},
        };
        for (const auto &c : cases) {
            const QString what = c.answer.value_or(u"(cancelled)"_s);
            m_prompts->asked.clear();
            m_prompts->textsAsked.clear();
            selectRows(downloadsView(), {c.row});
            m_prompts->textAnswer = c.answer;
            const QString offered = downloads().row(c.row).fileName.chopped(4);
            choose(u"Rename"_s);
            QCOMPARE(m_prompts->textsAsked, QStringList({u"Filename: "_s + offered}));
            QVERIFY2(downloads().row(c.row).fileName == c.name, qPrintable(what));
            QVERIFY2(m_prompts->asked.size() == (c.clashes ? 1 : 0), qPrintable(what));
            if (c.clashes) {
                QCOMPARE(m_prompts->asked.front().text, clash);
                QCOMPARE(m_prompts->asked.front().icon, Prompts::Icon::Warning);
            }
        }
        QCOMPARE(filesInFolder(), QStringList({u"Done  again.mp3"_s, u"OnDisk.mp3"_s}));
        QCOMPARE(audioIn(u"Done  again.mp3"_s), server().audioBody(71));
        QCOMPARE(fileBytes(u"OnDisk.mp3"_s), QByteArray("not ours"));
        selectRows(downloadsView(), {0});
        choose(u"Open File"_s);
        QCOMPARE(m_prompts->opened, QStringList({m_folder->path() + u"/Done  again.mp3"_s}));

        // Two rows selected: no prompt.
        m_prompts->textsAsked.clear();
        selectRows(downloadsView(), {0, 1});
        choose(u"Rename"_s);
        QVERIFY(m_prompts->textsAsked.isEmpty());
    }

    // A row that a template put in a sub-folder is offered its own name
    // and stays in its sub-folder; a clash counts only there.
    void renameKeepsTheSubFolder()
    {
        downloads().append(rowOf(u"Band/Album/Song.mp3"_s, DownloadState::Paused));
        downloads().append(rowOf(u"Band/Album/Taken.mp3"_s, DownloadState::Paused));
        downloads().append(rowOf(u"Elsewhere.mp3"_s, DownloadState::Paused));
        const struct
        {
            QString answer;
            QString name;
            bool clashes;
        } cases[] = {
            {u"taken"_s, u"Band/Album/Song.mp3"_s, true},
            {u"Elsewhere"_s, u"Band/Album/Elsewhere.mp3"_s, false},
            {u"../../Out"_s, u"Band/Album/Out.mp3"_s, false},
        };
        for (const auto &c : cases) {
            m_prompts->asked.clear();
            m_prompts->textsAsked.clear();
            const QString offered = LeafNameOf(downloads().row(0).fileName).chopped(4);
            selectRows(downloadsView(), {0});
            m_prompts->textAnswer = c.answer;
            choose(u"Rename"_s);
            QCOMPARE(m_prompts->textsAsked, QStringList({u"Filename: "_s + offered}));
            QCOMPARE(downloads().row(0).fileName, c.name);
            QCOMPARE(m_prompts->asked.size(), c.clashes ? 1 : 0);
        }
    }

    // Open File and Show in Folder use the row's own file, wherever the
    // download folder has moved since it finished.
    void openFileOpensOnlyFinishedFilesOnDisk()
    {
        DownloadListModel &rows = downloads();
        const QString folder = m_folder->path() + u'/';
        for (const auto &[name, state] :
             {std::pair{u"here.mp3"_s, DownloadState::Finished}, std::pair{u"gone.mp3"_s, DownloadState::Finished},
              std::pair{u"paused.mp3"_s, DownloadState::Paused}}) {
            DownloadRow row = rowOf(name, state);
            if (state == DownloadState::Finished)
                row.finishedFile = folder + name;
            rows.append(row);
        }
        for (const QString &name : {u"here.mp3"_s, u"paused.mp3"_s})
            writeFile(name, {});
        QTemporaryDir elsewhere;
        m_window->SetDownloadFolder(elsewhere.path() + u'/');
        QTreeView *view = downloadsView();

        selectRows(view, {0});
        run(&Commands::opendownload);
        QCOMPARE(m_prompts->opened, QStringList({folder + u"here.mp3"_s}));
        // Without a file manager on a session bus, the folder opens.
        choose(u"Show in Folder"_s);
        QTRY_COMPARE(m_prompts->opened, QStringList({folder + u"here.mp3"_s, m_folder->path()}));

        selectRows(view, {1});
        run(&Commands::opendownload);
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked.front().text, u"File not found!"_s);
        run(&Commands::showinfolder);
        QCOMPARE(m_prompts->asked.size(), 2);

        selectRows(view, {2});
        run(&Commands::opendownload);
        run(&Commands::showinfolder);
        QCOMPARE(m_prompts->opened.size(), 2);
        QCOMPARE(m_prompts->asked.size(), 2);
    }

    // Start All and Retry Failed act on every row, whatever is selected; the
    // tray icon's tooltip tells how far the queue has come.
    void startAllRetryFailedAndTheTrayTooltip()
    {
        DownloadListModel &rows = downloads();
        const DownloadState states[] = {DownloadState::Paused, DownloadState::Finished, DownloadState::Error,
                                        DownloadState::Canceled};
        for (int i = 0; i < 4; ++i) {
            DownloadRow row = rowOf(u"%1.mp3"_s.arg(i), states[i]);
            row.size = 1000 * 1000;
            rows.append(row);
        }
        auto *tray = m_window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s);
        // The failed row is one of those queued, and said so.
        QVERIFY2(tray->toolTip().contains(u"Downloads done: 1 of 3\n1 failed"_s), qPrintable(tray->toolTip()));
        downloadsView()->clearSelection();

        choose(u"Retry Failed"_s);
        QCOMPARE(
            statuses(),
            QStringList({u"0.mp3 Paused 0"_s, u"1.mp3 Finished! 0"_s, u"2.mp3 Waiting 0"_s, u"3.mp3 Canceled 0"_s}));
        QVERIFY(downloadTimer()->isActive());
        QVERIFY2(tray->toolTip().contains(u"Downloads done: 1 of 3"_s), qPrintable(tray->toolTip()));

        choose(u"Start All"_s);
        QCOMPARE(
            statuses(),
            QStringList({u"0.mp3 Waiting 0"_s, u"1.mp3 Finished! 0"_s, u"2.mp3 Waiting 0"_s, u"3.mp3 Waiting 0"_s}));
        QVERIFY2(tray->toolTip().contains(u"Downloads done: 1 of 4"_s), qPrintable(tray->toolTip()));
        QVERIFY2(tray->toolTip().contains(FormatByteString(3 * 1000 * 1000, bsfDefault)), qPrintable(tray->toolTip()));
    }

    // A queue left alone: two transfers break off once, one answer is an
    // error page, and three rows in a row cannot reach their audio host. It
    // ends with every good file whole, the broken ones continued by range,
    // no page saved as audio and the rows after the unreachable ones paused.
    void aQueueWithFaultsEndsWithEveryGoodFileWhole()
    {
        for (const qint64 id : {51, 52})
            server().setFault(audioPath(id), Fault::ResetMidBody, 1);
        server().setReply(
            audioPath(53),
            CannedReply{
                200, "text/html; charset=utf-8", "<html><title>Quota</title><p>Come back tomorrow</p></html>", {}});
        for (const qint64 id : {55, 56, 57}) {
            server().setReply(streamPath(id),
                              CannedReply{200,
                                          "application/json",
                                          "{\"url\":\"https://127.0.0.1:1/audio/" + QByteArray::number(id) + ".mp3\"}",
                                          {}});
        }
        queue({{50, u"Good"_s},
               {51, u"Broken A"_s, 64 * 1024},
               {52, u"Broken B"_s, 64 * 1024},
               {53, u"Page"_s},
               {54, u"Good Two"_s},
               {55, u"Far A"_s},
               {56, u"Far B"_s},
               {57, u"Far C"_s},
               {58, u"After"_s}});
        const auto settled = [this] {
            for (const QString &status : statuses()) {
                if (status.contains(u"Waiting"_s) || status.contains(u"Downloading"_s))
                    return false;
            }
            return true;
        };
        // Each broken transfer waits two seconds before it goes on.
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 2 * Deadline);

        const DownloadListModel &rows = downloads();
        const DownloadState expected[] = {DownloadState::Finished, DownloadState::Finished, DownloadState::Finished,
                                          DownloadState::Error,    DownloadState::Finished, DownloadState::Error,
                                          DownloadState::Error,    DownloadState::Error,    DownloadState::Paused};
        for (int i = 0; i < rows.rowCount(); ++i)
            QVERIFY2(rows.row(i).state == expected[i], qPrintable(rows.row(i).fileName + u' ' + rows.row(i).failure));
        for (const auto &[name, id] : {std::pair{u"Good.mp3"_s, 50}, std::pair{u"Broken A.mp3"_s, 51},
                                       std::pair{u"Broken B.mp3"_s, 52}, std::pair{u"Good Two.mp3"_s, 54}})
            QCOMPARE(audioIn(name), server().audioBody(id));
        for (const qint64 id : {51, 52}) {
            const QList<RecordedRequest> audio = server().requestsTo(audioPath(id));
            QCOMPARE(audio.size(), 2);
            QVERIFY(audio[1].header("Range").startsWith("bytes="));
            QVERIFY(audio[1].header("Range") != "bytes=0-");
        }
        QVERIFY(rows.row(3).failure.contains(u"Come back tomorrow"_s));
        QVERIFY(!QFileInfo::exists(m_folder->filePath(u"Page.mp3"_s)));
        QVERIFY(rows.row(8).failure.contains(u"connect"_s, Qt::CaseInsensitive));
        QVERIFY(server().requestsTo(streamPath(58)).isEmpty());
    }

    // The pop-up enables only the commands that apply to the selected rows
    // and to the list; once it closes, every command is enabled again.
    void thePopupEnablesWhatApplies_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("enabled");
        // Rows: paused, finished, failed, canceled, finished.
        const QStringList always{u"Start All"_s, u"Retry Failed"_s, u"Clear"_s, u"Clear Finished"_s};
        QTest::newRow("none") << QList<int>{} << always;
        QTest::newRow("paused") << QList<int>{
            0} << always + QStringList{u"Rename"_s, u"Start"_s, u"Cancel"_s, u"Restart"_s, u"Delete"_s};
        QTest::newRow("finished") << QList<int>{
            1} << always + QStringList{u"Rename"_s, u"Restart"_s, u"Open File"_s, u"Show in Folder"_s, u"Delete"_s};
        QTest::newRow("failed and canceled") << QList<int>{2, 3} << always + QStringList{u"Restart"_s, u"Delete"_s};
    }
    void thePopupEnablesWhatApplies()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, enabled);
        DownloadListModel &rows = downloads();
        for (const DownloadState state : {DownloadState::Paused, DownloadState::Finished, DownloadState::Error,
                                          DownloadState::Canceled, DownloadState::Finished})
            rows.append(rowOf(u"%1.mp3"_s.arg(rows.rowCount()), state));
        QTreeView *view = downloadsView();
        view->clearSelection();
        for (const int row : selected)
            view->selectionModel()->select(rows.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

        emit view->customContextMenuRequested(QPoint(4, 4));
        QVERIFY(popup()->isVisible());
        QStringList shownEnabled;
        for (const QAction *action : popup()->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                shownEnabled << withoutMnemonic(action->text());
        }
        shownEnabled.sort();
        enabled.sort();
        QCOMPARE(shownEnabled, enabled);
        popup()->hide();
        for (const QAction *action : popup()->actions())
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));

        // The results' pop-up: nothing to add while nothing is selected.
        auto *results = m_window->findChild<QMenu *>(u"PopupSearch"_s);
        addResult(u"1"_s, u"One"_s);
        resultsView()->clearSelection();
        emit resultsView()->customContextMenuRequested(QPoint(4, 4));
        QVERIFY(!menuAction(results, u"Add to Downloads"_s)->isEnabled());
        QVERIFY(menuAction(results, u"Select All"_s)->isEnabled());
        results->hide();
        QVERIFY(m_window->commands().Download->isEnabled());
    }

    // Clear Finished takes the finished rows only, and asks nothing. Rows
    // that come by themselves, as a list coming back from its store, leave
    // the view where it is; the rows the user adds are brought into sight.
    void clearFinishedAndNewRowsInSight()
    {
        DownloadListModel &rows = downloads();
        for (int i = 0; i < 60; ++i)
            rows.append(rowOf(u"%1.mp3"_s.arg(i), i % 3 == 0 ? DownloadState::Paused : DownloadState::Finished));
        QTreeView *view = downloadsView();
        const auto inSight = [view, &rows](int row) {
            return view->viewport()->rect().intersects(view->visualRect(rows.index(row, 0)));
        };
        QCoreApplication::processEvents();
        QVERIFY(inSight(0));
        QVERIFY(!inSight(59));
        addResult(u"61"_s, u"Added"_s);
        resultsView()->selectAll();
        run(&Commands::Download);
        QCoreApplication::processEvents();
        QCOMPARE(rows.rowCount(), 61);
        QVERIFY(inSight(60));
        QVERIFY(!inSight(0));
        m_session->remove({rows.rowId(60)});

        choose(u"Clear Finished"_s);
        QCOMPARE(rows.rowCount(), 20);
        for (int i = 0; i < rows.rowCount(); ++i)
            QCOMPARE(rows.row(i).state, DownloadState::Paused);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    void keysOnTheList()
    {
        DownloadListModel &rows = downloads();
        for (int i = 0; i < 3; ++i)
            rows.append(rowOf(u"%1.mp3"_s.arg(i), DownloadState::Paused));
        QTreeView *view = downloadsView();
        view->setFocus();
        view->clearSelection();

        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->selectionModel()->selectedRows().size(), 0);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view->selectionModel()->selectedRows().size(), 3);

        selectRows(view, {1});
        QTest::keyClick(view, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.row(1).fileName, u"2.mp3"_s);
    }

    // Rows that fail end "Error!" with their reason, and the queue goes on
    // with the rest by itself: nobody has to answer anything.
    void failedRowsDoNotHoldTheQueue()
    {
        server().setStatus(streamPath(32), 404);
        server().setStatus(audioPath(33), 403);
        queue({{31, u"Good one"_s, 200 * 1024}, {32, u"No stream"_s}, {33, u"Refused"_s}, {34, u"Good two"_s}});

        QTRY_COMPARE_WITH_TIMEOUT(statuses(),
                                  QStringList({u"Good one.mp3 Finished! 100"_s, u"No stream.mp3 Error! 0"_s,
                                               u"Refused.mp3 Error! 0"_s, u"Good two.mp3 Finished! 100"_s}),
                                  Deadline);
        QTRY_VERIFY(!downloadTimer()->isActive());
        QVERIFY(m_prompts->asked.isEmpty());
        QCOMPARE(tooltip(1), u"not downloadable: protected or removed"_s);
        QVERIFY2(tooltip(2).contains(u"403"_s), qPrintable(tooltip(2)));
        QCOMPARE(label(u"statusPanel3"_s), u"Refused.mp3: "_s + tooltip(2));
        QCOMPARE(shown(0, DownloadListModel::Size), u"200.0 KB"_s);
        QCOMPARE(label(u"lblDownloadsDone"_s), u"2"_s);
        QCOMPARE(filesInFolder(), QStringList({u"Good one.mp3"_s, u"Good two.mp3"_s}));
        QCOMPARE(audioIn(u"Good one.mp3"_s), server().audioBody(31));
        QCOMPARE(audioIn(u"Good two.mp3"_s), server().audioBody(34));
        QVERIFY(!m_window->DownloadsActive());
    }

    // A download's reason in the status bar stays readable while the queue
    // ticks on and the selection changes; a newer one replaces it, and
    // starting rows again takes it away.
    void aReasonInTheStatusBarStaysUntilRowsStartAgain()
    {
        QSignalSpy ticks(&m_window->findChild<DownloadController *>()->queue(), &DownloadQueue::failureChanged);
        server().setStatus(audioPath(36), 403);
        queue({{36, u"Refused"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"Refused.mp3 Error! 0"_s}), Deadline);
        QTRY_VERIFY(!downloadTimer()->isActive());
        const QString reason = u"Refused.mp3: "_s + tooltip(0);
        QCOMPARE(label(u"statusPanel3"_s), reason);

        // A change of selection starts a pass, which finds nothing to do.
        ticks.clear();
        selectRows(downloadsView(), {0});
        QTRY_VERIFY(!ticks.isEmpty() && !downloadTimer()->isActive());
        QCOMPARE(ticks.first().first().toString(), QString());
        QCOMPARE(label(u"statusPanel3"_s), reason);
        QCOMPARE(m_window->findChild<QLabel *>(u"statusPanel3"_s)->toolTip(), reason);

        // A folder problem replaces it, and stays likewise.
        m_window->SetDownloadFolder(m_folder->filePath(u"missing"_s));
        results().clear();
        addResult(u"37"_s, u"Held"_s);
        selectRows(resultsView(), {0});
        run(&Commands::Download);
        const QString problem = tooltip(1);
        QVERIFY2(problem.contains(u"does not exist"_s), qPrintable(problem));
        QCOMPARE(label(u"statusPanel3"_s), problem);
        ticks.clear();
        selectRows(downloadsView(), {1});
        QTRY_VERIFY(!ticks.isEmpty() && !downloadTimer()->isActive());
        QCOMPARE(label(u"statusPanel3"_s), problem);

        m_window->SetDownloadFolder(m_folder->path() + u'/');
        choose(u"Start"_s);
        QCOMPARE(label(u"statusPanel3"_s), QString());
    }

    // The close question waits for its answer without a loop of its own:
    // the transfer goes on meanwhile, a second close asks nothing more, and
    // a yes given later closes the window.
    void theCloseQuestionIsAnsweredLater()
    {
        server().setPieces(audioPath(66), 64 * 1024, 300);
        queue({{66, u"Slow"_s, 512 * 1024}});
        QTRY_VERIFY_WITH_TIMEOUT(transferring(0), Deadline);
        QSignalSpy closed(m_window.get(), &TfrmMain::closed);
        m_prompts->hold = true;
        m_prompts->answer = Prompts::Answer::Yes;
        QVERIFY(!m_window->close());
        QVERIFY(!m_window->close());
        QCOMPARE(m_prompts->heldCount(), 1);
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked.front().text, u"There are running downloads. Are you sure you want to exit?"_s);

        const int progressWhenAsked = progress(0);
        QTRY_VERIFY_WITH_TIMEOUT(progress(0) > progressWhenAsked, Deadline);
        QVERIFY(m_window->isVisible());
        QCOMPARE(closed.count(), 0);

        m_prompts->answerHeld();
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_prompts->asked.size(), 1);
        QVERIFY(filesInFolder().isEmpty());
    }

    // A track whose MP3 comes only in HLS segments is saved whole, also when
    // a segment's signed address expires on the way.
    void anHlsOnlyTrackDownloadsWhole()
    {
        server().setStatus(CatalogueServer::hlsSegmentPath(38, 1), 403, 1);
        queue({{38, u"Segments"_s, 300 * 1024, true}, {39, u"After"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(
            statuses(), QStringList({u"Segments.mp3 Finished! 100"_s, u"After.mp3 Finished! 100"_s}), Deadline);
        QCOMPARE(audioIn(u"Segments.mp3"_s), server().audioBody(38));
        QCOMPARE(shown(0, DownloadListModel::Size), u"300.0 KB"_s);
        QCOMPARE(server().requestsTo(u"/hls/38/playlist.m3u8"_s).size(), 2);
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // A row keeps the tags of its track as the results listed it when it was
    // added; a cover that cannot be had leaves the file without one and says
    // so in the row's tooltip. With the setting off the file is the body.
    void finishedFilesCarryTheTagsTheirRowsWereAddedWith()
    {
        server().setStatus(u"/artworks/82-t500x500.jpg"_s, 404);
        server().setStatus(u"/artworks/82-large.jpg"_s, 404);
        queue({{81, u"Ночной эфир"_s}, {82, u"No cover"_s}});
        results().clear();
        addResult(u"81"_s, u"Listed anew"_s, server().transcodingAddress(81));
        QTRY_COMPARE_WITH_TIMEOUT(
            statuses(), QStringList({u"Ночной эфир.mp3 Finished! 100"_s, u"No cover.mp3 Finished! 100"_s}), Deadline);

        const FileTags first = ReadFileTags(downloads().row(0).finishedFile);
        QCOMPARE(first.version, 4U);
        QCOMPARE(first.frames.value(u"TIT2"_s), u"Ночной эфир"_s);
        QCOMPARE(first.frames.value(u"TPE1"_s), u"uploader"_s);
        QCOMPARE(first.frames.value(u"TDRC"_s), u"2024-03-01"_s);
        QCOMPARE(first.picture, CatalogueServer::artworkBody(81, CatalogueTrack::Artwork::Jpeg));
        QCOMPARE(first.pictureMimeType, u"image/jpeg"_s);
        QCOMPARE(first.audio, server().audioBody(81));
        QCOMPARE(downloads().row(0).failure, QString());

        const FileTags second = ReadFileTags(downloads().row(1).finishedFile);
        QCOMPARE(second.frames.value(u"TIT2"_s), u"No cover"_s);
        QCOMPARE(second.pictures, 0);
        QCOMPARE(second.audio, server().audioBody(82));
        QVERIFY2(tooltip(1).contains(u"404"_s), qPrintable(tooltip(1)));
        QCOMPARE(label(u"statusPanel3"_s), QString());

        m_window->SetWriteTags(false);
        queue({{83, u"Plain"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(statuses().value(2), u"Plain.mp3 Finished! 100"_s, Deadline);
        QCOMPARE(fileBytes(u"Plain.mp3"_s), server().audioBody(83));
        // The list shows the selected row's picture; the queue, which asks
        // for it before a finished file is tagged, asked for none.
        QTRY_COMPARE(server().requestsTo(u"/artworks/83-t500x500.jpg"_s).size(), 1);
    }

    // A client ID that the service refuses, and that its web app does not
    // replace, fails every row with that reason; the user is told once.
    // A pasted album lists its tracks in order. With a template that makes
    // a folder of each track's album, every file lies in it under its place
    // and names, made when its transfer starts, and carries its place as
    // its track number and the album as its album, unless the track names
    // one of its own.
    void anAlbumDownloadsByTheTemplateWithTrackNumbers()
    {
        m_window.reset();
        m_server = std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls);
        m_server->setWebHost(m_server->hostAndPort());
        makeWindow(ServiceAddresses::singleHost(m_server->hostAndPort(), m_server->caFile()));
        CataloguePlaylist album;
        album.id = 7100;
        album.title = u"Coast: Lines"_s;
        album.permalink = u"band/sets/coast"_s;
        album.setType = u"album"_s;
        album.fullTracks = 4;
        for (qint64 id = 501; id <= 512; ++id) {
            CatalogueTrack track;
            track.id = id;
            track.title = u"Wave/%1"_s.arg(id - 500);
            track.audioSize = 4 * 1024;
            if (id == 503)
                track.albumTitle = u"Own"_s;
            m_server->addTrack(track);
            album.trackIds << id;
        }
        m_server->addPlaylist(album);
        m_window->preferences().setFileNameTemplate(u"%album%/%n% %artist% - %title%"_s);

        auto *box = m_window->findChild<QComboBox *>(u"cbSearchTrack"_s);
        box->setEditText(u"https://"_s + m_server->hostAndPort() + u"/band/sets/coast"_s);
        run(&Commands::Search);
        QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled() && results().rowCount() == 12, Deadline);
        resultsView()->selectAll();
        run(&Commands::Download);
        const auto allFinished = [this] {
            const QStringList shown = statuses();
            return shown.size() == 12 && std::all_of(shown.cbegin(), shown.cend(), [](const QString &s) {
                       return s.contains(u"Finished!"_s);
                   });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allFinished(), Deadline);
        for (int i = 0; i < 12; ++i) {
            const int n = i + 1;
            const QString folder = n == 3 ? u"Own"_s : u"Coast  Lines"_s;
            const QString name = folder + u"/%1 uploader - Wave %2.mp3"_s.arg(n, 2, 10, QLatin1Char('0')).arg(n);
            QCOMPARE(downloads().row(i).fileName, name);
            QCOMPARE(downloads().row(i).finishedFile, m_folder->filePath(name));
            const FileTags read = ReadFileTags(m_folder->filePath(name));
            QCOMPARE(read.frames.value(u"TRCK"_s), u"%1/12"_s.arg(n));
            QCOMPARE(read.frames.value(u"TALB"_s), n == 3 ? u"Own"_s : u"Coast: Lines"_s);
            QCOMPARE(read.audio, m_server->audioBody(500 + n));
        }
        QCOMPARE(QDir(m_folder->filePath(u"Coast  Lines"_s)).entryList(QDir::Files).size(), 11);
        QVERIFY(filesInFolder().isEmpty());
    }

    void aRefusedClientIdFailsTheRowsAndIsToldOnce()
    {
        // A window aimed at the local catalogue alone: the client ID is read
        // from the web host that the window's addresses name.
        m_window.reset();
        m_server = std::make_unique<CatalogueServer>(CatalogueServer::Transport::Tls);
        makeWindow(ServiceAddresses::singleHost(m_server->hostAndPort(), m_server->caFile()));
        m_server->setClientId(u"NotTheOneTheProgramHas0000000001"_s);
        queue({{41, u"First"_s}, {42, u"Second"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"First.mp3 Error! 0"_s, u"Second.mp3 Error! 0"_s}),
                                  Deadline);
        QVERIFY2(tooltip(0).contains(u"client ID"_s), qPrintable(tooltip(0)));
        QTRY_COMPARE(m_prompts->asked.size(), 1);
        runEventLoop(200ms);
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked[0].text, u"A download failed. "_s + tooltip(0));
        QCOMPARE(m_server->requestsTo(u"/"_s).size(), 1);
        QCOMPARE(m_server->requestsTo(streamPath(41)).size(), 1);
        QVERIFY(filesInFolder().isEmpty());
    }

    void aFileInTheFolderStaysAsItWas()
    {
        writeFile(u"Song.mp3"_s, "the user's own");
        queue({{35, u"Song"_s}});
        QCOMPARE(downloads().row(0).fileName, u"Song1.mp3"_s);
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"Song1.mp3 Finished! 100"_s}), Deadline);
        QCOMPARE(filesInFolder(), QStringList({u"Song.mp3"_s, u"Song1.mp3"_s}));
        QCOMPARE(fileBytes(u"Song.mp3"_s), QByteArray("the user's own"));
        QCOMPARE(audioIn(u"Song1.mp3"_s), server().audioBody(35));
    }

    // The finished-download notice comes from the tray icon, which shows for
    // it when "Minimize to Tray" keeps it hidden.
    void theFinishedNoticeShowsWithoutMinimizeToTray()
    {
        // The user turns "Minimize to Tray" off, which hides the icon.
        QAction *toTray = m_window->findChild<QAction *>(u"MinimizetoTray1"_s);
        toTray->setChecked(true);
        toTray->trigger();
        auto *tray = m_window->findChild<QSystemTrayIcon *>(u"TrayIcon"_s);
        QVERIFY(!tray->isVisible());
        m_window->findChild<QAction *>(u"Notifyonfinisheddownload1"_s)->setChecked(true);
        queue({{36, u"Notice"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"Notice.mp3 Finished! 100"_s}), Deadline);
        QVERIFY(tray->isVisible());
    }

    // A command on a transfer whose server has gone silent acts when given,
    // and the next row starts without waiting for the silence to time out.
    void commandsActOnAStalledTransferAtOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("workFileKept");
        QTest::newRow("cancel") << u"Cancel"_s << int(DownloadState::Canceled) << false;
        QTest::newRow("pause") << u"Pause"_s << int(DownloadState::Paused) << true;
    }
    void commandsActOnAStalledTransferAtOnce()
    {
        QFETCH(QString, command);
        QFETCH(int, expected);
        QFETCH(bool, workFileKept);
        server().setFault(audioPath(41), Fault::Stall);
        queue({{41, u"Stalled"_s, 400 * 1024}, {42, u"Next"_s}});
        QTRY_VERIFY_WITH_TIMEOUT(transferring(0), Deadline);

        // The close question sees the transfer; No leaves it running.
        m_window->SetClientID(u"asked-first"_s);
        m_prompts->answer = Prompts::Answer::No;
        QVERIFY(!m_window->close());
        QCOMPARE(m_prompts->asked.size(), 1);
        QCOMPARE(m_prompts->asked.front().icon, Prompts::Icon::Question);
        QCOMPARE(m_prompts->asked.front().text, u"There are running downloads. Are you sure you want to exit?"_s);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_store->value(u"ClientID"_s).toString() != u"asked-first"_s);
        QCOMPARE(state(0), DownloadState::Downloading);

        selectRows(downloadsView(), {0});
        choose(command);
        QCOMPARE(int(state(0)), expected);

        QTRY_COMPARE_WITH_TIMEOUT(statuses().at(1), u"Next.mp3 Finished! 100"_s, Deadline);
        QCOMPARE(int(state(0)), expected);
        QCOMPARE(audioIn(u"Next.mp3"_s), server().audioBody(42));
        QCOMPARE(filesInFolder().contains(u"Stalled.mp3.part"_s), workFileKept);
        QVERIFY(!filesInFolder().contains(u"Stalled.mp3"_s));
        QCOMPARE(server().requestsTo(audioPath(41)).size(), 1);
        QCOMPARE(m_prompts->asked.size(), 1);
    }

    // Clearing the list during a transfer ends the queue's work at once:
    // closing has nothing left to ask about, and the pass ends quietly.
    void clearingDuringATransfer()
    {
        server().setPieces(audioPath(51), 64 * 1024, 500);
        queue({{51, u"Cleared"_s, 400 * 1024}});
        QTRY_VERIFY_WITH_TIMEOUT(transferring(0), Deadline);

        m_prompts->answer = Prompts::Answer::Yes;
        choose(u"Clear"_s);
        QVERIFY(!m_window->DownloadsActive());

        QTRY_VERIFY(!downloadTimer()->isActive());
        QCOMPARE(downloads().rowCount(), 0);
        QVERIFY(filesInFolder().isEmpty());
        QCOMPARE(m_prompts->asked.size(), 1); // whether to clear the unfinished row
    }

    // An open prompt holds nothing back: the transfer under way goes on
    // while the user types, and a new name for it is the name it ends under.
    // A row deleted meanwhile takes no answer.
    void theQueueGoesOnWhileTheRenamePromptIsOpen()
    {
        server().setPieces(audioPath(61), 64 * 1024, 700);
        queue({{61, u"Before"_s, 256 * 1024}, {62, u"Quick"_s}});
        QTRY_VERIFY_WITH_TIMEOUT(transferring(0), Deadline);

        m_prompts->hold = true;
        m_prompts->textAnswer = u"After"_s;
        selectRows(downloadsView(), {0});
        choose(u"Rename"_s);
        QCOMPARE(m_prompts->heldCount(), 1);
        const int progressWhenAsked = progress(0);
        QTRY_VERIFY_WITH_TIMEOUT(progress(0) > progressWhenAsked, Deadline);
        QCOMPARE(state(0), DownloadState::Downloading);
        QCOMPARE(downloads().row(0).fileName, u"Before.mp3"_s);
        m_prompts->answerHeld();

        QCOMPARE(downloads().row(0).fileName, u"After.mp3"_s);
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"After.mp3 Finished! 100"_s, u"Quick.mp3 Finished! 100"_s}),
                                  Deadline);
        QCOMPARE(filesInFolder(), QStringList({u"After.mp3"_s, u"Quick.mp3"_s}));
        QCOMPARE(audioIn(u"After.mp3"_s), server().audioBody(61));

        m_prompts->textAnswer = u"Late"_s;
        selectRows(downloadsView(), {1});
        choose(u"Rename"_s);
        choose(u"Delete"_s);
        m_prompts->answerHeld();
        QCOMPARE(statuses(), QStringList({u"After.mp3 Finished! 100"_s}));
        QVERIFY(!filesInFolder().contains(u"Late.mp3"_s));
        QVERIFY(m_prompts->asked.isEmpty());
    }

    // Cancel all and a confirmed close end the transfer under way, or hold
    // the pass between two transfers: no row goes on, no work file stays
    // and the server hears nothing more.
    void stoppingEverything_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("duringATransfer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("cancel all during a transfer")
            << false << true << QStringList({u"First.mp3 Canceled"_s, u"Second.mp3 Paused"_s, u"Third.mp3 Paused"_s})
            << QStringList();
        QTest::newRow("cancel all between two transfers")
            << false << false << QStringList({u"First.mp3 Finished!"_s, u"Second.mp3 Paused"_s, u"Third.mp3 Paused"_s})
            << QStringList({u"First.mp3"_s});
        // The program ends after a close: its rows are not kept.
        QTest::newRow("close during a transfer")
            << true << true
            << QStringList({u"First.mp3 Downloading"_s, u"Second.mp3 Waiting"_s, u"Third.mp3 Waiting"_s})
            << QStringList();
        QTest::newRow("close between two transfers")
            << true << false << QStringList({u"First.mp3 Finished!"_s, u"Second.mp3 Waiting"_s, u"Third.mp3 Waiting"_s})
            << QStringList({u"First.mp3"_s});
    }
    void stoppingEverything()
    {
        QFETCH(bool, closing);
        QFETCH(bool, duringATransfer);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, files);
        QSignalSpy closed(m_window.get(), &TfrmMain::closed);
        m_window->SetClientID(u"saved-on-close"_s);
        bool acted = false;
        const auto act = [&] {
            acted = true;
            if (closing) {
                // The window closes once the yes has come.
                m_prompts->answer = Prompts::Answer::Yes;
                m_window->close();
            } else {
                chooseInTray(u"Cancel all downloads"_s);
            }
        };
        if (duringATransfer) {
            server().setFault(audioPath(81), Fault::Stall);
        } else {
            // The moment the first file is whole, before the pass moves on.
            connect(&downloads(), &QAbstractItemModel::dataChanged, this, [&] {
                if (!acted && downloads().rowCount() > 0 && state(0) == DownloadState::Finished) {
                    acted = true;
                    QTimer::singleShot(0, this, act);
                }
            });
        }
        queue({{81, u"First"_s, 200 * 1024}, {82, u"Second"_s}, {83, u"Third"_s}});
        if (duringATransfer) {
            QTRY_VERIFY_WITH_TIMEOUT(transferring(0), Deadline);
            act();
        }
        QTRY_VERIFY_WITH_TIMEOUT(acted && (closing ? closed.count() == 1 : !downloadTimer()->isActive()), Deadline);
        server().clearRequests();

        // Long enough for several of the queue's ticks.
        runEventLoop(1500ms);

        QStringList shownRows;
        for (const QString &row : statuses())
            shownRows << row.section(u' ', 0, -2);
        QCOMPARE(shownRows, rows);
        QCOMPARE(filesInFolder(), files);
        QVERIFY(server().requests().isEmpty());
        QVERIFY(!m_window->DownloadsActive());
        QCOMPARE(m_window->isVisible(), !closing);
        QCOMPARE(closed.count(), closing ? 1 : 0);
        QCOMPARE(m_prompts->asked.size(), closing ? 1 : 0);
        if (closing)
            QCOMPARE(m_store->value(u"ClientID"_s).toString(), u"saved-on-close"_s);
    }

    // A kept list: Yes to the close question still ends the transfer at
    // once, but its work file stays, and the next start goes on with it by
    // itself, asking for the bytes it lacks.
    void closeKeepsTheWorkForTheNextStart()
    {
        QTemporaryDir data;
        const QString storePath = data.filePath(u"downloads.sqlite"_s);
        const auto start = [&] { QCOMPARE(m_session->keepDownloads(storePath), DownloadStore::Outcome::Opened); };
        start();
        server().setPace(audioPath(91), 64 * 1024);
        queue({{91, u"Long"_s, 400 * 1024}, {92, u"Next"_s}});
        const QString work = m_folder->filePath(u"Long.mp3.part"_s);
        QTRY_VERIFY_WITH_TIMEOUT(transferring(0) && QFileInfo(work).size() > 0, Deadline);
        QSignalSpy closed(m_window.get(), &TfrmMain::closed);
        m_prompts->answer = Prompts::Answer::Yes;
        m_window->close();
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, Deadline);
        QCOMPARE(filesInFolder(), QStringList{u"Long.mp3.part"_s});
        // An MP3 work file begins with the room its tags will take.
        const qint64 kept = QFileInfo(work).size() - ReservedTagBytes;
        QVERIFY(kept > 0 && kept < 400 * 1024);

        m_window.reset();
        m_session.reset();
        server().clearMisbehaviour();
        server().clearRequests();
        makeWindow();
        trustServer();
        start();
        QCOMPARE(statuses(),
                 QStringList({u"Long.mp3 Waiting %1"_s.arg(kept * 100 / (400 * 1024)), u"Next.mp3 Waiting 0"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"Long.mp3 Finished! 100"_s, u"Next.mp3 Finished! 100"_s}),
                                  Deadline);
        QCOMPARE(filesInFolder(), QStringList({u"Long.mp3"_s, u"Next.mp3"_s}));
        QCOMPARE(audioIn(u"Long.mp3"_s), server().audioBody(91));
        const QList<RecordedRequest> asked = server().requestsTo(audioPath(91));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].header("Range"), "bytes=" + QByteArray::number(kept) + "-");
        QVERIFY(m_session->store()->contains(u"91"_s));
        QVERIFY(m_session->store()->contains(u"92"_s));
    }

    // A close while a whole body waits for its tags (its cover is slow to
    // come): the work file stays whole under its work name, and the next
    // start only tags and names it, without asking for the audio again.
    void closeWhileTaggingOnlyTagsAtTheNextStart()
    {
        QTemporaryDir data;
        const QString storePath = data.filePath(u"downloads.sqlite"_s);
        const auto start = [&] { QCOMPARE(m_session->keepDownloads(storePath), DownloadStore::Outcome::Opened); };
        start();
        // The list asks for it too, for the selected result. The server's
        // stop ends the wait.
        const QString cover = u"/artworks/97-t500x500.jpg"_s;
        server().setReplyDelay(cover, 600'000);
        queue({{97, u"Tagged"_s, 96 * 1024}});
        QTRY_VERIFY_WITH_TIMEOUT(server().requestsTo(cover).size() == 2, Deadline);
        QCOMPARE(state(0), DownloadState::Downloading);
        QSignalSpy closed(m_window.get(), &TfrmMain::closed);
        m_prompts->answer = Prompts::Answer::Yes;
        m_window->close();
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, Deadline);
        QCOMPARE(filesInFolder(), QStringList{u"Tagged.mp3.part"_s});
        QCOMPARE(audioIn(u"Tagged.mp3.part"_s), server().audioBody(97));

        m_window.reset();
        m_session.reset();
        server().clearMisbehaviour();
        server().clearRequests();
        makeWindow();
        trustServer();
        start();
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{u"Tagged.mp3 Finished! 100"_s}, Deadline);
        QCOMPARE(filesInFolder(), QStringList{u"Tagged.mp3"_s});
        const FileTags tags = ReadFileTags(m_folder->filePath(u"Tagged.mp3"_s));
        QCOMPARE(tags.frames.value(u"TIT2"_s), u"Tagged"_s);
        QVERIFY(tags.pictures == 1);
        QCOMPARE(tags.audio, server().audioBody(97));
        QVERIFY(server().requestsTo(audioPath(97)).isEmpty());
        QVERIFY(server().requestsTo(streamPath(97)).isEmpty());
    }

    // With a kept list, a track downloaded before is marked among the
    // results, also after Clear; Add to Downloads leaves it out and says so,
    // and Download Again in the results' pop-up adds it anyway.
    void downloadedTracksAreLeftOutUntilDownloadedAgain()
    {
        QTemporaryDir data;
        QCOMPARE(m_session->keepDownloads(data.filePath(u"downloads.sqlite"_s)), DownloadStore::Outcome::Opened);
        queue({{95, u"Once"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList{u"Once.mp3 Finished! 100"_s}, Deadline);
        const QModelIndex id = results().index(0, TrackResultsModel::Id);
        QCOMPARE(id.data().toString(), u"\u2713 95"_s);
        QCOMPARE(id.data(Qt::ToolTipRole).toString(), u"Downloaded before as Once.mp3"_s);

        run(&Commands::Clear);
        queue({{96, u"New"_s}});
        QCOMPARE(statuses(), QStringList{u"New.mp3 Waiting 0"_s});
        selectRows(resultsView(), {0, 1});
        run(&Commands::Download);
        QCOMPARE(statuses(), QStringList{u"New.mp3 Waiting 0"_s});
        QCOMPARE(label(u"statusPanel3"_s), u"1 track left out: downloaded before. \"Download Again\" adds it."_s);
        QCOMPARE(results().index(1, TrackResultsModel::Id).data().toString(), u"96"_s);

        menuAction(m_window->findChild<QMenu *>(u"PopupSearch"_s), u"Download Again"_s)->trigger();
        QCOMPARE(downloads().rowCount(), 2);
        QCOMPARE(downloads().row(1).trackId, u"95"_s);
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"New.mp3 Finished! 100"_s, u"Once1.mp3 Finished! 100"_s}),
                                  Deadline);
    }

    // Rows deleted above the row being fetched and rows added below it
    // during the pass: the transfer's progress and file stay with its row,
    // and the pass takes the new row too.
    void rowsAddedAndDeletedDuringAPass()
    {
        server().setPieces(audioPath(93), 64 * 1024, 600);
        queue({{91, u"Above one"_s}, {92, u"Above two"_s}, {93, u"Crawling"_s, 320 * 1024}});
        QTRY_VERIFY_WITH_TIMEOUT(transferring(2), Deadline);
        const int reached = progress(2);

        QTreeView *view = downloadsView();
        view->setFocus();
        selectRows(view, {0, 1});
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(downloads().rowCount(), 1);
        QCOMPARE(downloads().row(0).fileName, u"Crawling.mp3"_s);
        QCOMPARE(state(0), DownloadState::Downloading);
        QVERIFY(progress(0) >= reached);
        queue({{94, u"Added later"_s}});
        QTRY_VERIFY_WITH_TIMEOUT(progress(0) > reached && state(0) == DownloadState::Downloading, Deadline);

        QTRY_COMPARE_WITH_TIMEOUT(
            statuses(), QStringList({u"Crawling.mp3 Finished! 100"_s, u"Added later.mp3 Finished! 100"_s}), Deadline);
        QCOMPARE(audioIn(u"Crawling.mp3"_s), server().audioBody(93));
        QCOMPARE(audioIn(u"Added later.mp3"_s), server().audioBody(94));
        QCOMPARE(filesInFolder(),
                 QStringList({u"Above one.mp3"_s, u"Above two.mp3"_s, u"Added later.mp3"_s, u"Crawling.mp3"_s}));
        QCOMPARE(server().requestsTo(audioPath(93)).size(), 1);
    }

    // While a server crawls, the window still answers at once: a transfer
    // never holds the event loop between its pieces.
    void thePopupMenuOpensAtOnceDuringACrawlingTransfer()
    {
        server().setPieces(audioPath(101), 64 * 1024, 2000);
        queue({{101, u"Crawl"_s, 512 * 1024}});
        QTRY_VERIFY_WITH_TIMEOUT(transferring(0), Deadline);

        QTreeView *view = downloadsView();
        const QPoint onRow = view->visualRect(downloads().index(0, DownloadListModel::FileName)).center();
        // Through the window, as the platform delivers it, so that the press
        // becomes a context menu request.
        QTest::mousePress(m_window->windowHandle(), Qt::RightButton, {},
                          view->viewport()->mapTo(m_window.get(), onRow));
        QTRY_VERIFY_WITH_TIMEOUT(popup()->isVisible(), 1000);
        QCOMPARE(state(0), DownloadState::Downloading);
        popup()->hide();
    }

    // The progress cell is the style's own bar where the style has one that
    // suits a cell, its label readable on the fill, and the flat bar with a
    // label in the list's text colour in the classic Windows style.
    void progressCellFollowsTheStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("flat");
        QTest::newRow("Fusion") << u"Fusion"_s << false;
        QTest::newRow("classic Windows") << u"Windows"_s << true;
    }

    void progressCellFollowsTheStyle()
    {
        QFETCH(QString, style);
        QFETCH(bool, flat);
        std::unique_ptr<QStyle> look(QStyleFactory::create(style));
        QVERIFY(look);
        DownloadListModel model;
        DownloadRow row;
        row.fileName = u"a.mp3"_s;
        row.state = DownloadState::Downloading;
        row.progress = 60;
        model.append(row);
        QTreeView view;
        view.setStyle(look.get());
        view.setModel(&model);
        ProgressDelegate delegate;
        QCOMPARE(ProgressDelegate::drawsOwnProgressBar(*look), !flat);

        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.rect = image.rect();
        option.palette.setColor(QPalette::Text, Qt::black);
        option.palette.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
        {
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, DownloadListModel::Progress));
        }
        const bool flatFill = image.pixelColor(20, 3) == ProgressBarPainter::FillColour;
        QCOMPARE(flatFill, flat);
        if (flat) {
            // The flat label is in the list's own text colour, dark on the
            // light fill and track, not in the faint colour of disabled text.
            int darkest = 255;
            for (int x = 40; x < 160; ++x) {
                for (int y = 4; y < 16; ++y)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            }
            QVERIFY2(darkest < 110, qPrintable(QString::number(darkest)));
        }
    }

    void progressBarPainting()
    {
        QCOMPARE(ProgressBarPainter::label(u"Downloading"_s, 45), u"Downloading 45%"_s);
        QCOMPARE(ProgressBarPainter::label(u"Rock & Roll"_s, 0), u"Rock & Roll 0%"_s);
        QCOMPARE(ProgressBarPainter::fillExtent(QRect(0, 0, 101, 18), 50), 51);
        QCOMPARE(ProgressBarPainter::fillExtent(QRect(0, 0, 101, 18), 100), 102);
        QCOMPARE(ProgressBarPainter::fillExtent(QRect(0, 0, 101, 18), 0), 0);
        // The label's whole line, leading and all, fits the bar's height.
        for (int height : {6, 12, 16, 18, 30}) {
            const QFontMetrics metrics(ProgressBarPainter::labelFontFor(QFont(), height));
            QVERIFY2(metrics.height() <= height && metrics.height() >= height - 3, qPrintable(QString::number(height)));
        }

        const auto paint = [](float percent) {
            QImage image(103, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            ProgressBarPainter::paint(painter, image.rect(), QFont(), Qt::transparent, QString(), percent);
            return image;
        };
        // A transparent label leaves the bar alone; row 3 is clear of the
        // rounded corners.
        const QImage empty = paint(0);
        QCOMPARE(empty.pixelColor(5, 3), ProgressBarPainter::TrackColour);
        QCOMPARE(empty.pixelColor(0, 3), QColor(Qt::white));
        const QImage half = paint(50);
        QCOMPARE(half.pixelColor(5, 3), ProgressBarPainter::FillColour);
        QCOMPARE(half.pixelColor(50, 3), ProgressBarPainter::FillColour);
        QCOMPARE(half.pixelColor(51, 3), ProgressBarPainter::TrackColour);
        const QImage full = paint(100);
        QCOMPARE(full.pixelColor(101, 10), ProgressBarPainter::FillColour);
        QCOMPARE(full.pixelColor(102, 10), QColor(Qt::white));
    }
};

QTEST_MAIN(DownloadsTest)
#include "DownloadsTest.moc"
