#include "app/TfrmMain.h"

#include "app/AddressDrop.h"
#include "app/Commands.h"
#include "app/DownloadController.h"
#include "app/FollowController.h"
#include "app/ImageView.h"
#include "app/ListenController.h"
#include "app/MainWindowUi.h"
#include "app/ResultsFilter.h"
#include "app/SearchController.h"
#include "app/StatusBar.h"
#include "downloads/DownloadQueue.h"
#include "pictures/Pictures.h"
#include "downloads/DownloadListModel.h"
#include "catalogue/TrackResultsModel.h"
#include "service/ServiceContext.h"
#include "session/AddressBatch.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "app/TfrmSettings.h"
#include "shell/Prompts.h"
#include "shell/ScreenPlacement.h"
#include "shell/TfrmAbout.h"
#include "store/DownloadStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMargins>
#include <QMenu>
#include <QShortcut>
#include <QSlider>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int DownloadsPanelHeight = 197;
// Room for a window manager's title bar, before the real one is known.
constexpr int EstimatedTitleBarHeight = 32;

// The results limit each radio action of the Settings menu stands for.
std::array<std::pair<QAction *, int>, 5> limitActions(const MainWindowUi &ui)
{
    return {{{ui.Nolimit1, 0}, {ui.N5001, 500}, {ui.N2001, 200}, {ui.N1001, 100}, {ui.N501, 50}}};
}

void setColumnWidths(QTreeView *list, std::initializer_list<int> widths)
{
    int column = 0;
    for (int width : widths)
        list->header()->resizeSection(column++, width);
}

} // namespace

TfrmMain::TfrmMain(Session &session, Prompts &prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_preferences(session.preferences())
    , m_prompts(prompts)
    , m_commands(std::make_unique<Commands>(this))
    , ui(std::make_unique<MainWindowUi>())
{
    if (QFontDatabase::families().contains(u"Tahoma"_s))
        setFont(QFont(u"Tahoma"_s, 8));
    setWindowIcon(Pictures::applicationIcon());

    ui->setup(this, *m_commands);

    m_results = new TrackResultsModel(this);
    m_results->setAudioFormat(m_preferences.audioFormat());
    auto *filter = new ResultsFilter(*m_results, this);
    ui->lvSearchResults->setModel(filter);
    setColumnWidths(ui->lvSearchResults, {100, 40, 150, 350, 350, 100, 150, 75, 150, 130});
    ui->lvDownloads->setModel(&m_session.downloads());
    setColumnWidths(ui->lvDownloads, {300, 100, 100, 350});
    ui->regionSplitter->setSizes({ui->regionSplitter->height(), DownloadsPanelHeight});

    const Commands &commands = *m_commands;
    m_search = new SearchController(m_session, m_prompts, *m_results, commands,
                                    {
                                        .window = this,
                                        .cbSearchTrack = ui->cbSearchTrack,
                                        .lvSearchResults = ui->lvSearchResults,
                                        .filter = filter,
                                        .edtFilter = ui->edtFilter,
                                        .imgSearchSelection = ui->imgSearchSelection,
                                        .lblSearchCount = ui->lblSearchCount,
                                    },
                                    this);
    m_downloadsControl = new DownloadController(m_session, m_prompts, *m_results, commands,
                                                {
                                                    .window = this,
                                                    .lvDownloads = ui->lvDownloads,
                                                    .lvSearchResults = ui->lvSearchResults,
                                                    .lblDownloadTotal = ui->lblDownloadTotal,
                                                    .lblDownloadsDone = ui->lblDownloadsDone,
                                                    .TrayIcon = ui->TrayIcon,
                                                },
                                                this);
    m_listen = new ListenController(m_session.service(), m_preferences, *m_results, m_session.downloads(), commands,
                                    {
                                        .lvSearchResults = ui->lvSearchResults,
                                        .lvDownloads = ui->lvDownloads,
                                        .btnListen = ui->btnListen,
                                        .lblListenTitle = ui->lblListenTitle,
                                        .lblListenElapsed = ui->lblListenElapsed,
                                        .lblListenTotal = ui->lblListenTotal,
                                        .tbListenPosition = ui->tbListenPosition,
                                        .tbListenVolume = ui->tbListenVolume,
                                    },
                                    this);
    m_statusBar = new StatusBar(*statusBar(), *m_search, *m_downloadsControl, this);
    m_statusBar->followListening(*m_listen);
    m_statusBar->followLimit(m_preferences);
    connect(m_listen, &ListenController::raiseRequested, this, &TfrmMain::TrayIconDblClick);
    bindCommands();
    bindPreferences();
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { saveAtSessionEnd(); });
    if (m_session.keeper())
        followStore();
    connect(&m_session, &Session::downloadsKept, this, &TfrmMain::followStore);
    // Links dropped anywhere on the window are listed as if pasted.
    new AddressDrop(*this, m_session.service().addresses(), [this](const QStringList &addresses) {
        m_session.addressBatch().add(addresses, AddressBatch::Mode::List);
    });

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The controllers filter the widgets' events: they go while the widgets
    // and their layout are still there. As children they would outlive the
    // layout, and the hiding of the widgets during the window's own
    // destruction would reach them.
    delete m_statusBar;
    delete m_follow;
    delete m_listen;
    delete m_downloadsControl;
    delete m_search;
}

void TfrmMain::followStore()
{
    DownloadStore &store = *m_session.store();
    // Results already listed take their marks too.
    m_results->setDownloaded({[&store](const QString &id) { return store.contains(id); },
                              [&store](const QString &id) { return store.archivedFileName(id); }});
    connect(&store, &DownloadStore::archived, m_results, &TrackResultsModel::markDownloaded);
    m_downloadsControl->followStore();
}

void TfrmMain::bindCommands()
{
    const Commands &commands = *m_commands;
    Commands::bind(commands.ExitDownloader, [this] { ExitDownloaderExecute(); });
    Commands::bind(commands.SelectAll, [this] { SelectAllExecute(); });
    Commands::bind(commands.SelectNone, [this] { SelectNoneExecute(); });
    Commands::bind(commands.OpenDownloadFolder, [this] { OpenDownloadFolderExecute(); });

    Commands::bind(commands.Website, [this] { WebsiteExecute(); });
    // The program's page on the maker's web site is its help.
    commands.Website->setShortcut(QKeySequence::HelpContents);
    commands.ExitDownloader->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    commands.Settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_F)}) {
        auto *toSearch = new QShortcut(keys, this);
        connect(toSearch, &QShortcut::activated, this, [this] {
            ui->cbSearchTrack->setFocus(Qt::ShortcutFocusReason);
            ui->cbSearchTrack->lineEdit()->selectAll();
        });
    }
    Commands::bind(commands.Facebook, [this] { FacebookExecute(); });
    Commands::bind(commands.Restore, [this] { TrayIconDblClick(); });
    // Many desktops send the tray icon only single clicks: a click brings a
    // window that is hidden or minimised back, as a double click does.
    connect(ui->TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick
            || (reason == QSystemTrayIcon::Trigger && (isHidden() || isMinimized())))
            TrayIconDblClick();
    });

    // Before the chosen command runs: it and the buttons that share it are
    // enabled as they were.
    for (QMenu *popup : {ui->PopupSearch, ui->PopupDownloads})
        connect(popup, &QMenu::aboutToHide, this, &TfrmMain::restoreCommandsAfterPopup);
    connect(ui->lvSearchResults, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showPopup(ui->PopupSearch, ui->lvSearchResults, at); });
    connect(ui->lvDownloads, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showPopup(ui->PopupDownloads, ui->lvDownloads, at); });
}

// The Settings menu's toggles and limits show the preferences and write to
// them; nothing reads a check mark back.
void TfrmMain::bindPreferences()
{
    connect(ui->ShowImage1, &QAction::toggled, &m_preferences, &Preferences::setShowImage);
    connect(ui->MinimizetoTray1, &QAction::toggled, &m_preferences, &Preferences::setMinimizeToTray);
    connect(ui->Notifyonfinisheddownload1, &QAction::toggled, &m_preferences, &Preferences::setNotifyFinished);
    for (const auto &choice : limitActions(*ui)) {
        connect(choice.first, &QAction::toggled, &m_preferences, [this, limit = choice.second](bool chosen) {
            if (chosen)
                m_preferences.setResultsLimit(limit);
        });
    }
    connect(&m_preferences, &Preferences::changed, this, &TfrmMain::showPreference);
}

void TfrmMain::showPreference(Preferences::Key key)
{
    switch (key) {
    case Preferences::Key::ShowImage: {
        const bool show = m_preferences.showImage();
        ui->ShowImage1->setChecked(show);
        ui->ImageSplitter->setVisible(show);
        ui->ImagePanel->setVisible(show);
        break;
    }
    case Preferences::Key::MinimizeToTray:
        ui->MinimizetoTray1->setChecked(m_preferences.minimizeToTray());
        ui->TrayIcon->setVisible(m_preferences.minimizeToTray());
        break;
    case Preferences::Key::NotifyFinished:
        ui->Notifyonfinisheddownload1->setChecked(m_preferences.notifyFinished());
        break;
    case Preferences::Key::DownloadFolder:
        ui->edtDownloadFolder->setText(m_preferences.downloadFolder());
        ui->edtDownloadFolder->setToolTip(m_preferences.downloadFolder());
        break;
    case Preferences::Key::AudioFormat: m_results->setAudioFormat(m_preferences.audioFormat()); break;
    case Preferences::Key::ResultsLimit: {
        bool offered = false;
        for (const auto &[action, limit] : limitActions(*ui)) {
            if (limit == m_preferences.resultsLimit()) {
                action->setChecked(true);
                offered = true;
            }
        }
        // A stored limit the menu does not offer (edited by hand) is none.
        if (!offered)
            m_preferences.setResultsLimit(0);
        break;
    }
    default: break;
    }
}

void TfrmMain::setFollowing(Following &following)
{
    m_follow =
        new FollowController(m_session, following, *m_commands, {.window = this, .btnFollow = ui->btnFollow}, this);
    m_statusBar->followFollowing(*m_follow);
    connect(m_follow, &FollowController::notice, m_downloadsControl, &DownloadController::notify);
}

void TfrmMain::setDialogs(TfrmSettings *settings, TfrmAbout *about)
{
    frmSettings = settings;
    frmAbout = about;
    Commands::bind(m_commands->Settings, [this] { SettingsExecute(); });
    Commands::bind(m_commands->About, [this] { AboutExecute(); });
    connect(m_statusBar, &StatusBar::limitClicked, this, [this] {
        SettingsExecute();
        frmSettings->showSpeedLimitPage();
    });
    connect(frmSettings, &QDialog::accepted, this, [this] {
        frmSettings->applyTo(m_preferences, m_session.proxyPasswordKeeper());
        // Written now as well as at close: a crash or a session that ends
        // without a close would otherwise lose what the user just chose.
        SaveRegSettings();
    });
}

void TfrmMain::showPopup(QMenu *menu, QWidget *list, const QPoint &at)
{
    const QList<std::pair<QAction *, bool>> commands =
        menu == ui->PopupDownloads ? m_downloadsControl->applicableCommands() : m_search->applicableCommands();
    restoreCommandsAfterPopup();
    for (const auto &[command, applies] : commands) {
        m_enabledBeforePopup.append({command, command->isEnabled()});
        command->setEnabled(command->isEnabled() && applies);
    }
    auto *view = static_cast<QAbstractItemView *>(list);
    menu->popup(view->viewport()->mapToGlobal(at));
}

void TfrmMain::restoreCommandsAfterPopup()
{
    for (const auto &[command, enabled] : std::exchange(m_enabledBeforePopup, {}))
        command->setEnabled(enabled);
}

void TfrmMain::FormCreate()
{
    // A load that fails still leaves every setting a value that works (the
    // defaults from the failing value on): the user is told, and the window
    // is made as always.
    try {
        LoadRegSettings();
    } catch (const std::exception &error) {
        m_prompts.reportError(nullptr, error);
    }
    setWindowTitle(QApplication::applicationName());
}

// With downloads running the close waits for the user's answer; a yes
// closes the window again, now without asking.
void TfrmMain::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    if (std::exchange(m_closeConfirmed, false) || !DownloadsActive())
        return;
    CanClose = false;
    if (m_closeAsked)
        return;
    m_closeAsked = true;
    m_prompts.message(this, Prompts::Icon::Question, tr("There are running downloads. Are you sure you want to exit?"),
                      /*askYesNo=*/true, [this](Prompts::Answer answer) {
                          m_closeAsked = false;
                          if (answer != Prompts::Answer::Yes)
                              return;
                          m_session.queue().requestStop();
                          m_closeConfirmed = true;
                          // Not from inside the handler of the close that asked.
                          QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                      });
}

void TfrmMain::FormClose()
{
    SaveRegSettings();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    // Nothing goes on behind a closed window: the transfer under way ends
    // now, and the search side's requests are dropped. A kept list keeps
    // its work files for the rows to go on at the next start; a list that
    // is not kept takes them along.
    m_session.shutDown();
    m_search->shutDown();
    m_listen->stop();
    event->accept();
    emit closed();
}

void TfrmMain::ExitDownloaderExecute()
{
    close();
}

// Both are window-modal; OK on the settings writes the edited values to the
// preferences (see setDialogs).
void TfrmMain::SettingsExecute()
{
    frmSettings->showPreferences(m_preferences, m_session.proxyPasswordKeeper());
    frmSettings->open();
}

void TfrmMain::AboutExecute()
{
    frmAbout->open();
}

void TfrmMain::WebsiteExecute()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(WAVECRATE_WEBSITE_URL)));
}

void TfrmMain::FacebookExecute()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(WAVECRATE_FACEBOOK_URL)));
}

// The folder opens in the desktop's file manager; one that is gone cannot.
void TfrmMain::OpenDownloadFolderExecute()
{
    const QString folder = m_preferences.downloadFolder();
    if (folder.isEmpty() || !QDir(folder).exists()) {
        m_prompts.message(this, Prompts::Icon::Warning,
                          tr("The download folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    m_prompts.openFile(folder);
}

// A window that was maximised comes back maximised.
void TfrmMain::TrayIconDblClick()
{
    const Qt::WindowStates shown =
        m_maximisedBeforeMinimising || (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
    setWindowState(shown);
    // A window hidden in the tray was minimised on hiding: its native window
    // would map iconic again unless it is told otherwise first.
    if (windowHandle())
        windowHandle()->setWindowStates(shown);
    show();
    raise();
    activateWindow();
}

QMargins TfrmMain::frameBorders() const
{
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool TfrmMain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Show && std::exchange(m_shareRegionAtShow, false))
        shareRegion();
    // The window manager's borders become known when it frames the window,
    // which it announces with a move.
    if (m_placedFrame.isValid()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitPlacedFrame();
    return handled;
}

void TfrmMain::fitPlacedFrame()
{
    // A window that starts maximised goes into the frame when it is made
    // normal again.
    const QMargins borders = frameBorders();
    if (borders.isNull() || windowState() != Qt::WindowNoState)
        return;
    const QRect frame = std::exchange(m_placedFrame, QRect());
    const QSize client = frame.size().shrunkBy(borders);
    if (size() != client)
        resize(client);
    if (pos() != frame.topLeft())
        move(frame.topLeft());
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Some window managers drop the maximised state of a window that they
    // minimise: the last state shown is what the window returns to.
    if (event->type() == QEvent::WindowStateChange && isVisible() && !(windowState() & Qt::WindowMinimized))
        m_maximisedBeforeMinimising = windowState() & Qt::WindowMaximized;
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ApplicationEventsMinimize();
}

bool TfrmMain::minimisesToTray() const
{
    // Without a tray a hidden window could not be brought back.
    return m_preferences.minimizeToTray() && m_prompts.trayAvailable();
}

void TfrmMain::ApplicationEventsMinimize()
{
    if (!minimisesToTray())
        return;
    // Hiding while the window system is still minimising the window confuses
    // some window managers; hide once the state change has been handled.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && minimisesToTray()) {
            hide();
            setWindowState(windowState() | Qt::WindowMinimized);
        }
    });
}

void TfrmMain::SelectAllExecute()
{
    ui->lvSearchResults->selectAll();
}

void TfrmMain::SelectNoneExecute()
{
    ui->lvSearchResults->clearSelection();
}

int TfrmMain::SearchCount() const
{
    return m_search->SearchCount();
}

void TfrmMain::SetSearchCount(int value)
{
    m_search->SetSearchCount(value);
}

int TfrmMain::SearchMax() const
{
    return m_search->SearchMax();
}

void TfrmMain::SetSearchMax(int value)
{
    m_search->SetSearchMax(value);
}

int TfrmMain::SearchProgress() const
{
    return m_search->SearchProgress();
}

void TfrmMain::SetSearchProgress(int value)
{
    m_search->SetSearchProgress(value);
}

bool TfrmMain::DownloadsActive() const
{
    return m_session.queue().DownloadsActive();
}

void TfrmMain::SearchTracks(const QString &Query)
{
    m_search->SearchTracks(Query);
}

void TfrmMain::ParseURL(const QString &Url)
{
    m_search->ParseURL(Url);
}

QString TfrmMain::FormatByteString(quint64 Bytes, TByteStringFormat aFormat) const
{
    return ::FormatByteString(Bytes, aFormat);
}

QString TfrmMain::FormatBitsString(quint64 Bytes, bool IsBYtes, TByteStringFormat aFormat) const
{
    return ::FormatBitsString(Bytes, IsBYtes, aFormat);
}

void TfrmMain::LoadRegSettings()
{
    Settings settings;
    try {
        m_session.loadSettings(settings);
    } catch (const ERegistryException &) {
        // A failed load still completes the values; the window takes them
        // before the failure is reported.
        applySettings(settings);
        throw;
    }
    applySettings(settings);
}

void TfrmMain::SaveRegSettings()
{
    if (!m_session.saveSettings(currentPlace())) {
        m_prompts.message(
            this, Prompts::Icon::Warning,
            tr("The settings could not be saved to %1.").arg(QDir::toNativeSeparators(m_session.settingsLocation())));
    }
}

void TfrmMain::saveAtSessionEnd()
{
    // The desktop session is ending (log out, shut down): the window may be
    // in the tray and never get a close, so the settings are saved now. No
    // message box can be answered at this point; a store that cannot be
    // written loses this session's changes, as it would at a close.
    m_session.saveSettings(currentPlace());
}

int TfrmMain::windowStateCode() const
{
    if (windowState() & Qt::WindowMinimized)
        return 1;
    if (windowState() & Qt::WindowMaximized)
        return 2;
    return 0;
}

void TfrmMain::applyWindowStateCode(int code)
{
    switch (code) {
    // Minimised on a desktop without a tray, the window would start where the
    // user cannot see it as running; it starts as a normal window there.
    case 1: setWindowState(m_prompts.trayAvailable() ? Qt::WindowMinimized : Qt::WindowNoState); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
}

// The controls' least sizes as the setup and the settings left them: each
// layout is brought up to date now, the innermost first, rather than one
// level at each turn of the event loop.
void TfrmMain::activateLayouts()
{
    const QList<QWidget *> controls = findChildren<QWidget *>();
    // Not a reversed view: clang with libstdc++ 12 takes no QList as a
    // range.
    std::for_each(controls.crbegin(), controls.crend(), [](QWidget *control) {
        if (control->layout())
            control->layout()->activate();
    });
    layout()->activate();
}

void TfrmMain::fitToScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    activateLayouts();
    // Where the banner would leave too little room below it, the window
    // goes without it.
    if (minimumSizeHint().height() > area.height() - EstimatedTitleBarHeight)
        ui->Panel2->hide();
    activateLayouts();
    const QSize designed(925, 512 + menuBar()->sizeHint().height());
    const QSize size = (area.size() * 2 / 3).expandedTo(designed).boundedTo(area.size());
    QRect frame(QPoint(), size);
    frame.moveCenter(area.center());
    // The frame is what must fit; the window goes inside it once the window
    // manager has framed it.
    m_placedFrame = frame;
    move(frame.topLeft());
    resize(frame.size());
    fitPlacedFrame();
    m_shareRegionAtShow = true;
}

// On a short window the downloads leave the results at least half; the
// splitter knows its height once the window is shown.
void TfrmMain::shareRegion()
{
    const int region = ui->regionSplitter->sizes().value(0) + ui->regionSplitter->sizes().value(1);
    const int downloads = std::min(DownloadsPanelHeight, region / 2);
    ui->regionSplitter->setSizes({region - downloads, downloads});
}

void TfrmMain::applySettings(const Settings &settings)
{
    // What the preferences held already is shown as well.
    for (const Preferences::Key key :
         {Preferences::Key::ShowImage, Preferences::Key::MinimizeToTray, Preferences::Key::NotifyFinished,
          Preferences::Key::DownloadFolder, Preferences::Key::ResultsLimit})
        showPreference(key);
    // The store's reading order: the state comes after the geometry that it
    // restores to.
    if (!settings.RememberWindowPos || !settings.Width || !settings.Height)
        fitToScreen();
    if (settings.RememberWindowPos) {
        // The remembered place is the frame's: it is fitted to the screens
        // as a whole, and the window inside it is the frame less the window
        // manager's borders, which are known once the window is framed.
        const QRect remembered(settings.PosLeft.value_or(x()), settings.PosTop.value_or(y()),
                               settings.Width.value_or(width()), settings.Height.value_or(height()));
        const QRect placed = placeOnScreens(remembered, availableScreenAreas());
        m_placedFrame = placed;
        move(placed.topLeft());
        resize(placed.size());
        fitPlacedFrame();
        if (settings.DownloadsPanel) {
            const int total = ui->regionSplitter->sizes().value(0) + ui->regionSplitter->sizes().value(1);
            ui->regionSplitter->setSizes({std::max(total - *settings.DownloadsPanel, 0), *settings.DownloadsPanel});
        }
        if (settings.Window)
            applyWindowStateCode(*settings.Window);
    }
}

Settings TfrmMain::currentPlace() const
{
    // A maximised or minimised window keeps the place and size it returns
    // to; the frame's borders around that client area give the frame that
    // is fitted to the screens at the next start.
    const QRect client = normalGeometry().isValid() ? normalGeometry() : geometry();
    const QRect normalPlace = client.marginsAdded(frameBorders());
    Settings current;
    current.PosLeft = normalPlace.x();
    current.PosTop = normalPlace.y();
    current.Width = normalPlace.width();
    current.Height = normalPlace.height();
    current.DownloadsPanel = ui->DownloadsPanel->height();
    current.Window = windowStateCode();
    return current;
}
