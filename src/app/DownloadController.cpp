#include "app/DownloadController.h"

#include "app/CommandTable.h"
#include "app/Dialogs.h"
#include "app/MainWindowUi.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/DownloadQueue.h"
#include "store/DownloadStore.h"
#include "downloads/ProgressDelegate.h"
#include "service/ServiceContext.h"
#include "catalogue/TrackResultsModel.h"
#include "catalogue/TrackTags.h"

#include <algorithm>

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int NoticeTime = 10000;
constexpr qint64 ClientIdNoticeInterval = 60000;

DownloadController::TextPrompt &textPrompt()
{
    static DownloadController::TextPrompt instance;
    return instance;
}

DownloadController::FolderPicker &folderPicker()
{
    static DownloadController::FolderPicker instance;
    return instance;
}

DownloadController::FileOpener &fileOpener()
{
    static DownloadController::FileOpener instance;
    return instance;
}

} // namespace

void DownloadController::setTextPrompt(TextPrompt prompt)
{
    textPrompt() = std::move(prompt);
}

void DownloadController::setFolderPicker(FolderPicker picker)
{
    folderPicker() = std::move(picker);
}

void DownloadController::setFileOpener(FileOpener opener)
{
    fileOpener() = std::move(opener);
}

DownloadController::DownloadController(TfrmMain &main, ServiceContext &service, MainWindowUi &windowUi,
                                       DownloadListModel &downloads, const TrackResultsModel &results)
    : QObject(&main)
    , m_main(main)
    , ui(windowUi)
    , m_downloads(downloads)
    , m_results(results)
{
    DownloadQueue::Host host;
    host.downloadFolder = [this] { return m_main.DownloadFolder(); };
    host.clientId = [&service] { return service.clientId(); };
    host.retry = service.retryPolicy();
    host.clientIdRecovery = &service.clientIdRecovery();
    host.writeTags = [this] { return m_main.WriteTags(); };
    host.artwork = &service.imageHTTP();
    m_queue = new DownloadQueue(m_downloads, service.httpSearch(), service.httpDownload(), std::move(host), this);
    connect(m_queue, &DownloadQueue::speedChanged, this,
            [this](const QString &text) { m_main.SetDownloadSpeed(text); });
    connect(m_queue, &DownloadQueue::remainingTimeChanged, this,
            [this](const QString &text) { m_main.SetRemainingTime(text); });
    connect(m_queue, &DownloadQueue::failureChanged, this, [this](const QString &text) {
        ui.statusPanel3->setText(text);
        ui.statusPanel3->setToolTip(text);
    });
    connect(m_queue, &DownloadQueue::finishedCountChanged, ui.lblDownloadsDone, &QLabel::setText);
    connect(m_queue, &DownloadQueue::fileFinished, this, &DownloadController::notifyFinished);
    // Every row fails alike until the user sets a client ID: one word a
    // minute is enough. The box waits for the queue's handler to return.
    connect(
        m_queue, &DownloadQueue::clientIdRefused, this,
        [this](const QString &text) {
            if (m_clientIdToldAt.isValid() && m_clientIdToldAt.elapsed() < ClientIdNoticeInterval)
                return;
            m_clientIdToldAt.start();
            Dialogs::message(&m_main, Dialogs::Icon::Warning, tr("A download failed. %1").arg(text));
        },
        Qt::QueuedConnection);

    ui.lvDownloads->setItemDelegateForColumn(DownloadListModel::Progress, new ProgressDelegate(ui.lvDownloads));
    ui.lvDownloads->installEventFilter(this);

    // Every change of the list counts as a change of a row: besides new
    // rows, renames and selections, a row that Start or Restart sets
    // waiting thus starts a pass of its own.
    connect(&m_downloads, &QAbstractItemModel::rowsInserted, this, &DownloadController::lvDownloadsChange);
    connect(&m_downloads, &QAbstractItemModel::rowsRemoved, this, &DownloadController::lvDownloadsChange);
    connect(&m_downloads, &QAbstractItemModel::modelReset, this, &DownloadController::lvDownloadsChange);
    connect(&m_downloads, &QAbstractItemModel::dataChanged, this, &DownloadController::lvDownloadsChange);
    connect(ui.lvDownloads->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DownloadController::lvDownloadsChange);

    bindCommands();
}

DownloadController::~DownloadController() = default;

void DownloadController::bindCommands()
{
    const CommandTable &commands = m_main.commands();
    commands.bind(u"Download"_s, [this] { DownloadExecute(); });
    commands.bind(u"DownloadAgain"_s, [this] { DownloadAgainExecute(); });
    commands.bind(u"SelectDownloadFolder"_s, [this] { SelectDownloadFolderExecute(); });
    commands.bind(u"pause"_s, [this] { pauseExecute(); });
    commands.bind(u"stop"_s, [this] { stopExecute(); });
    commands.bind(u"start"_s, [this] { startExecute(); });
    commands.bind(u"restart"_s, [this] { restartExecute(); });
    commands.bind(u"delete"_s, [this] { deleteExecute(); });
    commands.bind(u"opendownload"_s, [this] { opendownloadExecute(); });
    commands.bind(u"Rename"_s, [this] { RenameExecute(); });
    commands.bind(u"Clear"_s, [this] { ClearExecute(); });
    commands.bind(u"StopAll"_s, [this] { StopAllExecute(); });
}

QList<quint64> DownloadController::selectedRows() const
{
    QList<quint64> rows;
    const QItemSelectionModel *selection = ui.lvDownloads->selectionModel();
    const int count = m_downloads.rowCount();
    for (int i = 0; i < count; ++i) {
        if (selection->isRowSelected(i, {}))
            rows << m_downloads.rowId(i);
    }
    return rows;
}

std::optional<quint64> DownloadController::theSelectedRow() const
{
    const QList<quint64> rows = selectedRows();
    if (rows.size() != 1)
        return std::nullopt;
    return rows.front();
}

void DownloadController::DownloadExecute()
{
    addSelectedResults(/*again=*/false);
}

void DownloadController::DownloadAgainExecute()
{
    addSelectedResults(/*again=*/true);
}

void DownloadController::addSelectedResults(bool again)
{
    // The list may show the results through a sorting proxy; rows are
    // visited in the order shown and read from the results themselves.
    QAbstractItemModel *shown = ui.lvSearchResults->model();
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(shown);
    const QItemSelectionModel *selection = ui.lvSearchResults->selectionModel();
    const QString folder = m_main.DownloadFolder();
    const int count = shown->rowCount();
    int skipped = 0;
    QString problem;
    for (int i = 0; i < count; ++i) {
        if (!selection->isRowSelected(i, {}))
            continue;
        const int source = proxy ? proxy->mapToSource(shown->index(i, 0)).row() : i;
        const Track &track = m_results.row(source);
        if (IsTrackQueued(m_downloads, track.id))
            continue;
        if (!again && m_archive && m_archive->contains(track.id)) {
            ++skipped;
            continue;
        }
        // A folder that is missing or cannot be written holds the new rows
        // back until the user has chosen one that works and starts them.
        problem = DownloadQueue::folderProblem(folder);
        DownloadRow row;
        row.fileName = MakeFileName(m_downloads, track.title, track.id, folder);
        row.state = problem.isEmpty() ? DownloadState::Waiting : DownloadState::Paused;
        row.trackId = track.id;
        row.transcodingAddress = track.stream.transcodingAddress;
        row.tags = MakeTrackTags(track);
        row.failure = problem;
        m_downloads.append(std::move(row));
        if (!problem.isEmpty())
            ui.statusPanel3->setText(problem);
    }
    // The folder's problem matters more: it holds back what was added.
    if (skipped > 0 && problem.isEmpty()) {
        const QString text =
            tr("%n track(s) left out: downloaded before. \"Download Again\" adds them.", nullptr, skipped);
        ui.statusPanel3->setText(text);
        ui.statusPanel3->setToolTip(text);
    }
}

void DownloadController::SelectDownloadFolderExecute()
{
    const QString shown = ui.edtDownloadFolder->text();
    const QString start = QFileInfo(shown).isDir() ? shown : QString();
    std::optional<QString> chosen;
    if (folderPicker()) {
        chosen = folderPicker()(start);
    } else {
        const QString folder = QFileDialog::getExistingDirectory(&m_main, QApplication::applicationName(), start);
        if (!folder.isEmpty())
            chosen = folder;
    }
    if (!chosen || chosen->isEmpty())
        return;
    m_main.SetDownloadFolder(WithTrailingDelimiter(*chosen));
}

void DownloadController::lvDownloadsChange()
{
    ui.lblDownloadTotal->setText(QString::number(m_downloads.rowCount()));
    // Starting a running timer would push its next tick back.
    if (!m_queue->DownloadTimer().isActive())
        m_queue->DownloadTimer().start();
}

void DownloadController::pauseExecute()
{
    for (quint64 row : selectedRows())
        m_queue->pause(row);
}

void DownloadController::startExecute()
{
    for (quint64 row : selectedRows())
        m_queue->start(row);
}

void DownloadController::stopExecute()
{
    for (quint64 row : selectedRows())
        m_queue->cancel(row);
}

void DownloadController::restartExecute()
{
    for (quint64 row : selectedRows())
        m_queue->restart(row);
}

void DownloadController::deleteExecute()
{
    // From the last to the first, as a person deleting rows one by one would.
    const QList<quint64> rows = selectedRows();
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        m_queue->remove(rows[i]);
}

void DownloadController::ClearExecute()
{
    m_queue->clear();
}

void DownloadController::StopAllExecute()
{
    m_queue->cancelAll();
}

void DownloadController::RenameExecute()
{
    const std::optional<quint64> rowId = theSelectedRow();
    if (!rowId)
        return;
    const DownloadRow &row = *m_downloads.find(*rowId);
    const QString trackId = row.trackId;
    const QString offered = RemoveMp3Extension(row.fileName);
    std::optional<QString> answer;
    if (textPrompt()) {
        answer = textPrompt()(tr("Filename"), offered);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(&m_main, QApplication::applicationName(), tr("Filename"),
                                                   QLineEdit::Normal, offered, &ok);
        if (ok)
            answer = text;
    }
    // The prompt is modal and the queue goes on meanwhile: the row may have
    // gone.
    if (!answer || !m_downloads.find(*rowId))
        return;
    QString failure;
    switch (m_queue->rename(*rowId, FileNameFromAnswer(*answer, trackId), &failure)) {
    case DownloadQueue::RenameResult::Renamed: break;
    case DownloadQueue::RenameResult::NameTaken:
        Dialogs::message(&m_main, Dialogs::Icon::Warning,
                         tr("This filename is already used, please choose another filename."));
        break;
    case DownloadQueue::RenameResult::FileNotRenamed:
        Dialogs::message(&m_main, Dialogs::Icon::Warning, tr("The file could not be renamed: %1").arg(failure));
        break;
    }
}

void DownloadController::opendownloadExecute()
{
    const std::optional<quint64> rowId = theSelectedRow();
    if (!rowId)
        return;
    const DownloadRow &row = *m_downloads.find(*rowId);
    if (row.state != DownloadState::Finished)
        return;
    const QString path = WithTrailingDelimiter(m_main.DownloadFolder()) + row.fileName;
    if (!QFileInfo(path).isFile()) {
        Dialogs::message(&m_main, Dialogs::Icon::Warning, tr("File not found!"));
        return;
    }
    if (fileOpener())
        fileOpener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DownloadController::lvDownloadsKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) {
        deleteExecute();
        return true;
    }
    if (key == Qt::Key_A && modifiers == Qt::ControlModifier && QGuiApplication::mouseButtons() == Qt::NoButton) {
        ui.lvDownloads->selectAll();
        return true;
    }
    return false;
}

bool DownloadController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.lvDownloads && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (lvDownloadsKeyDown(key->key(), key->modifiers() & ~Qt::KeypadModifier))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void DownloadController::notifyFinished(const QString &path)
{
    if (!ui.Notifyonfinisheddownload1->isChecked())
        return;
    // The notice is the tray icon's: without "Minimize to Tray" the icon is
    // shown just for as long as the notice.
    QSystemTrayIcon *tray = ui.TrayIcon;
    const bool shownForNotice = !tray->isVisible();
    if (shownForNotice)
        tray->show();
    tray->showMessage(QApplication::applicationName(), tr("%1 has been downloaded.").arg(QFileInfo(path).fileName()),
                      QSystemTrayIcon::Information, NoticeTime);
    if (shownForNotice) {
        QTimer::singleShot(NoticeTime, tray, [this, tray] {
            if (!ui.MinimizetoTray1->isChecked())
                tray->hide();
        });
    }
}
