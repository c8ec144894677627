#include "app/MainWindowUi.h"

#include "app/CommandTable.h"
#include "app/pictures/Pictures.h"
#include "shell/ElidedLabel.h"
#include "shell/TextFit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template<typename T>
T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

// A panel of that width, or at least that width when it stretches. A
// stretching panel shortens a text longer than its width and shows the
// whole text as its tooltip.
QLabel *statusPanel(QStatusBar *bar, const QString &name, int width, int stretch = 0)
{
    auto *panel = named(stretch > 0 ? new ElidedLabel(bar) : new QLabel(bar), name);
    if (stretch > 0)
        panel->setMinimumWidth(width);
    else
        panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    bar->addWidget(panel, stretch);
    return panel;
}

} // namespace

void MainWindowUi::setup(QMainWindow *window, const CommandTable &commands)
{
    setupUi(window);
    // Made without a size inside the banner; start-up moves it into the
    // status bar.
    Progress = named(new QProgressBar(Panel2), u"Progress"_s);
    Progress->setTextVisible(false);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Progress->setGeometry(0, 0, 0, 0);
    cbSearchTrack->setCompleter(nullptr);

    Panel10Glyph->setPixmap(Pictures::searchCounterGlyph().pixmap(QSize(20, 20)));
    Panel7Glyph->setPixmap(Pictures::downloadsCounterGlyph().pixmap(QSize(20, 20)));
    Panel8Glyph->setPixmap(Pictures::finishedCounterGlyph().pixmap(QSize(20, 20)));

    setUpCommands(commands);
    setUpLists();
    setUpStatusBar(window);
    setUpPopupMenus(window, commands);
    fitTextRows();

    // The designed 925 x 512 is the area below the menu bar.
    window->resize(925, 512 + window->menuBar()->sizeHint().height());
}

void MainWindowUi::setUpCommands(const CommandTable &commands)
{
    btnSearch->setDefaultAction(commands[u"Search"_s]);
    btnSearch->setImageSpacing(8);
    cxButton2->setDefaultAction(commands[u"SelectDownloadFolder"_s]);
    cxButton3->setDefaultAction(commands[u"Download"_s]);

    menuDownloader->addAction(commands[u"ExitDownloader"_s]);
    menuSettings->addAction(commands[u"Settings"_s]);
    menuHelp->addAction(commands[u"About"_s]);
    menuHelp->addSeparator();
    menuHelp->addAction(commands[u"Website"_s]);
    menuHelp->addAction(commands[u"Facebook"_s]);
}

void MainWindowUi::setUpLists()
{
    for (QTreeView *list : {lvSearchResults, lvDownloads})
        list->header()->setSectionsMovable(false);

    // Results beside the artwork, above the downloads; the bars between them
    // resize the artwork and the downloads region.
    resultsSplitter->setStretchFactor(0, 1);
    resultsSplitter->setStretchFactor(1, 0);
    resultsSplitter->setSizes({613, 304});
    ImageSplitter = named(resultsSplitter->handle(1), u"ImageSplitter"_s);
    regionSplitter->setStretchFactor(0, 1);
    regionSplitter->setStretchFactor(1, 0);
    cxSplitter2 = named(regionSplitter->handle(1), u"cxSplitter2"_s);
}

void MainWindowUi::setUpStatusBar(QMainWindow *window)
{
    // Search progress, speed, remaining time, and the panel that tells why a
    // download failed, which takes the width left.
    QStatusBar *bar = window->statusBar();
    bar->setObjectName(u"StatusBar"_s);
    statusPanel0 = named(new QWidget(bar), u"statusPanel0"_s);
    statusPanel0->setFixedWidth(350);
    auto *panel0Layout = new QHBoxLayout(statusPanel0);
    panel0Layout->setContentsMargins(4, 0, 0, 0);
    bar->addWidget(statusPanel0);
    statusPanel1 = statusPanel(bar, u"statusPanel1"_s, 100);
    statusPanel2 = statusPanel(bar, u"statusPanel2"_s, 200);
    statusPanel3 = statusPanel(bar, u"statusPanel3"_s, 50, /*stretch=*/1);
}

void MainWindowUi::setUpPopupMenus(QMainWindow *window, const CommandTable &commands)
{
    PopupSearch = named(new QMenu(window), u"PopupSearch"_s);
    PopupSearch->addAction(commands[u"Download"_s]);
    PopupSearch->addAction(commands[u"DownloadAgain"_s]);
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
}

void MainWindowUi::fitTextRows()
{
    // The form's rows are the design's pixels at the default font; a larger
    // one grows them rather than clipping the text.
    for (QLabel *count : {lblSearchCount, lblDownloadTotal, lblDownloadsDone})
        count->setMinimumWidth(count->fontMetrics().horizontalAdvance(QLocale().toString(99999)));
    for (QFrame *counter : {Panel10, Panel7, Panel8}) {
        counter->setFixedSize(std::max(86, counter->minimumSizeHint().width()),
                              textRowHeight(*counter, 24, PanelTextPadding));
    }
    // The buttons' designed widths are the form's.
    for (ImageButton *button : {btnSearch, cxButton2, cxButton3}) {
        button->setFixedSize(std::max(button->minimumWidth(), button->sizeHint().width()), textRowHeight(*button, 25));
    }
    Panel1->setFixedHeight(std::max(4 + 35, Panel1->minimumSizeHint().height()));
    Panel6->setFixedHeight(std::max(34, Panel6->minimumSizeHint().height()));
    // The status bar keeps 3 pixels above its panels.
    statusPanel0->parentWidget()->setFixedHeight(textRowHeight(*statusPanel1, 19, PanelTextPadding + 3));
    // The widest speed there is, with the panel's margins and frame.
    const QString widestSpeed = QLocale().toString(1023.9, 'f', 1) + u" KB/s"_s;
    statusPanel1->setFixedWidth(std::max(100, statusPanel1->fontMetrics().horizontalAdvance(widestSpeed) + 8));
}
