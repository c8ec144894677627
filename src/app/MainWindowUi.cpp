#include "app/MainWindowUi.h"

#include "app/Commands.h"
#include "pictures/Pictures.h"
#include "shell/Accessibility.h"
#include "shell/TextFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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

} // namespace

void MainWindowUi::setup(QMainWindow *window, const Commands &commands)
{
    setupUi(window);
    cbSearchTrack->setCompleter(nullptr);
    nameComboBoxParts(*cbSearchTrack);

    Panel10Glyph->setPixmap(Pictures::searchCounterGlyph().pixmap(QSize(20, 20)));
    Panel7Glyph->setPixmap(Pictures::downloadsCounterGlyph().pixmap(QSize(20, 20)));
    Panel8Glyph->setPixmap(Pictures::finishedCounterGlyph().pixmap(QSize(20, 20)));

    setUpCommands(commands);
    setUpLists();
    setUpPopupMenus(window, commands);
    fitTextRows();

    // The designed 925 x 512 is the area below the menu bar.
    window->resize(925, 512 + window->menuBar()->sizeHint().height());
}

void MainWindowUi::setUpCommands(const Commands &commands)
{
    btnSearch->setDefaultAction(commands.Search);
    btnSearch->setImageSpacing(8);
    // Shown while what is listed can be followed.
    btnFollow->setDefaultAction(commands.Follow);
    // setDefaultAction leaves the caption without its mnemonic until the
    // command next changes.
    btnFollow->setText(commands.Follow->text());
    cxButton2->setDefaultAction(commands.SelectDownloadFolder);
    // The folder's picture alone: the row beside the folder box has no room
    // for another caption in every language.
    btnOpenFolder->setDefaultAction(commands.OpenDownloadFolder);
    btnOpenFolder->setToolButtonStyle(Qt::ToolButtonIconOnly);
    cxButton3->setDefaultAction(commands.Download);

    menuDownloader->addAction(commands.Following);
    menuDownloader->addSeparator();
    // Also in the tray's menu; here the keyboard reaches it.
    menuDownloader->addAction(commands.StopAll);
    menuDownloader->addSeparator();
    menuDownloader->addAction(commands.ExitDownloader);
    menuSettings->addAction(commands.Settings);
    menuHelp->addAction(commands.About);
    menuHelp->addSeparator();
    menuHelp->addAction(commands.Website);
    menuHelp->addAction(commands.Facebook);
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

void MainWindowUi::setUpPopupMenus(QMainWindow *window, const Commands &commands)
{
    PopupSearch = named(new QMenu(window), u"PopupSearch"_s);
    PopupSearch->addAction(commands.Download);
    PopupSearch->addAction(commands.Listen);
    PopupSearch->addAction(commands.DownloadAgain);
    PopupSearch->addAction(commands.Follow);
    PopupSearch->addSeparator();
    PopupSearch->addAction(commands.SelectAll);
    PopupSearch->addAction(commands.SelectNone);

    PopupDownloads = named(new QMenu(window), u"PopupDownloads"_s);
    PopupDownloads->addAction(commands.Rename);
    PopupDownloads->addSeparator();
    PopupDownloads->addActions(
        {commands.start, commands.pause, commands.stop, commands.restart, commands.StartAll, commands.RetryFailed});
    PopupDownloads->addSeparator();
    PopupDownloads->addAction(commands.opendownload);
    PopupDownloads->addAction(commands.showinfolder);
    PopupDownloads->addSeparator();
    PopupDownloads->addAction(commands.deleteRows);
    PopupDownloads->addAction(commands.Clear);
    PopupDownloads->addAction(commands.ClearFinished);

    TrayPopup = named(new QMenu(window), u"TrayPopup"_s);
    TrayPopup->addAction(commands.Restore);
    TrayPopup->addSeparator();
    TrayPopup->addAction(commands.StopAll);
    TrayPopup->addSeparator();
    TrayPopup->addAction(commands.ExitDownloader);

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
    for (ImageButton *button : {btnSearch, btnFollow, cxButton2, cxButton3}) {
        button->setFixedSize(std::max(button->minimumWidth(), button->sizeHint().width()), textRowHeight(*button, 25));
    }
    btnOpenFolder->setFixedSize(QSize(textRowHeight(*btnOpenFolder, 25), textRowHeight(*btnOpenFolder, 25)));
    // The folder box gives up its width first when the window is narrow
    // (a small screen at a large scale); its tooltip holds the whole path.
    edtDownloadFolder->setMinimumWidth(40);
    lblDownloadFolder->setMinimumWidth(30);
    edtDownloadFolder->setMaximumWidth(261);
    tools->setStretchFactor(edtDownloadFolder, 1);
    Panel1->setFixedHeight(std::max(4 + 35, Panel1->minimumSizeHint().height()));
    Panel6->setFixedHeight(std::max(34, Panel6->minimumSizeHint().height()));
}
