#include "app/DownloadController.h"

#include "app/Commands.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/DownloadQueue.h"
#include "store/DownloadStore.h"
#include "downloads/ProgressDelegate.h"
#include "format/ByteStringFormat.h"
#include "service/ServiceContext.h"
#include "catalogue/TrackResultsModel.h"
#include "catalogue/TrackTags.h"
#include "settings/Preferences.h"
#include "shell/Accessibility.h"
#include "shell/Prompts.h"

#include <algorithm>
#include <vector>

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr int NoticeTime = 10000;
constexpr qint64 ClientIdNoticeInterval = 60000;

} // namespace

DownloadController::DownloadController(ServiceContext &service, Preferences &preferences, Prompts &prompts,
                                       DownloadListModel &downloads, const TrackResultsModel &results,
                                       const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_prompts(prompts)
    , ui(widgets)
    , m_downloads(downloads)
    , m_results(results)
{
    DownloadQueue::Host host;
    host.downloadFolder = [this] { return m_preferences.downloadFolder(); };
    host.clientId = [&service] { return service.clientId(); };
    host.retry = service.retryPolicy();
    host.clientIdRecovery = &service.clientIdRecovery();
    host.writeTags = [this] { return m_preferences.writeTags(); };
    host.artwork = &service.imageHTTP();
    m_queue = new DownloadQueue(m_downloads, service.httpSearch(), service.httpDownload(), std::move(host), this);
    connect(m_queue, &DownloadQueue::finishedCountChanged, ui.lblDownloadsDone,
            [this](const QString &text) { showLabelText(*ui.lblDownloadsDone, text); });
    connect(m_queue, &DownloadQueue::fileFinished, this, &DownloadController::notifyFinished);
    // Every row fails alike until the user sets a client ID: one word a
    // minute is enough. The box comes after the queue's handler has returned.
    connect(
        m_queue, &DownloadQueue::clientIdRefused, this,
        [this](const QString &text) {
            if (m_clientIdToldAt.isValid() && m_clientIdToldAt.elapsed() < ClientIdNoticeInterval)
                return;
            m_clientIdToldAt.start();
            m_prompts.message(ui.window, Prompts::Icon::Warning, tr("A download failed. %1").arg(text));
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
    Commands::bind(ui.Download, [this] { DownloadExecute(); });
    Commands::bind(ui.DownloadAgain, [this] { DownloadAgainExecute(); });
    Commands::bind(ui.SelectDownloadFolder, [this] { SelectDownloadFolderExecute(); });
    Commands::bind(ui.pause, [this] { pauseExecute(); });
    Commands::bind(ui.stop, [this] { stopExecute(); });
    Commands::bind(ui.start, [this] { startExecute(); });
    Commands::bind(ui.restart, [this] { restartExecute(); });
    Commands::bind(ui.deleteRows, [this] { deleteExecute(); });
    Commands::bind(ui.opendownload, [this] { opendownloadExecute(); });
    Commands::bind(ui.showinfolder, [this] { showInFolderExecute(); });
    Commands::bind(ui.StartAll, [this] { startAllExecute(); });
    Commands::bind(ui.RetryFailed, [this] { retryFailedExecute(); });
    Commands::bind(ui.Rename, [this] { RenameExecute(); });
    Commands::bind(ui.Clear, [this] { ClearExecute(); });
    Commands::bind(ui.StopAll, [this] { StopAllExecute(); });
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
    const QString folder = m_preferences.downloadFolder();
    // A folder that is missing or cannot be written holds the new rows back
    // until the user has chosen one that works and starts them.
    const QString problem = DownloadQueue::folderProblem(folder);
    // One listing of the folder for the whole command.
    FileNamePicker names(m_downloads, folder);
    const int count = shown->rowCount();
    int skipped = 0;
    // Added in one insertion: the list tells the window and the store once,
    // not once per row (a row at a time, 500 results cost 500 counts of a
    // long list and 500 transactions).
    std::vector<DownloadRow> rows;
    for (int i = 0; i < count; ++i) {
        if (!selection->isRowSelected(i, {}))
            continue;
        const int source = proxy ? proxy->mapToSource(shown->index(i, 0)).row() : i;
        const Track &track = m_results.row(source);
        if (names.isQueued(track.id))
            continue;
        if (!again && m_archive && m_archive->contains(track.id)) {
            ++skipped;
            continue;
        }
        DownloadRow row;
        row.tags = MakeTrackTags(track);
        row.fileName = names.pick(m_preferences.fileNameTemplate(), FileNameFieldsOf(row.tags, track.id));
        row.state = problem.isEmpty() ? DownloadState::Waiting : DownloadState::Paused;
        row.trackId = track.id;
        row.transcodingAddress = track.stream.transcodingAddress;
        row.streamKind = track.stream.kind;
        row.fileFormat = FileFormatOf(track.stream.kind);
        row.failure = problem;
        rows.push_back(std::move(row));
    }
    const bool added = !rows.empty();
    m_downloads.appendAll(std::move(rows));
    if (added && !problem.isEmpty())
        emit failed(problem);
    // The folder's problem matters more: it holds back what was added.
    if (skipped > 0 && (problem.isEmpty() || !added))
        emit failed(tr("%n track(s) left out: downloaded before. \"Download Again\" adds them.", nullptr, skipped));
}

void DownloadController::SelectDownloadFolderExecute()
{
    const QString shown = m_preferences.downloadFolder();
    const QString start = QFileInfo(shown).isDir() ? shown : QString();
    m_prompts.pickFolder(ui.window, start, [this](const QString &chosen) {
        if (!chosen.isEmpty())
            m_preferences.setDownloadFolder(WithTrailingDelimiter(chosen));
    });
}

void DownloadController::lvDownloadsChange()
{
    showLabelText(*ui.lblDownloadTotal, QLocale().toString(m_downloads.rowCount()));
    showQueueProgress();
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
    emit rowsStarted();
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
    emit rowsStarted();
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
    // A name in a sub-folder of the template's stays there: the answer names
    // the file only.
    const QString offered = RemoveMp3Extension(LeafNameOf(row.fileName));
    m_prompts.askText(ui.window, tr("Filename"), offered,
                      [this, rowId = *rowId, trackId](const QString &answer) { renameRow(rowId, trackId, answer); });
}

void DownloadController::renameRow(quint64 rowId, const QString &trackId, const QString &answer)
{
    // The queue went on while the prompt was open: the row may have gone.
    if (!m_downloads.find(rowId))
        return;
    QString failure;
    const QString subFolder = SubFolderOf(m_downloads.find(rowId)->fileName);
    switch (m_queue->rename(rowId, subFolder + FileNameFromAnswer(answer, trackId), &failure)) {
    case DownloadQueue::RenameResult::Renamed: break;
    case DownloadQueue::RenameResult::NameTaken:
        m_prompts.message(ui.window, Prompts::Icon::Warning,
                          tr("This filename is already used, please choose another filename."));
        break;
    case DownloadQueue::RenameResult::FileNotRenamed:
        m_prompts.message(ui.window, Prompts::Icon::Warning, tr("The file could not be renamed: %1").arg(failure));
        break;
    }
}

void DownloadController::startAllExecute()
{
    m_queue->startAll();
}

void DownloadController::retryFailedExecute()
{
    m_queue->retryFailed();
}

// The row's own file, wherever the folder was when it finished: the
// download folder may have changed since.
QString DownloadController::selectedFinishedFile()
{
    const std::optional<quint64> rowId = theSelectedRow();
    if (!rowId)
        return {};
    const DownloadRow &row = *m_downloads.find(*rowId);
    if (row.state != DownloadState::Finished)
        return {};
    if (!QFileInfo(row.finishedFile).isFile()) {
        m_prompts.message(ui.window, Prompts::Icon::Warning, tr("File not found!"));
        return {};
    }
    return row.finishedFile;
}

void DownloadController::opendownloadExecute()
{
    if (const QString path = selectedFinishedFile(); !path.isEmpty())
        m_prompts.openFile(path);
}

void DownloadController::showInFolderExecute()
{
    const QString path = selectedFinishedFile();
    if (path.isEmpty())
        return;
    // No portable way selects the file in the file manager: its folder is
    // opened.
    m_prompts.openFile(QFileInfo(path).absolutePath());
}

void DownloadController::showQueueProgress()
{
    const DownloadQueue::Progress progress = m_queue->progress();
    QString text = QApplication::applicationName();
    if (progress.queued > 0) {
        text += u'\n'
            + tr("Downloads done: %1 of %2")
                  .arg(QLocale().toString(progress.done), QLocale().toString(progress.queued));
        if (progress.remainingBytes > 0)
            text += u'\n'
                + tr("Left to fetch: %1")
                      .arg(FormatByteString(static_cast<quint64>(progress.remainingBytes), bsfDefault));
    }
    if (ui.TrayIcon->toolTip() != text)
        ui.TrayIcon->setToolTip(text);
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
    if (!m_preferences.notifyFinished())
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
            if (!m_preferences.minimizeToTray())
                tray->hide();
        });
    }
}

void DownloadController::keepWith(DownloadStore &store)
{
    m_archive = &store;
    connect(&store, &DownloadStore::writeFailed, this, &DownloadController::failed);
    if (const QString notice = store.notice(); !notice.isEmpty())
        emit failed(notice);
}
