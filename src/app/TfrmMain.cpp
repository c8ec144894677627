#include "app/TfrmMain.h"

#include "app/CommandTable.h"
#include "app/DownloadController.h"
#include "app/Dialogs.h"
#include "app/ImageView.h"
#include "app/MainWindowUi.h"
#include "app/SearchController.h"
#include "downloads/DownloadQueue.h"
#include "app/pictures/Pictures.h"
#include "downloads/DownloadListModel.h"
#include "service/ServiceContext.h"
#include "service/StreamSelection.h"
#include "catalogue/TrackResultsModel.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmSettings.h"
#include "shell/ScreenPlacement.h"
#include "shell/TfrmAbout.h"
#include "store/DownloadKeeper.h"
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
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QSplitterHandle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int DownloadsPanelHeight = 197;

void setColumnWidths(QTreeView *list, std::initializer_list<int> widths)
{
    int column = 0;
    for (int width : widths)
        list->header()->resizeSection(column++, width);
}

// The default format is the platform's native store (the registry on
// Windows); tests switch it to a file of their own. Only the user's own key
// counts: a value missing there takes its default, never one from the
// organisation's or the system's store.
std::unique_ptr<QSettings> openUserStore()
{
    auto settings =
        std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope, u"Nordvane"_s, u"Wavecrate"_s);
    settings->setFallbacksEnabled(false);
    return settings;
}

} // namespace

TfrmMain::TfrmMain(ServiceContext &context, QWidget *parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_commands(std::make_unique<CommandTable>(this))
    , ui(std::make_unique<MainWindowUi>())
{
    if (QFontDatabase::families().contains(u"Tahoma"_s))
        setFont(QFont(u"Tahoma"_s, 8));
    setWindowIcon(Pictures::applicationIcon());

    ui->setup(this, *m_commands);

    m_results = new TrackResultsModel(this);
    ui->lvSearchResults->setModel(m_results);
    setColumnWidths(ui->lvSearchResults, {100, 350, 350, 100, 150, 75, 150});
    m_downloads = new DownloadListModel(this);
    ui->lvDownloads->setModel(m_downloads);
    setColumnWidths(ui->lvDownloads, {300, 100, 100, 350});
    ui->regionSplitter->setSizes({ui->regionSplitter->height(), DownloadsPanelHeight});

    // A client ID read from the web app replaces the refused one in the
    // store at once: a crash must not bring the refused one back.
    connect(&m_context, &ServiceContext::clientIdRecovered, this, [](const QString &clientId) {
        Settings recovered;
        recovered.ClientID = clientId;
        SettingsStore(*openUserStore()).saveText(recovered, &Settings::ClientID);
    });
    m_search = new SearchController(*this, m_context, *ui, *m_results);
    m_downloadsControl = new DownloadController(*this, m_context, *ui, *m_downloads, *m_results);
    bindCommands();
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { saveAtSessionEnd(); });

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The controllers filter the widgets' events: they go while the widgets
    // and their layout are still there. As children they would outlive the
    // layout, and the hiding of the widgets during the window's own
    // destruction would reach them.
    delete m_downloadsControl;
    delete m_search;
    // Before the list it follows, which goes with the window's children.
    delete m_keeper;
}

void TfrmMain::keepDownloads(DownloadStore &store)
{
    m_downloadStore = &store;
    m_downloadsControl->setArchive(&store);
    // Results already listed take their marks too.
    m_results->setDownloaded({[&store](const QString &id) { return store.contains(id); },
                              [&store](const QString &id) { return store.archivedFileName(id); }});
    connect(&store, &DownloadStore::archived, m_results, &TrackResultsModel::markDownloaded);
    m_keeper = new DownloadKeeper(*m_downloads, store);
    // The queue takes the waiting rows up by itself, in the list's order.
    m_keeper->restore();
    const auto tell = [this](const QString &text) {
        ui->statusPanel3->setText(text);
        ui->statusPanel3->setToolTip(text);
    };
    if (const QString notice = store.notice(); !notice.isEmpty())
        tell(notice);
    connect(&store, &DownloadStore::writeFailed, this, tell);
}

void TfrmMain::bindCommands()
{
    const CommandTable &commands = *m_commands;
    commands.bind(u"ExitDownloader"_s, [this] { ExitDownloaderExecute(); });
    commands.bind(u"SelectAll"_s, [this] { SelectAllExecute(); });
    commands.bind(u"SelectNone"_s, [this] { SelectNoneExecute(); });

    commands.bind(u"Website"_s, [this] { WebsiteExecute(); });
    commands.bind(u"Facebook"_s, [this] { FacebookExecute(); });
    commands.bind(u"Restore"_s, [this] { TrayIconDblClick(); });
    // Many desktops send the tray icon only single clicks: a click brings a
    // window that is hidden or minimised back, as a double click does.
    connect(ui->TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick
            || (reason == QSystemTrayIcon::Trigger && (isHidden() || isMinimized())))
            TrayIconDblClick();
    });
    connect(ui->ShowImage1, &QAction::triggered, this, &TfrmMain::ShowImage1Click);
    connect(ui->MinimizetoTray1, &QAction::triggered, this, &TfrmMain::MinimizetoTray1Click);

    connect(ui->lvSearchResults, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showPopup(ui->PopupSearch, ui->lvSearchResults, at); });
    connect(ui->lvDownloads, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showPopup(ui->PopupDownloads, ui->lvDownloads, at); });
}

void TfrmMain::setDialogs(TfrmSettings *settings, TfrmAbout *about)
{
    frmSettings = settings;
    frmAbout = about;
    m_commands->bind(u"Settings"_s, [this] { SettingsExecute(); });
    m_commands->bind(u"About"_s, [this] { AboutExecute(); });
}

void TfrmMain::showPopup(QMenu *menu, QWidget *list, const QPoint &at)
{
    auto *view = static_cast<QAbstractItemView *>(list);
    menu->popup(view->viewport()->mapToGlobal(at));
}

void TfrmMain::FormCreate()
{
    // A load that fails still leaves every setting a value that works (the
    // defaults from the failing value on): the user is told, and the window
    // is made as always.
    try {
        LoadRegSettings();
    } catch (const std::exception &error) {
        Dialogs::reportError(nullptr, error);
    }
    setWindowTitle(QApplication::applicationName());
    // The search progress bar lives in the first status panel from now on;
    // the panel's layout keeps it 4 pixels from the panel's left edge at any
    // window size.
    ui->statusPanel0->layout()->addWidget(ui->Progress);
}

void TfrmMain::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    if (!DownloadsActive())
        return;
    const Dialogs::Answer answer = Dialogs::message(this, Dialogs::Icon::Question,
                                                    tr("There are running downloads. Are you sure you want to exit?"),
                                                    /*askYesNo=*/true);
    if (answer == Dialogs::Answer::Yes)
        m_downloadsControl->queue().requestStop();
    else
        CanClose = false;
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
    const bool kept = m_downloadStore && m_downloadStore->isKept();
    m_downloadsControl->queue().shutDown(/*keepWorkFiles=*/kept);
    if (m_keeper)
        m_keeper->flush();
    m_search->shutDown();
    event->accept();
    emit closed();
}

void TfrmMain::ExitDownloaderExecute()
{
    close();
}

void TfrmMain::SettingsExecute()
{
    frmSettings->setValues({
        .Useragent = Useragent(),
        .ClientID = ClientID(),
        .RememberWindowPos = RememberWindowPos(),
        .ThrottleDownload = ThrottleDownload(),
        .ThrottleSpeed = ThrottleSpeed(),
        .WriteTags = WriteTags(),
    });
    if (frmSettings->exec() != QDialog::Accepted)
        return;
    const DialogSettings edited = frmSettings->values();
    SetRememberWindowPos(edited.RememberWindowPos);
    SetThrottleDownload(edited.ThrottleDownload);
    SetThrottleSpeed(edited.ThrottleSpeed);
    SetWriteTags(edited.WriteTags);
    SetClientID(edited.ClientID);
    SetUseragent(edited.Useragent);
}

void TfrmMain::AboutExecute()
{
    frmAbout->exec();
}

void TfrmMain::WebsiteExecute()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(WAVECRATE_WEBSITE_URL)));
}

void TfrmMain::FacebookExecute()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(WAVECRATE_FACEBOOK_URL)));
}

void TfrmMain::TrayIconDblClick()
{
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ApplicationEventsMinimize();
}

namespace {

std::function<bool()> &trayAvailability()
{
    static std::function<bool()> available = &QSystemTrayIcon::isSystemTrayAvailable;
    return available;
}

} // namespace

void TfrmMain::setTrayAvailability(std::function<bool()> available)
{
    trayAvailability() = available ? std::move(available) : &QSystemTrayIcon::isSystemTrayAvailable;
}

bool TfrmMain::trayAvailable()
{
    return trayAvailability()();
}

bool TfrmMain::minimisesToTray() const
{
    // Without a tray a hidden window could not be brought back.
    return ui->MinimizetoTray1->isChecked() && trayAvailable();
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

void TfrmMain::ShowImage1Click()
{
    const bool show = ui->ShowImage1->isChecked();
    ui->ImageSplitter->setVisible(show);
    ui->ImagePanel->setVisible(show);
}

void TfrmMain::MinimizetoTray1Click()
{
    ui->TrayIcon->setVisible(ui->MinimizetoTray1->isChecked());
}

void TfrmMain::SelectAllExecute()
{
    ui->lvSearchResults->selectAll();
}

void TfrmMain::SelectNoneExecute()
{
    ui->lvSearchResults->clearSelection();
}

void TfrmMain::SetSearchCount(int value)
{
    FSearchCount = value;
    ui->lblSearchCount->setText(value > 0 ? QString::number(value) : u"-"_s);
}

// A progress bar whose range is empty shows a busy animation, and one given
// a value outside its range ignores it: keep the range at least one step
// wide and the position inside it.
void TfrmMain::SetSearchMax(int value)
{
    FSearchMax = value;
    ui->Progress->setMaximum(std::max(value, 1));
    ui->Progress->setValue(std::clamp(FSearchProgress, 0, ui->Progress->maximum()));
}

void TfrmMain::SetSearchProgress(int value)
{
    FSearchProgress = value;
    ui->Progress->setValue(std::clamp(value, 0, ui->Progress->maximum()));
}

QString TfrmMain::ClientID() const
{
    return m_context.clientId();
}

void TfrmMain::SetClientID(const QString &value)
{
    m_context.setClientId(value);
}

QString TfrmMain::Useragent() const
{
    return m_context.userAgent();
}

void TfrmMain::SetUseragent(const QString &value)
{
    m_context.setUserAgent(value);
}

bool TfrmMain::ThrottleDownload() const
{
    return m_context.throttlesDownload();
}

void TfrmMain::SetThrottleDownload(bool value)
{
    m_context.setThrottlesDownload(value);
}

void TfrmMain::SetThrottleSpeed(int value)
{
    FThrottleSpeed = ClampThrottleStep(value);
    m_context.throttle().setBitsPerSecond(static_cast<quint32>(ThrottleStepBits(FThrottleSpeed)));
}

void TfrmMain::SetDownloadFolder(const QString &value)
{
    FDownloadFolder = value;
    ui->edtDownloadFolder->setText(value);
    ui->edtDownloadFolder->setToolTip(value);
}

bool TfrmMain::DownloadsActive() const
{
    return m_downloadsControl->queue().DownloadsActive();
}

void TfrmMain::SearchTracks(const QString &Query)
{
    m_search->SearchTracks(Query);
}

void TfrmMain::ParseURL(const QString &Url)
{
    m_search->ParseURL(Url);
}

QString TfrmMain::ExtractMP3URL(const TJSONListItems &Transcodings) const
{
    return ::ExtractMP3URL(Transcodings);
}

void TfrmMain::SetDownloadSpeed(const QString &value)
{
    ui->statusPanel1->setText(value);
}

void TfrmMain::SetRemainingTime(const QString &value)
{
    ui->statusPanel2->setText(value);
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
        SettingsStore(*openUserStore()).load(settings);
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
    const std::unique_ptr<QSettings> store = openUserStore();
    if (!SettingsStore(*store).save(currentSettings())) {
        Dialogs::message(this, Dialogs::Icon::Warning,
                         tr("The settings could not be saved to %1.").arg(QDir::toNativeSeparators(store->fileName())));
    }
}

void TfrmMain::saveAtSessionEnd()
{
    // The desktop session is ending (log out, shut down): the window may be
    // in the tray and never get a close, so the settings are saved now. No
    // message box can be answered at this point; a store that cannot be
    // written loses this session's changes, as it would at a close.
    SettingsStore(*openUserStore()).save(currentSettings());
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
    case 1: setWindowState(trayAvailable() ? Qt::WindowMinimized : Qt::WindowNoState); break;
    case 2: setWindowState(Qt::WindowMaximized); break;
    default: setWindowState(Qt::WindowNoState); break;
    }
}

void TfrmMain::applySettings(const Settings &settings)
{
    ui->ShowImage1->setChecked(settings.ShowImage);
    ui->MinimizetoTray1->setChecked(settings.MinimizeToTray);
    ui->Notifyonfinisheddownload1->setChecked(settings.NotifyFinished);
    SetUseragent(settings.Useragent);
    SetDownloadFolder(settings.DownloadFolder);
    SetClientID(settings.ClientID);
    SetRememberWindowPos(settings.RememberWindowPos);
    // The store's reading order: the state comes after the geometry that it
    // restores to.
    if (settings.RememberWindowPos) {
        const QRect remembered(settings.PosLeft.value_or(x()), settings.PosTop.value_or(y()),
                               settings.Width.value_or(width()), settings.Height.value_or(height()));
        const QRect placed = placeOnScreens(remembered, availableScreenAreas());
        move(placed.topLeft());
        resize(placed.size());
        if (settings.DownloadsPanel) {
            const int total = ui->regionSplitter->sizes().value(0) + ui->regionSplitter->sizes().value(1);
            ui->regionSplitter->setSizes({std::max(total - *settings.DownloadsPanel, 0), *settings.DownloadsPanel});
        }
        if (settings.Window)
            applyWindowStateCode(*settings.Window);
    }
    SetThrottleDownload(settings.ThrottleDownload);
    SetThrottleSpeed(settings.ThrottleSpeed);
    SetWriteTags(settings.WriteTags);

    ui->ImagePanel->setVisible(settings.ShowImage);
    ui->ImageSplitter->setVisible(settings.ShowImage);
    ui->TrayIcon->setVisible(settings.MinimizeToTray);
}

Settings TfrmMain::currentSettings() const
{
    // A maximised or minimised window keeps the place and size it returns
    // to; the frame's offset turns that client area into the frame position
    // the window is moved to at the next start.
    const QRect client = normalGeometry().isValid() ? normalGeometry() : geometry();
    const QPoint frameOffset = geometry().topLeft() - pos();
    const QRect normalPlace(client.topLeft() - frameOffset, client.size());
    return {
        .ShowImage = ui->ShowImage1->isChecked(),
        .MinimizeToTray = ui->MinimizetoTray1->isChecked(),
        .NotifyFinished = ui->Notifyonfinisheddownload1->isChecked(),
        .Useragent = Useragent(),
        .DownloadFolder = FDownloadFolder,
        .ClientID = ClientID(),
        .RememberWindowPos = FWindowPos,
        .PosLeft = normalPlace.x(),
        .PosTop = normalPlace.y(),
        .Width = normalPlace.width(),
        .Height = normalPlace.height(),
        .DownloadsPanel = ui->DownloadsPanel->height(),
        .Window = windowStateCode(),
        .ThrottleDownload = ThrottleDownload(),
        .ThrottleSpeed = FThrottleSpeed,
        .WriteTags = FWriteTags,
    };
}
