#include "app/DownloadController.h"

#include "app/CommandTable.h"
#include "app/Dialogs.h"
#include "app/MainWindowUi.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadEngine.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "downloads/ProgressDelegate.h"
#include "service/HttpChannel.h"
#include "service/TrackResultsModel.h"

#include <algorithm>

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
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

QString withTrailingDelimiter(const QString &folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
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

DownloadController::DownloadController(TfrmMain &main, MainWindowUi &windowUi, DownloadListModel &downloads)
    : QObject(&main)
    , m_main(main)
    , ui(windowUi)
    , m_downloads(downloads)
{
    m_ticks.start();
    DownloadEngine::Host host;
    host.pump = [] { QCoreApplication::processEvents(); };
    // The tick counter wraps like the platform's 32-bit millisecond count;
    // the engine only ever takes differences of it.
    host.tickCount = [this] { return static_cast<quint32>(m_ticks.elapsed()); };
    host.streamAddress = [this](const QString &address) { return m_main.GetStreamURL(address); };
    host.downloadFolder = [this] { return m_main.FDownloadFolder; };
    host.showSpeed = [this](const QString &text) { m_main.SetDownloadSpeed(text); };
    host.showRemainingTime = [this](const QString &text) { m_main.SetRemainingTime(text); };
    host.showFinishedCount = [this](const QString &text) { this->ui.lblDownloadsDone->setText(text); };
    host.passEnded = [this] { this->ui.DownloadTimer->stop(); };
    host.reportFailure = [this](const std::exception &error) { Dialogs::reportError(&m_main, error); };
    host.fileFinished = [this](const QString &path) { notifyFinished(path); };
    m_engine = std::make_unique<DownloadEngine>(
        m_downloads, *m_main.httpDownload,
        DownloadEngine::Flags{m_main.FDownloadsActive, m_main.FActiveDownload, m_main.CancelDownload,
                              m_main.StopAllDownloads},
        std::move(host));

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
    connect(ui.DownloadTimer, &QTimer::timeout, this, &DownloadController::DownloadTimerTimer);

    bindCommands();
}

DownloadController::~DownloadController() = default;

void DownloadController::bindCommands()
{
    const CommandTable &commands = m_main.commands();
    commands.bind(u"Download"_s, [this] { DownloadExecute(); });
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

void DownloadController::SetDownloadProgress(int value)
{
    m_engine->SetDownloadProgress(value);
}

bool DownloadController::downloadFolderExists() const
{
    return !m_main.FDownloadFolder.isEmpty() && QFileInfo(m_main.FDownloadFolder).isDir();
}

QList<int> DownloadController::selectedRows() const
{
    QList<int> rows;
    const QItemSelectionModel *selection = ui.lvDownloads->selectionModel();
    const int count = m_downloads.rowCount();
    for (int i = 0; i < count; ++i) {
        if (selection->isRowSelected(i, {}))
            rows << i;
    }
    return rows;
}

std::optional<int> DownloadController::theSelectedRow() const
{
    const QList<int> rows = selectedRows();
    if (rows.size() != 1)
        return std::nullopt;
    return rows.front();
}

void DownloadController::DownloadExecute()
{
    // The list may show the results through a sorting proxy; rows are
    // visited in the order shown and read from the results themselves.
    QAbstractItemModel *shown = ui.lvSearchResults->model();
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(shown);
    const QItemSelectionModel *selection = ui.lvSearchResults->selectionModel();
    const TrackResultsModel &results = *m_main.m_results;
    const int count = shown->rowCount();
    for (int i = 0; i < count; ++i) {
        if (!selection->isRowSelected(i, {}))
            continue;
        const int source = proxy ? proxy->mapToSource(shown->index(i, 0)).row() : i;
        const TrackResultRow &track = results.row(source);
        if (IsTrackQueued(m_downloads, track.id))
            continue;
        const bool folderExists = downloadFolderExists();
        const DownloadState state = folderExists ? DownloadState::Waiting : DownloadState::Paused;
        m_downloads.append({MakeFileName(m_downloads, track.title), DownloadStatusText(state), u"N/A"_s, u"0"_s,
                            track.id, track.transcodingAddress, QString::number(static_cast<int>(state))});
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
    m_main.SetDownloadFolder(withTrailingDelimiter(*chosen));
}

void DownloadController::lvDownloadsChange()
{
    ui.lblDownloadTotal->setText(QString::number(m_downloads.rowCount()));
    // Starting a running timer would push its next tick back.
    if (!ui.DownloadTimer->isActive())
        ui.DownloadTimer->start();
}

void DownloadController::DownloadTimerTimer()
{
    // Ticks reach a modal window's event loop too. A pass started there
    // would keep the window's command from going on until the whole queue
    // is done; the timer stays armed and the pass starts once it closes.
    if (QApplication::activeModalWidget())
        return;
    m_engine->DownloadTimerTimer();
}

void DownloadController::pauseExecute()
{
    // Pausing the row being fetched ends its transfer: its file is fetched
    // again from the start once the row is started.
    for (int row : selectedRows()) {
        m_downloads.setState(row, DownloadState::Paused);
        m_downloads.setProgress(row, u"0"_s);
        m_engine->requestCancel(m_downloads.rowId(row));
    }
}

void DownloadController::startExecute()
{
    for (int row : selectedRows()) {
        if (m_downloads.stateCode(row) != static_cast<int>(DownloadState::Paused))
            continue;
        m_downloads.setState(row, DownloadState::Waiting);
        m_downloads.setProgress(row, u"0"_s);
    }
}

void DownloadController::stopExecute()
{
    for (int row : selectedRows()) {
        m_downloads.setState(row, DownloadState::Canceled);
        m_downloads.setProgress(row, u"0"_s);
        m_engine->requestCancel(m_downloads.rowId(row));
    }
}

void DownloadController::restartExecute()
{
    // A restarted row being fetched has its transfer ended and stays
    // waiting, so the running pass takes it again from the start.
    for (int row : selectedRows()) {
        m_downloads.setState(row, DownloadState::Waiting);
        m_downloads.setProgress(row, u"0"_s);
        m_engine->requestCancel(m_downloads.rowId(row));
    }
}

void DownloadController::deleteExecute()
{
    const QList<int> rows = selectedRows();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        m_engine->requestCancel(m_downloads.rowId(*row));
        m_downloads.remove(*row);
    }
}

void DownloadController::ClearExecute()
{
    // The transfer under way loses its row with the rest and ends at its
    // next work event; the pass then finds nothing more to do. Nothing the
    // user can see is downloading any more, so closing need not ask.
    if (m_main.FDownloadsActive) {
        m_main.StopAllDownloads = true;
        m_main.FDownloadsActive = false;
    }
    m_downloads.clear();
}

void DownloadController::StopAllExecute()
{
    m_main.StopAllDownloads = true;
}

void DownloadController::RenameExecute()
{
    const std::optional<int> row = theSelectedRow();
    if (!row)
        return;
    const quint64 rowId = m_downloads.rowId(*row);
    const QString offered = RemoveMp3Extension(m_downloads.row(*row).fileName);
    std::optional<QString> answer;
    if (textPrompt()) {
        answer = textPrompt()(u"Filename"_s, offered);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(&m_main, QApplication::applicationName(), u"Filename"_s,
                                                   QLineEdit::Normal, offered, &ok);
        if (ok)
            answer = text;
    }
    const QString newName = RemoveMp3Extension(answer.value_or(offered)) + u".mp3"_s;
    if (IsFileNameUsed(m_downloads, newName)) {
        Dialogs::message(&m_main, Dialogs::Icon::Warning,
                         u"This filename is already used, please choose another filename."_s);
        return;
    }
    // The prompt is modal: the row may have moved or gone meanwhile.
    const int position = m_downloads.positionOf(rowId);
    m_downloads.setFileName(position, newName);
}

void DownloadController::opendownloadExecute()
{
    const std::optional<int> row = theSelectedRow();
    if (!row || m_downloads.stateCode(*row) != static_cast<int>(DownloadState::Finished))
        return;
    const QString path = withTrailingDelimiter(m_main.FDownloadFolder) + m_downloads.row(*row).fileName;
    if (!QFileInfo(path).isFile()) {
        Dialogs::message(&m_main, Dialogs::Icon::Warning, u"File not found!"_s);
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
    ui.TrayIcon->showMessage(QApplication::applicationName(),
                             u"%1 has been downloaded."_s.arg(QFileInfo(path).fileName()),
                             QSystemTrayIcon::Information);
}
