#include "app/CommandTable.h"
#include "app/DownloadController.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"
#include "downloads/ProgressBarPainter.h"
#include "service/HttpChannel.h"
#include "service/TrackResultsModel.h"

#include "CatalogueServer.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

DownloadRow rowOf(const QString &fileName, DownloadState state, const QString &trackId = {})
{
    return {fileName, DownloadStatusText(state), u"N/A"_s, u"0"_s, trackId, {},
            QString::number(static_cast<int>(state))};
}

} // namespace

class DownloadsTest : public QObject
{
    Q_OBJECT

private:
    void makeWindow()
    {
        m_window = std::make_unique<TfrmMain>();
        m_window->SetDownloadFolder(m_folder->path() + u'/');
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QTreeView *list(const QString &name) const { return m_window->findChild<QTreeView *>(name); }
    QTreeView *downloadsView() const { return list(u"lvDownloads"_s); }
    DownloadListModel &downloads() const { return *static_cast<DownloadListModel *>(downloadsView()->model()); }
    TrackResultsModel &results() const
    {
        return *static_cast<TrackResultsModel *>(list(u"lvSearchResults"_s)->model());
    }
    QString label(const QString &name) const { return m_window->findChild<QLabel *>(name)->text(); }
    QTimer *downloadTimer() const { return m_window->findChild<QTimer *>(u"DownloadTimer"_s); }
    void run(const QString &command) const { m_window->commands()[command]->trigger(); }

    void selectRows(QTreeView *view, std::initializer_list<int> rows) const
    {
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList statuses() const
    {
        QStringList texts;
        for (int i = 0; i < downloads().rowCount(); ++i)
            texts << downloads().row(i).fileName + u' ' + downloads().row(i).status + u' ' + downloads().row(i).progress;
        return texts;
    }

    void addResult(const QString &id, const QString &title, const QString &transcoding = {})
    {
        TrackResultRow row;
        row.id = id;
        row.title = title;
        row.transcodingAddress = transcoding;
        results().append(row);
    }

    // The window's search and download channels trust the server's test CA,
    // and the server holds one track of audioSize bytes for each id.
    void serveTracks(CatalogueServer &server, std::initializer_list<qint64> ids, qint64 audioSize) const
    {
        for (const QString &name : {u"httpSearch"_s, u"httpDownload"_s})
            m_window->findChild<HttpChannel *>(name)->addCaFile(server.caFile());
        for (qint64 id : ids) {
            CatalogueTrack track;
            track.id = id;
            track.audioSize = audioSize;
            server.addTrack(track);
        }
    }
    std::unique_ptr<ThrowawayStore> m_store;
    std::unique_ptr<AnsweredDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TfrmMain> m_window;
    std::optional<QString> m_promptAnswer;
    QStringList m_prompts;
    QStringList m_opened;

private slots:
    void initTestCase() { QApplication::setApplicationName(u"Tessaly Wavecrate"_s); }

    void init()
    {
        m_store = std::make_unique<ThrowawayStore>();
        m_dialogs = std::make_unique<AnsweredDialogs>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_promptAnswer.reset();
        m_prompts.clear();
        m_opened.clear();
        DownloadController::setTextPrompt([this](const QString &prompt, const QString &offered) {
            m_prompts << prompt + u": "_s + offered;
            return m_promptAnswer;
        });
        DownloadController::setFileOpener([this](const QString &path) { m_opened << path; });
        makeWindow();
    }

    void cleanup()
    {
        m_window.reset();
        DownloadController::setTextPrompt({});
        DownloadController::setFolderPicker({});
        DownloadController::setFileOpener({});
        m_dialogs.reset();
        m_store.reset();
    }

    void addToDownloadsMakesOneRowPerSelectedTrack()
    {
        addResult(u"11"_s, u"Track"_s, u"https://127.0.0.1/t/11"_s);
        addResult(u"12"_s, u"track"_s);
        addResult(u"11"_s, u"Track again"_s);
        addResult(u"13"_s, u"Not chosen"_s);
        addResult(u"14"_s, u"Mix: Part 1/2"_s);
        selectRows(list(u"lvSearchResults"_s), {0, 1, 2, 4});

        run(u"Download"_s);

        QCOMPARE(statuses(), QStringList({u"Track.mp3 Waiting 0"_s, u"track1.mp3 Waiting 0"_s,
                                          u"Mix  Part 1 2.mp3 Waiting 0"_s}));
        const DownloadRow &first = downloads().row(0);
        QCOMPARE(first.size, u"N/A"_s);
        QCOMPARE(first.trackId, u"11"_s);
        QCOMPARE(first.transcodingAddress, u"https://127.0.0.1/t/11"_s);
        QCOMPARE(first.stateCode, u"0"_s);
        QCOMPARE(label(u"lblDownloadTotal"_s), u"3"_s);
        QVERIFY(downloadTimer()->isActive());

        // Adding them again adds nothing.
        run(u"Download"_s);
        QCOMPARE(downloads().rowCount(), 3);
    }

    // Without the folder, rows wait paused and no pass takes them; choosing
    // a folder leaves them so.
    void missingFolderAddsPausedRows()
    {
        m_window->SetDownloadFolder(m_folder->filePath(u"missing"_s));
        addResult(u"21"_s, u"Song"_s);
        selectRows(list(u"lvSearchResults"_s), {0});
        run(u"Download"_s);
        QCOMPARE(statuses(), QStringList({u"Song.mp3 Paused 0"_s}));
        QCOMPARE(downloads().row(0).stateCode, u"1"_s);

        QStringList starts;
        DownloadController::setFolderPicker([&](const QString &start) -> std::optional<QString> {
            starts << start;
            return m_folder->path();
        });
        run(u"SelectDownloadFolder"_s);
        QCOMPARE(starts, QStringList({QString()}));
        QCOMPARE(m_window->findChild<QLineEdit *>(u"edtDownloadFolder"_s)->text(), m_folder->path() + u'/');
        QTRY_VERIFY(!downloadTimer()->isActive());
        QCOMPARE(statuses(), QStringList({u"Song.mp3 Paused 0"_s}));

        // The picker opens at the folder shown; cancelling it changes nothing.
        DownloadController::setFolderPicker([&](const QString &start) -> std::optional<QString> {
            starts << start;
            return std::nullopt;
        });
        run(u"SelectDownloadFolder"_s);
        QCOMPARE(starts.last(), m_folder->path() + u'/');
        QCOMPARE(m_window->DownloadFolder(), m_folder->path() + u'/');
    }

    void rowCommandsChangeTheSelectedRows()
    {
        DownloadListModel &rows = downloads();
        const DownloadState states[] = {DownloadState::Paused, DownloadState::Finished, DownloadState::Error,
                                        DownloadState::Canceled, DownloadState::Paused};
        for (int i = 0; i < 5; ++i)
            rows.append(rowOf(u"%1.mp3"_s.arg(i), states[i]));
        for (int i = 0; i < 5; ++i)
            rows.setProgress(i, u"40"_s);
        QTreeView *view = downloadsView();

        // Nothing selected: nothing changes.
        view->clearSelection();
        for (const char *command : {"start", "pause", "stop", "restart", "delete", "Rename", "opendownload"})
            run(QLatin1String(command));
        QCOMPARE(rows.rowCount(), 5);
        QCOMPARE(rows.row(0).status, u"Paused"_s);
        QVERIFY(m_prompts.isEmpty());

        selectRows(view, {0, 1});
        run(u"start"_s);
        QCOMPARE(statuses().mid(0, 2), QStringList({u"0.mp3 Waiting 0"_s, u"1.mp3 Finished! 40"_s}));
        // Starting it is a change of the list, which arms the queue.
        QVERIFY(downloadTimer()->isActive());

        selectRows(view, {1});
        run(u"pause"_s);
        QCOMPARE(statuses().at(1), u"1.mp3 Paused 0"_s);
        QCOMPARE(rows.row(1).stateCode, u"1"_s);

        selectRows(view, {2, 3});
        run(u"restart"_s);
        QCOMPARE(statuses().mid(2, 2), QStringList({u"2.mp3 Waiting 0"_s, u"3.mp3 Waiting 0"_s}));

        selectRows(view, {4});
        run(u"stop"_s);
        QCOMPARE(statuses().at(4), u"4.mp3 Canceled 0"_s);
        QCOMPARE(rows.row(4).stateCode, u"5"_s);

        selectRows(view, {0, 2, 4});
        run(u"delete"_s);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.row(0).fileName, u"1.mp3"_s);
        QCOMPARE(rows.row(1).fileName, u"3.mp3"_s);
        QCOMPARE(label(u"lblDownloadTotal"_s), u"2"_s);

        run(u"Clear"_s);
        QCOMPARE(rows.rowCount(), 0);
        QCOMPARE(label(u"lblDownloadTotal"_s), u"0"_s);
    }

    void renameChecksTheNameAgainstEveryRow()
    {
        DownloadListModel &rows = downloads();
        rows.append(rowOf(u"Song.mp3"_s, DownloadState::Paused));
        rows.append(rowOf(u"Other.mp3"_s, DownloadState::Paused));
        QTreeView *view = downloadsView();
        const QString clash = u"This filename is already used, please choose another filename."_s;

        const struct
        {
            std::optional<QString> answer;
            QString caption;
            bool clashes;
        } cases[] = {
            {u"song"_s, u"Other.mp3"_s, true},
            {u"Other"_s, u"Other.mp3"_s, true},
            {std::nullopt, u"Other.mp3"_s, true},
            {u"New Name.MP3"_s, u"New Name.mp3"_s, false},
            {u"a:b"_s, u"a:b.mp3"_s, false},
        };
        for (const auto &c : cases) {
            m_dialogs->asked.clear();
            m_prompts.clear();
            selectRows(view, {1});
            m_promptAnswer = c.answer;
            const QString offered = rows.row(1).fileName.chopped(4);
            run(u"Rename"_s);
            QCOMPARE(m_prompts, QStringList({u"Filename: "_s + offered}));
            QCOMPARE(rows.row(1).fileName, c.caption);
            QCOMPARE(m_dialogs->asked.size(), c.clashes ? 1 : 0);
            if (c.clashes) {
                QCOMPARE(m_dialogs->asked.front().text, clash);
                QCOMPARE(m_dialogs->asked.front().icon, Dialogs::Icon::Warning);
            }
        }

        // Two rows selected: no prompt.
        m_prompts.clear();
        selectRows(view, {0, 1});
        run(u"Rename"_s);
        QVERIFY(m_prompts.isEmpty());
    }

    void openFileOpensOnlyFinishedFilesOnDisk()
    {
        DownloadListModel &rows = downloads();
        rows.append(rowOf(u"here.mp3"_s, DownloadState::Finished));
        rows.append(rowOf(u"gone.mp3"_s, DownloadState::Finished));
        rows.append(rowOf(u"paused.mp3"_s, DownloadState::Paused));
        for (const char *name : {"here.mp3", "paused.mp3"}) {
            QFile file(m_folder->filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QTreeView *view = downloadsView();

        selectRows(view, {0});
        run(u"opendownload"_s);
        QCOMPARE(m_opened, QStringList({m_folder->path() + u"/here.mp3"_s}));

        selectRows(view, {1});
        run(u"opendownload"_s);
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked.front().text, u"File not found!"_s);

        selectRows(view, {2});
        run(u"opendownload"_s);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_dialogs->asked.size(), 1);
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

    // Through the whole window: a result added to the queue is fetched over
    // TLS into the folder, and a second whose stream address fails ends in
    // "Error!" with its failure reported once.
    void downloadsThroughTheWindow()
    {
        CatalogueServer server(CatalogueServer::Transport::Tls);
        serveTracks(server, {31, 32}, 200 * 1024);
        server.setPace(u"/audio/31.mp3"_s, 400 * 1024);
        server.setStatus(u"/media/32/stream/progressive"_s, 500);
        addResult(u"31"_s, u"Good"_s, server.transcodingAddress(31));
        addResult(u"32"_s, u"Bad"_s, server.transcodingAddress(32));
        selectRows(list(u"lvSearchResults"_s), {0, 1});
        run(u"Download"_s);

        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"Good.mp3 Finished! 100"_s, u"Bad.mp3 Error! 0"_s}),
                                  20000);
        QTRY_VERIFY(!downloadTimer()->isActive());
        QCOMPARE(downloads().row(0).size, u"200.0 KB"_s);
        QCOMPARE(label(u"lblDownloadsDone"_s), u"1"_s);
        QFile file(m_folder->filePath(u"Good.mp3"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), server.audioBody(31));
        QCOMPARE(m_dialogs->asked.size(), 1);
        QVERIFY(m_dialogs->asked.front().text.contains(u"500"_s));
        QVERIFY(!m_window->DownloadsActive());
    }

    // Commands reach a transfer through the engine's pumps: the close
    // question sees it running, and cancelling its row ends it while the
    // pass goes on with the next row.
    void commandsReachTheRunningTransfer()
    {
        CatalogueServer server(CatalogueServer::Transport::Tls);
        serveTracks(server, {41, 42}, 400 * 1024);
        server.setPace(u"/audio/41.mp3"_s, 100 * 1024);
        addResult(u"41"_s, u"Long"_s, server.transcodingAddress(41));
        addResult(u"42"_s, u"Next"_s, server.transcodingAddress(42));

        bool acted = false;
        connect(&downloads(), &QAbstractItemModel::dataChanged, this, [&] {
            if (acted || downloads().row(0).progress.toInt() < 1)
                return;
            acted = true;
            QTimer::singleShot(0, this, [&] {
                m_dialogs->answer = Dialogs::Answer::No;
                m_window->close();
                selectRows(downloadsView(), {0});
                run(u"stop"_s);
            });
        });
        selectRows(list(u"lvSearchResults"_s), {0, 1});
        run(u"Download"_s);

        QTRY_COMPARE_WITH_TIMEOUT(downloads().row(1).status, u"Finished!"_s, 20000);
        QTRY_VERIFY(!downloadTimer()->isActive());
        QVERIFY(acted);
        QCOMPARE(downloads().row(0).status, u"Canceled"_s);
        const int reached = downloads().row(0).progress.toInt();
        QVERIFY(reached > 0 && reached < 100);
        QVERIFY(QFile(m_folder->filePath(u"Long.mp3"_s)).size() < 400 * 1024);
        QCOMPARE(m_dialogs->asked.size(), 1);
        QCOMPARE(m_dialogs->asked.front().text, u"There are running downloads. Are you sure you want to exit?"_s);
        QVERIFY(m_window->isVisible());
        QCOMPARE(label(u"lblDownloadsDone"_s), u"1"_s);
    }

    // Clearing the list during a transfer ends the queue's work at once:
    // closing has nothing left to ask about, and the pass ends quietly.
    void clearingDuringATransfer()
    {
        CatalogueServer server(CatalogueServer::Transport::Tls);
        serveTracks(server, {51}, 400 * 1024);
        server.setPace(u"/audio/51.mp3"_s, 100 * 1024);
        addResult(u"51"_s, u"Cleared"_s, server.transcodingAddress(51));

        bool acted = false;
        bool activeAfterClear = true;
        connect(&downloads(), &QAbstractItemModel::dataChanged, this, [&] {
            if (acted || downloads().rowCount() == 0 || downloads().row(0).progress.toInt() < 1)
                return;
            acted = true;
            QTimer::singleShot(0, this, [&] {
                run(u"Clear"_s);
                activeAfterClear = m_window->DownloadsActive();
            });
        });
        selectRows(list(u"lvSearchResults"_s), {0});
        run(u"Download"_s);

        QTRY_VERIFY_WITH_TIMEOUT(acted, 20000);
        QTRY_VERIFY(!downloadTimer()->isActive());
        QVERIFY(!activeAfterClear);
        QCOMPARE(downloads().rowCount(), 0);
        QVERIFY(m_dialogs->asked.isEmpty());
    }

    // Timer ticks that arrive while a modal window is open wait for it to
    // close: the name given in the prompt is the name the pass writes.
    void aModalWindowHoldsThePassBack()
    {
        CatalogueServer server(CatalogueServer::Transport::Tls);
        serveTracks(server, {61}, 8 * 1024);
        addResult(u"61"_s, u"Before"_s, server.transcodingAddress(61));
        QStringList seenWhileAsking;
        DownloadController::setTextPrompt([&](const QString &, const QString &) -> std::optional<QString> {
            QDialog modal(m_window.get());
            QTimer::singleShot(1500, &modal, [&] {
                seenWhileAsking = statuses();
                modal.accept();
            });
            modal.exec();
            return u"After"_s;
        });
        selectRows(list(u"lvSearchResults"_s), {0});
        run(u"Download"_s);
        selectRows(downloadsView(), {0});
        run(u"Rename"_s);

        QCOMPARE(seenWhileAsking, QStringList({u"Before.mp3 Waiting 0"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({u"After.mp3 Finished! 100"_s}), 10000);
        QVERIFY(QFile::exists(m_folder->filePath(u"After.mp3"_s)));
    }

    // A closed window's queue fetches nothing more, although the program
    // may go on pumping events for a while before it ends.
    void closingStopsTheQueue()
    {
        CatalogueServer server(CatalogueServer::Transport::Tls);
        serveTracks(server, {71}, 8 * 1024);
        addResult(u"71"_s, u"Left"_s, server.transcodingAddress(71));
        selectRows(list(u"lvSearchResults"_s), {0});
        run(u"Download"_s);
        QVERIFY(m_window->close());
        QTest::qWait(1500);
        QCOMPARE(statuses(), QStringList({u"Left.mp3 Waiting 0"_s}));
        QVERIFY(server.requestsTo(u"/audio/71.mp3"_s).isEmpty());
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
