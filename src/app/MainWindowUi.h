#pragma once

#include "ui_MainWindow.h"

class QMainWindow;
class QMenu;
class QSplitterHandle;
class QSystemTrayIcon;
struct Commands;

// The controls of the main window. The static layout (banner, search bar,
// results with artwork, downloads, the menus' own items) is MainWindow.ui;
// what a form cannot say is built here: the commands in the menus and on
// the buttons, the pop-up menus and the tray icon. The status bar's panels
// are StatusBar's. Every control and component carries its name as its
// objectName.
struct MainWindowUi : Ui::MainWindow
{
    void setup(QMainWindow *window, const Commands &commands);

    QSplitterHandle *cxSplitter2 = nullptr;
    QSplitterHandle *ImageSplitter = nullptr;

    QMenu *PopupSearch = nullptr;
    QMenu *PopupDownloads = nullptr;
    QMenu *TrayPopup = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;

private:
    void setUpCommands(const Commands &commands);
    void setUpLists();
    void setUpPopupMenus(QMainWindow *window, const Commands &commands);
    void fitTextRows();
};
