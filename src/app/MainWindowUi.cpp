#include "app/MainWindowUi.h"

#include "app/CommandTable.h"
#include "app/ImageButton.h"
#include "app/ImageView.h"
#include "app/pictures/Pictures.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The banner picture is drawn for the strip's size, so it stays sharp and
// centred at any window width.
class BannerView final : public QWidget
{
public:
    explicit BannerView(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        if (m_picture.isNull() || m_picture.deviceIndependentSize().toSize() != size()
            || !qFuzzyCompare(m_picture.devicePixelRatio(), dpr))
            m_picture = Pictures::banner(size(), dpr);
        QPainter(this).drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

template<typename T>
T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

QFrame *loweredPanel(QWidget *parent, const QString &name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return panel;
}

QFrame *verticalLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    return line;
}

// A lowered box with a glyph and a centred counter, "-" until there is one.
// A number with a glyph; the glyph alone says nothing to a screen reader,
// so the panel and its number carry what they count as text.
QFrame *counterPanel(QWidget *parent, const QString &name, const QIcon &glyph, QLabel *&counter,
                     const QString &counterName, const QString &meaning)
{
    QFrame *panel = loweredPanel(parent, name);
    panel->setToolTip(meaning);
    panel->setFixedSize(86, 24);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto *icon = new QLabel(panel);
    icon->setFixedWidth(24);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(glyph.pixmap(QSize(20, 20)));
    layout->addWidget(icon);
    counter = named(new QLabel(u"-"_s, panel), counterName);
    counter->setAlignment(Qt::AlignCenter);
    counter->setAccessibleName(meaning);
    counter->setToolTip(meaning);
    layout->addWidget(counter, 1);
    return panel;
}

ImageButton *commandButton(QWidget *parent, const QString &name, QAction *command, int width)
{
    auto *button = named(new ImageButton(parent), name);
    button->setDefaultAction(command);
    button->setFixedSize(width, 25);
    return button;
}

QTreeView *reportList(QWidget *parent, const QString &name)
{
    auto *list = named(new QTreeView(parent), name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    return list;
}

// A panel of that width, or at least that width when it stretches.
QLabel *statusPanel(QStatusBar *bar, const QString &name, int width, int stretch = 0)
{
    auto *panel = named(new QLabel(bar), name);
    if (stretch > 0)
        panel->setMinimumWidth(width);
    else
        panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    bar->addWidget(panel, stretch);
    return panel;
}

QAction *toggle(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *item = named(menu->addAction(caption), name);
    item->setCheckable(true);
    item->setChecked(true);
    return item;
}

} // namespace

void MainWindowUi::setup(QMainWindow *window, const CommandTable &commands)
{
    window->setObjectName(u"frmMain"_s);
    window->setWindowTitle(u"frmMain"_s);

    auto *central = new QWidget(window);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Banner.
    Panel2 = loweredPanel(central, u"Panel2"_s);
    Panel2->setFixedHeight(89);
    auto *bannerLayout = new QHBoxLayout(Panel2);
    bannerLayout->setContentsMargins(2, 2, 2, 2);
    imgLogo = named(new BannerView(Panel2), u"imgLogo"_s);
    bannerLayout->addWidget(imgLogo);
    // Made without a size inside the banner; start-up moves it into the
    // status bar.
    Progress = named(new QProgressBar(Panel2), u"Progress"_s);
    Progress->setTextVisible(false);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Progress->setGeometry(0, 0, 0, 0);
    auto *bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(4, 0, 4, 0);
    bannerRow->addWidget(Panel2);
    column->addLayout(bannerRow);

    // Search bar.
    Panel1 = named(new QWidget(central), u"Panel1"_s);
    Panel1->setFixedHeight(4 + 35);
    auto *searchRow = new QHBoxLayout(Panel1);
    searchRow->setContentsMargins(0, 4, 0, 0);
    searchRow->setSpacing(0);
    Panel10 = counterPanel(Panel1, u"Panel10"_s, Pictures::searchCounterGlyph(), lblSearchCount, u"lblSearchCount"_s,
                           u"Tracks found"_s);
    searchRow->addWidget(Panel10, 0, Qt::AlignTop);
    cbSearchTrack = named(new QComboBox(Panel1), u"cbSearchTrack"_s);
    cbSearchTrack->setEditable(true);
    cbSearchTrack->setCompleter(nullptr);
    cbSearchTrack->setMaxVisibleItems(10);
    cbSearchTrack->setInsertPolicy(QComboBox::NoInsert);
    cbSearchTrack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *searchBox = new QVBoxLayout;
    searchBox->setContentsMargins(4, 1, 4, 0);
    searchBox->addWidget(cbSearchTrack);
    searchBox->addStretch();
    searchRow->addLayout(searchBox, 1);
    btnSearch = commandButton(Panel1, u"btnSearch"_s, commands[u"Search"_s], 140);
    btnSearch->setImageSpacing(8);
    searchRow->addWidget(btnSearch, 0, Qt::AlignTop);
    column->addWidget(Panel1);

    // Results above downloads, with the bar between them to resize the
    // downloads region.
    regionSplitter = named(new QSplitter(Qt::Vertical, central), u"regionSplitter"_s);
    regionSplitter->setHandleWidth(4);
    regionSplitter->setChildrenCollapsible(false);
    column->addWidget(regionSplitter, 1);

    Panel4 = named(new QWidget(regionSplitter), u"Panel4"_s);
    auto *resultsRow = new QHBoxLayout(Panel4);
    resultsRow->setContentsMargins(4, 4, 4, 0);
    resultsSplitter = named(new QSplitter(Qt::Horizontal, Panel4), u"resultsSplitter"_s);
    resultsSplitter->setHandleWidth(4);
    resultsSplitter->setChildrenCollapsible(false);
    resultsRow->addWidget(resultsSplitter);
    lvSearchResults = reportList(resultsSplitter, u"lvSearchResults"_s);
    ImagePanel = loweredPanel(resultsSplitter, u"ImagePanel"_s);
    auto *imageLayout = new QVBoxLayout(ImagePanel);
    imageLayout->setContentsMargins(8, 8, 8, 8);
    imgSearchSelection = named(new ImageView(ImagePanel), u"imgSearchSelection"_s);
    imageLayout->addWidget(imgSearchSelection);
    resultsSplitter->addWidget(lvSearchResults);
    resultsSplitter->addWidget(ImagePanel);
    resultsSplitter->setStretchFactor(0, 1);
    resultsSplitter->setStretchFactor(1, 0);
    resultsSplitter->setSizes({613, 304});
    ImageSplitter = named(resultsSplitter->handle(1), u"ImageSplitter"_s);

    DownloadsPanel = named(new QWidget(regionSplitter), u"DownloadsPanel"_s);
    auto *downloadsColumn = new QVBoxLayout(DownloadsPanel);
    downloadsColumn->setContentsMargins(4, 0, 4, 0);
    downloadsColumn->setSpacing(4);
    Panel6 = named(new QWidget(DownloadsPanel), u"Panel6"_s);
    Panel6->setFixedHeight(34);
    auto *tools = new QHBoxLayout(Panel6);
    tools->setContentsMargins(0, 4, 0, 4);
    tools->setSpacing(6);
    tools->addWidget(new QLabel(u"Download Folder:"_s, Panel6));
    edtDownloadFolder = named(new QLineEdit(Panel6), u"edtDownloadFolder"_s);
    edtDownloadFolder->setReadOnly(true);
    edtDownloadFolder->setFixedWidth(261);
    tools->addWidget(edtDownloadFolder);
    cxButton2 = commandButton(Panel6, u"cxButton2"_s, commands[u"SelectDownloadFolder"_s], 109);
    tools->addWidget(cxButton2);
    tools->addWidget(verticalLine(Panel6));
    Panel7 = counterPanel(Panel6, u"Panel7"_s, Pictures::downloadsCounterGlyph(), lblDownloadTotal,
                          u"lblDownloadTotal"_s, u"Downloads in the list"_s);
    tools->addWidget(Panel7);
    Panel8 = counterPanel(Panel6, u"Panel8"_s, Pictures::finishedCounterGlyph(), lblDownloadsDone,
                          u"lblDownloadsDone"_s, u"Finished downloads"_s);
    tools->addWidget(Panel8);
    tools->addWidget(verticalLine(Panel6));
    cxButton3 = commandButton(Panel6, u"cxButton3"_s, commands[u"Download"_s], 132);
    tools->addWidget(cxButton3);
    tools->addStretch();
    downloadsColumn->addWidget(Panel6);
    lvDownloads = reportList(DownloadsPanel, u"lvDownloads"_s);
    downloadsColumn->addWidget(lvDownloads, 1);

    regionSplitter->addWidget(Panel4);
    regionSplitter->addWidget(DownloadsPanel);
    regionSplitter->setStretchFactor(0, 1);
    regionSplitter->setStretchFactor(1, 0);
    cxSplitter2 = named(regionSplitter->handle(1), u"cxSplitter2"_s);

    window->setCentralWidget(central);

    // Status bar: search progress, speed, remaining time, and an empty panel.
    QStatusBar *bar = window->statusBar();
    bar->setObjectName(u"StatusBar"_s);
    bar->setFixedHeight(19);
    statusPanel0 = named(new QWidget(bar), u"statusPanel0"_s);
    statusPanel0->setFixedWidth(350);
    auto *panel0Layout = new QHBoxLayout(statusPanel0);
    panel0Layout->setContentsMargins(4, 0, 0, 0);
    bar->addWidget(statusPanel0);
    statusPanel1 = statusPanel(bar, u"statusPanel1"_s, 100);
    statusPanel2 = statusPanel(bar, u"statusPanel2"_s, 200);
    // The last panel tells why a download failed; it takes the width left.
    statusPanel3 = statusPanel(bar, u"statusPanel3"_s, 50, /*stretch=*/1);

    // Main menu.
    QMenuBar *menus = window->menuBar();
    menuDownloader = named(menus->addMenu(u"&Downloader"_s), u"menuDownloader"_s);
    menuDownloader->addAction(commands[u"ExitDownloader"_s]);

    menuSettings = named(menus->addMenu(u"&Settings"_s), u"menuSettings"_s);
    menuSearchResultsLimit = named(menuSettings->addMenu(u"Search &results limit"_s), u"menuSearchResultsLimit"_s);
    searchResultsLimit = named(new QActionGroup(window), u"searchResultsLimit"_s);
    searchResultsLimit->setExclusive(true);
    const auto limitItem = [this](const QString &name, const QString &caption) {
        QAction *item = named(menuSearchResultsLimit->addAction(caption), name);
        item->setCheckable(true);
        searchResultsLimit->addAction(item);
        return item;
    };
    Nolimit1 = limitItem(u"Nolimit1"_s, u"No limit"_s);
    menuSearchResultsLimit->addSeparator();
    N5001 = limitItem(u"N5001"_s, u"500 Results"_s);
    N2001 = limitItem(u"N2001"_s, u"200 Results"_s);
    N1001 = limitItem(u"N1001"_s, u"100 Results"_s);
    N501 = limitItem(u"N501"_s, u"50 Results"_s);
    Nolimit1->setChecked(true);
    menuSettings->addSeparator();
    ShowImage1 = toggle(menuSettings, u"ShowImage1"_s, u"Show &Image"_s);
    MinimizetoTray1 = toggle(menuSettings, u"MinimizetoTray1"_s, u"&Minimize to Tray"_s);
    Notifyonfinisheddownload1 = toggle(menuSettings, u"Notifyonfinisheddownload1"_s, u"&Notify on finished download"_s);
    menuSettings->addSeparator();
    menuSettings->addAction(commands[u"Settings"_s]);

    menuHelp = named(menus->addMenu(u"&Help"_s), u"menuHelp"_s);
    menuHelp->addAction(commands[u"About"_s]);
    menuHelp->addSeparator();
    menuHelp->addAction(commands[u"Website"_s]);
    menuHelp->addAction(commands[u"Facebook"_s]);

    // Pop-up menus.
    PopupSearch = named(new QMenu(window), u"PopupSearch"_s);
    PopupSearch->addAction(commands[u"Download"_s]);
    PopupSearch->addSeparator();
    PopupSearch->addAction(commands[u"SelectAll"_s]);
    PopupSearch->addAction(commands[u"SelectNone"_s]);

    PopupDownloads = named(new QMenu(window), u"PopupDownloads"_s);
    PopupDownloads->addAction(commands[u"Rename"_s]);
    PopupDownloads->addSeparator();
    for (const QString &name : {u"start"_s, u"pause"_s, u"stop"_s, u"restart"_s})
        PopupDownloads->addAction(commands[name]);
    PopupDownloads->addSeparator();
    PopupDownloads->addAction(commands[u"opendownload"_s]);
    PopupDownloads->addSeparator();
    PopupDownloads->addAction(commands[u"delete"_s]);
    PopupDownloads->addAction(commands[u"Clear"_s]);

    TrayPopup = named(new QMenu(window), u"TrayPopup"_s);
    TrayPopup->addAction(commands[u"Restore"_s]);
    TrayPopup->addSeparator();
    TrayPopup->addAction(commands[u"StopAll"_s]);
    TrayPopup->addSeparator();
    TrayPopup->addAction(commands[u"ExitDownloader"_s]);

    TrayIcon = named(new QSystemTrayIcon(Pictures::applicationIcon(), window), u"TrayIcon"_s);
    TrayIcon->setContextMenu(TrayPopup);
    // Shown from the start: the loaded settings may hide it again, and a load
    // that stops half-way must not leave a window that minimises to nowhere.
    TrayIcon->show();

    // The designed 925 x 512 is the area below the menu bar.
    window->resize(925, 512 + menus->sizeHint().height());
}
