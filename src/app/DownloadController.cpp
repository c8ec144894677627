/*
 * Turns commands, keys and drops on the download list into calls to the session, and turns what
 * the queue, the list's model and the store report into labels, a tray tooltip, notices and
 * prompts. Row commands read the selection as row ids and hand these to the session; changes come
 * back as model signals, which run lvDownloadsChange to refresh the counts and arm the queue.
 * Search results and dropped addresses both end in reportEnqueued. Answers to prompts arrive in
 * callbacks, perhaps after the list has moved on, so they carry an id rather than a position.
 */
#include "app/DownloadController.h"

#include "app/AddressDrop.h"
#include "app/Commands.h"
#include "desktop/DesktopNotifications.h"
#include "desktop/FileManager.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/DownloadQueue.h"
#include "store/DownloadStore.h"
#include "downloads/ProgressDelegate.h"
#include "format/ByteStringFormat.h"
#include "catalogue/TrackResultsModel.h"
#include "service/ServiceContext.h"
#include "session/AddressBatch.h"
#include "session/Session.h"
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

// In milliseconds, ten seconds in all: the time asked for the tray's balloon, and the time after
// which an icon shown just for that balloon is hidden again.
constexpr int NoticeTime = 10000;
constexpr qint64 ClientIdNoticeInterval = 60000;

} // namespace

// The session, prompts, results and commands are kept by reference and must outlive the
// controller. The Widgets struct is copied, but the widgets it points to stay the caller's; the
// lists, labels and tray icon are used without a null test, so they must be set.
DownloadController::DownloadController(Session &session, Prompts &prompts, const TrackResultsModel &results,
                                       const Commands &commands, const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_commands(commands)
    , m_preferences(session.preferences())
    , m_prompts(prompts)
    , ui(widgets)
    , m_downloads(session.downloads())
    , m_results(results)
{
    DownloadQueue &queue = m_session.queue();
    connect(&queue, &DownloadQueue::finishedCountChanged, ui.lblDownloadsDone,
            [this](int finished) { showLabelText(*ui.lblDownloadsDone, QLocale().toString(finished)); });
    // This and the two helpers below are children of the controller, so Qt deletes them with it.
    m_activity = new QueueActivity(m_downloads, queue, this);
    connect(m_activity, &QueueActivity::ended, this, &DownloadController::notifyFinished);
    connect(m_activity, &QueueActivity::heldBack, this, &DownloadController::notifyHeldBack);
    m_notifications = new DesktopNotifications(this);
    connect(m_notifications, &DesktopNotifications::notShown, this, &DownloadController::showTrayNotice);
    m_fileManager = new FileManager(this);
    // The signal brings the path of the file; absolutePath drops the file's name, so for
    // /music/a.mp3 the folder /music is opened.
    connect(m_fileManager, &FileManager::notShown, this,
            [this](const QString &path) { m_prompts.openFile(QFileInfo(path).absolutePath()); });
    // Every row fails alike until the user sets a client ID: one word a
    // minute is enough. The box comes after the queue's handler has returned.
    connect(
        &queue, &DownloadQueue::clientIdRefused, this,
        [this](const QString &text) {
            // An invalid timer means that nothing has been told yet, so the first refusal gets its
            // box at once. A refusal that is passed over does not restart the timer: with refusals
            // after 0, 30 and 61 seconds, the first and the third are shown.
            if (m_clientIdToldAt.isValid() && m_clientIdToldAt.elapsed() < ClientIdNoticeInterval)
                return;
            m_clientIdToldAt.start();
            m_prompts.message(ui.window, Prompts::Icon::Warning, tr("A download failed. %1").arg(text));
        },
        Qt::QueuedConnection);

    // A view does not take ownership of its delegate, hence the view as its parent.
    ui.lvDownloads->setItemDelegateForColumn(DownloadListModel::Progress, new ProgressDelegate(ui.lvDownloads));
    ui.lvDownloads->installEventFilter(this);
    // Links dropped on the list are listed as if pasted, and their tracks
    // added here.
    new AddressDrop(*ui.lvDownloads->viewport(), m_session.service().addresses(), [this](const QStringList &addresses) {
        m_session.addressBatch().add(addresses, AddressBatch::Mode::Download);
    });
    // So are the addresses of a second start with --download.
    connect(&m_session.addressBatch(), &AddressBatch::addressEnded, this, [this](const AddressBatch::Outcome &outcome) {
        // Batches of another mode end here as well; they add nothing to the download list, so
        // there is nothing to report for them.
        if (outcome.mode == AddressBatch::Mode::Download)
            reportEnqueued(outcome.enqueued);
    });

    // Every change of the list counts as a change of a row: besides new
    // rows, renames and selections, a row that Start or Restart sets
    // waiting thus starts a pass of its own.
    connect(&m_downloads, &QAbstractItemModel::rowsInserted, this, &DownloadController::lvDownloadsChange);
    connect(&m_downloads, &QAbstractItemModel::rowsRemoved, this, &DownloadController::lvDownloadsChange);
    connect(&m_downloads, &QAbstractItemModel::modelReset, this, &DownloadController::lvDownloadsChange);
    connect(&m_downloads, &QAbstractItemModel::dataChanged, this, &DownloadController::lvDownloadsChange);
    // The view must have its model before this constructor runs: setting a model gives the view a
    // new selection model, and this connection would stay with the old one.
    connect(ui.lvDownloads->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DownloadController::lvDownloadsChange);

    bindCommands(commands);
}

DownloadController::~DownloadController() = default;

DownloadQueue &DownloadController::queue() const
{
    return m_session.queue();
}

// Binding enables the commands whatever is selected, so the handlers must cope with an unsuitable
// selection themselves. Rename and the two file commands return early unless exactly one row is
// selected; the other row commands pass on whatever ids there are, even an empty list.
void DownloadController::bindCommands(const Commands &commands)
{
    Commands::bind(commands.Download, [this] { DownloadExecute(); });
    Commands::bind(commands.DownloadAgain, [this] { DownloadAgainExecute(); });
    Commands::bind(commands.SelectDownloadFolder, [this] { SelectDownloadFolderExecute(); });
    Commands::bind(commands.pause, [this] { pauseExecute(); });
    Commands::bind(commands.stop, [this] { stopExecute(); });
    Commands::bind(commands.start, [this] { startExecute(); });
    Commands::bind(commands.restart, [this] { restartExecute(); });
    Commands::bind(commands.deleteRows, [this] { deleteExecute(); });
    Commands::bind(commands.opendownload, [this] { opendownloadExecute(); });
    Commands::bind(commands.showinfolder, [this] { showInFolderExecute(); });
    Commands::bind(commands.StartAll, [this] { startAllExecute(); });
    Commands::bind(commands.RetryFailed, [this] { retryFailedExecute(); });
    Commands::bind(commands.Rename, [this] { RenameExecute(); });
    Commands::bind(commands.Clear, [this] { ClearExecute(); });
    Commands::bind(commands.ClearFinished, [this] { ClearFinishedExecute(); });
    Commands::bind(commands.StopAll, [this] { StopAllExecute(); });
}

// Walks the list instead of asking the selection for its rows, whose order need not be that of the
// list: with rows 3 and 1 selected, the ids of 1 and 3 come back in that order. Ids are returned
// because positions shift as soon as a row is added or removed.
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

// Gives no value both when nothing is selected and when several rows are, so callers must test it
// before use.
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
    // Null when the view shows the results directly; its row numbers are then those of m_results.
    // Just one proxy is looked through, so a second one on top would give wrong rows. With a proxy
    // that shows result 7 first, i = 0 is mapped to row 7.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(shown);
    const QItemSelectionModel *selection = ui.lvSearchResults->selectionModel();
    QList<Track> tracks;
    const int count = shown->rowCount();
    for (int i = 0; i < count; ++i) {
        if (selection->isRowSelected(i, {}))
            tracks << m_results.row(proxy ? proxy->mapToSource(shown->index(i, 0)).row() : i);
    }
    // The tracks were copied out above and travel with the callback, since the results may show
    // another search by the time the list is ready.
    const Session::EnqueueMode mode = again ? Session::EnqueueMode::Again : Session::EnqueueMode::New;
    // While the list comes back from its store, the tracks go in once it is
    // whole.
    m_session.whenDownloadsReady(this, [this, tracks, mode] { reportEnqueued(m_session.enqueue(tracks, mode)); });
}

// Both ways of adding tracks end here. The rows are ids, so the last one is turned into a position
// before the view can scroll to it.
void DownloadController::reportEnqueued(const Session::Enqueued &enqueued)
{
    const bool added = !enqueued.rows.isEmpty();
    // What was just added is in sight. Only then: a list coming back from
    // its store a part at a time stays where the user looks.
    if (added)
        ui.lvDownloads->scrollTo(m_downloads.index(m_downloads.positionOf(enqueued.rows.last()), 0));
    // At most one message goes out. With 2 rows added, 3 left out and a folder problem, the
    // problem alone is told; without the problem, the 3 left out are. When nothing was added, the
    // folder holds nothing back, so the 3 left out are told even if it has a problem.
    if (added && !enqueued.folderProblem.isEmpty())
        emit failed(enqueued.folderProblem);
    // The folder's problem matters more: it holds back what was added.
    if (enqueued.archived > 0 && (enqueued.folderProblem.isEmpty() || !added))
        emit failed(
            tr("%n track(s) left out: downloaded before. \"Download Again\" adds them.", nullptr, enqueued.archived));
}

void DownloadController::SelectDownloadFolderExecute()
{
    const QString shown = m_preferences.downloadFolder();
    // A folder that has since been deleted or unplugged is no place to start from, so the picker
    // then gets an empty start.
    const QString start = QFileInfo(shown).isDir() ? shown : QString();
    m_prompts.pickFolder(ui.window, start, [this](const QString &chosen) {
        // An empty answer means that no folder was chosen and leaves the preference as it was.
        if (!chosen.isEmpty())
            m_preferences.setDownloadFolder(WithTrailingDelimiter(chosen));
    });
}

// Runs on each model signal connected in the constructor, and on a change of selection too.
// Nothing called from here may change the list directly, or it would be entered again before it
// returns. The count is read afresh each time, so a reset needs no case of its own.
void DownloadController::lvDownloadsChange()
{
    showLabelText(*ui.lblDownloadTotal, QLocale().toString(m_downloads.rowCount()));
    showQueueProgress();
    m_session.armQueue();
}

void DownloadController::pauseExecute()
{
    m_session.pause(selectedRows());
}

void DownloadController::startExecute()
{
    // Sent before the session acts, so that a listener clearing an earlier reason cannot clear one
    // that this very start brings up.
    emit rowsStarted();
    m_session.start(selectedRows());
}

void DownloadController::stopExecute()
{
    m_session.cancel(selectedRows());
}

void DownloadController::restartExecute()
{
    emit rowsStarted();
    m_session.restart(selectedRows());
}

// Asks nothing before removing; the Delete key comes here too, by way of lvDownloadsKeyDown.
void DownloadController::deleteExecute()
{
    m_session.remove(selectedRows());
}

void DownloadController::ClearExecute()
{
    const int total = m_downloads.rowCount();
    int unfinished = 0;
    for (int i = 0; i < total; ++i)
        unfinished += m_downloads.state(i) != DownloadState::Finished ? 1 : 0;
    // An empty list also counts no unfinished rows, so it is cleared without a question.
    if (unfinished == 0) {
        m_session.clear();
        return;
    }
    // Each tr call fills in one %n, so the mixed case joins two texts. Of 5 rows with 2 unfinished
    // it asks "Clear 5 row(s), 2 of them not finished?"; with all 5 unfinished, "Clear 5
    // unfinished row(s)?".
    const QString question = unfinished < total
        ? tr("Clear %n row(s), %1?", nullptr, total).arg(tr("%n of them not finished", nullptr, unfinished))
        : tr("Clear %n unfinished row(s)?", nullptr, total);
    m_prompts.message(ui.window, Prompts::Icon::Question, question, /*askYesNo=*/true, [this](Prompts::Answer answer) {
        if (answer == Prompts::Answer::Yes)
            m_session.clear();
    });
}

void DownloadController::ClearFinishedExecute()
{
    // The ids are gathered first and removed in one call, so no row moves up while the loop is
    // still counting positions.
    QList<quint64> finished;
    for (int i = 0; i < m_downloads.rowCount(); ++i) {
        if (m_downloads.state(i) == DownloadState::Finished)
            finished << m_downloads.rowId(i);
    }
    m_session.remove(finished);
}

// Judges the row commands by the selection and the list-wide ones by the state counts. One paused
// and one finished row selected, for example, allow start, stop, restart and deleteRows, but not
// pause, nor Rename, opendownload and showinfolder, which need a single row.
QList<std::pair<QAction *, bool>> DownloadController::applicableCommands() const
{
    const QItemSelectionModel *selection = ui.lvDownloads->selectionModel();
    int selected = 0;
    bool anyToStart = false;
    bool anyToPause = false;
    bool anyToCancel = false;
    bool selectedFinished = false;
    // From the list's counts and the selection alone: a list of a million
    // rows is not walked for a menu.
    const bool anyFinished = m_downloads.count(DownloadState::Finished) > 0;
    const bool anyFailed = m_downloads.count(DownloadState::Error) > 0;
    const bool anyToStartAgain =
        anyFailed || m_downloads.count(DownloadState::Paused) > 0 || m_downloads.count(DownloadState::Canceled) > 0;
    for (const QModelIndex &index : selection->selectedRows()) {
        const DownloadState state = m_downloads.state(index.row());
        ++selected;
        // Only a paused row can be started; a failed or canceled one is offered restart instead,
        // although StartAll counts all three states.
        anyToStart |= state == DownloadState::Paused;
        anyToPause |= state == DownloadState::Waiting || state == DownloadState::Downloading;
        // What can be paused can also be stopped, and so can a row already paused. anyToPause may
        // still be set from an earlier row, which does no harm, as anyToCancel was set along with
        // it.
        anyToCancel |= anyToPause || state == DownloadState::Paused;
        // Holds the state of the last row visited, not of all of them, so it means something only
        // together with selected == 1 below.
        selectedFinished = state == DownloadState::Finished;
    }
    const bool oneFinished = selected == 1 && selectedFinished;
    return {
        {m_commands.Rename, selected == 1},
        {m_commands.start, anyToStart},
        {m_commands.pause, anyToPause},
        {m_commands.stop, anyToCancel},
        {m_commands.restart, selected > 0},
        {m_commands.StartAll, anyToStartAgain},
        {m_commands.RetryFailed, anyFailed},
        {m_commands.opendownload, oneFinished},
        {m_commands.showinfolder, oneFinished},
        {m_commands.deleteRows, selected > 0},
        {m_commands.Clear, m_downloads.rowCount() > 0},
        {m_commands.ClearFinished, anyFinished},
    };
}

void DownloadController::StopAllExecute()
{
    m_session.cancelAll();
}

void DownloadController::RenameExecute()
{
    const std::optional<quint64> rowId = theSelectedRow();
    if (!rowId)
        return;
    // The id was read from the list a moment ago, so find gives a row. The reference serves only
    // to prepare the prompt; the callback takes the id, because the row may be moved or removed
    // before the answer comes.
    const DownloadRow &row = *m_downloads.find(*rowId);
    const QString offered = RemoveFileSuffix(LeafNameOf(row.fileName), row.fileFormat);
    m_prompts.askText(ui.window, tr("Filename"), offered,
                      [this, rowId = *rowId](const QString &answer) { renameRow(rowId, answer); });
}

void DownloadController::renameRow(quint64 rowId, const QString &answer)
{
    // The queue went on while the prompt was open: the row may have gone.
    if (!m_downloads.find(rowId))
        return;
    QString failure;
    // The failure text is used for FileNotRenamed alone. There is no default case, so a compiler
    // that checks switches can point here when a new result is added.
    switch (m_session.rename(rowId, answer, &failure)) {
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
    m_session.startAll();
}

void DownloadController::retryFailedExecute()
{
    m_session.retryFailed();
}

// The row's own file, wherever the folder was when it finished: the
// download folder may have changed since.
QString DownloadController::selectedFinishedFile()
{
    const std::optional<quint64> rowId = theSelectedRow();
    if (!rowId)
        return {};
    const DownloadRow &row = *m_downloads.find(*rowId);
    // No selection, several rows or an unfinished row give empty text without a message; only a
    // finished row whose file is missing is told to the user.
    if (row.state != DownloadState::Finished)
        return {};
    // Looks at the disk now, since the file may have been moved or deleted after it finished. An
    // empty path or a folder fails this test too, so a path returned below is never empty.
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
    // The file manager selects the file in its folder; without one that
    // answers, the folder is opened.
    m_fileManager->showFile(path);
}

// Builds the tray's tooltip, one line per fact: the application's name, then for instance
// "Downloads done: 3 of 10", "1 failed" and the bytes left. With nothing queued, the name stands
// alone.
void DownloadController::showQueueProgress()
{
    const DownloadQueue::Progress progress = queue().progress();
    QString text = QApplication::applicationName();
    if (progress.queued > 0) {
        text += u'\n'
            + tr("Downloads done: %1 of %2")
                  .arg(QLocale().toString(progress.done), QLocale().toString(progress.queued));
        if (progress.failed > 0)
            text += u'\n' + tr("%n failed", nullptr, progress.failed);
        // Also guards the cast below: a negative count would turn into a huge unsigned one.
        if (progress.remainingBytes > 0)
            text += u'\n'
                + tr("Left to fetch: %1")
                      .arg(FormatByteString(static_cast<quint64>(progress.remainingBytes), bsfDefault));
    }
    // This runs on each change of the list, while the text often stays the same; the comparison
    // spares the tray needless updates.
    if (ui.TrayIcon->toolTip() != text)
        ui.TrayIcon->setToolTip(text);
}

// Returns true when the key was dealt with, which keeps it from the view. Delete counts with any
// modifiers, but select-all needs Control alone and no mouse button held down.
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
        // The keypad flag is taken out because the modifiers are compared for equality: with it
        // set, Control+A would not match.
        if (lvDownloadsKeyDown(key->key(), key->modifiers() & ~Qt::KeypadModifier))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void DownloadController::notifyFinished(const QueueActivity::Summary &summary)
{
    // A queue that ended with nothing finished and nothing failed has nothing to tell.
    if (!m_preferences.notifyFinished() || summary.finished + summary.failed == 0)
        return;
    QString text;
    // A lone result is told by name, and the summary's last file or failure is then the only one.
    // One finished and one failed fall through to the counts: "1 track(s) downloaded, 1 failed".
    if (summary.finished == 1 && summary.failed == 0) {
        text = tr("%1 has been downloaded.").arg(QFileInfo(summary.lastFile).fileName());
    } else if (summary.finished == 0 && summary.failed == 1) {
        // Both values go into one arg call, so a "%2" within the file's name is not taken for the
        // place of the reason.
        text = tr("%1 could not be downloaded: %2").arg(LeafNameOf(summary.lastFailedName), summary.lastFailure);
    } else if (summary.finished == 0) {
        text = tr("%n download(s) failed", nullptr, summary.failed);
    } else {
        // "12 tracks downloaded, 2 failed": each count a numerus text.
        text = tr("%n track(s) downloaded", nullptr, summary.finished);
        if (summary.failed > 0)
            text += tr(", %n failed", nullptr, summary.failed);
    }
    m_notifications->show(QApplication::applicationName(), text);
}

void DownloadController::notify(const QString &text)
{
    if (m_preferences.notifyFinished())
        m_notifications->show(QApplication::applicationName(), text);
}

void DownloadController::notifyHeldBack(const QString &reason)
{
    if (m_preferences.notifyFinished())
        m_notifications->show(QApplication::applicationName(), tr("Downloads paused: %1").arg(reason));
}

void DownloadController::showTrayNotice(const QString &title, const QString &text)
{
    // Without "Minimize to Tray" the icon is shown just for as long as the
    // notice.
    QSystemTrayIcon *tray = ui.TrayIcon;
    // Read before show, to know later whether the icon was there already. The icon has to be
    // visible first, because showMessage does nothing for a hidden one.
    const bool shownForNotice = !tray->isVisible();
    if (shownForNotice)
        tray->show();
    tray->showMessage(title, text, QSystemTrayIcon::Information, NoticeTime);
    if (shownForNotice) {
        // The preference is read when the time is up, not now: if the user turns on "Minimize to
        // Tray" in the meantime, the icon stays.
        QTimer::singleShot(NoticeTime, tray, [this, tray] {
            if (!m_preferences.minimizeToTray())
                tray->hide();
        });
    }
}

// To be called once for a store, as a second call would connect again and report each failed write
// twice. Listeners of failed must be connected beforehand, because a notice already waiting in the
// store is sent right away.
void DownloadController::followStore()
{
    DownloadStore *store = m_session.store();
    if (!store)
        return;
    connect(store, &DownloadStore::writeFailed, this, &DownloadController::failed);
    if (const QString notice = store->notice(); !notice.isEmpty())
        emit failed(notice);
}
