#pragma once

#include "ui_MainWindow.h"

class CommandTable;
class QLabel;
class QMainWindow;
class QMenu;
class QProgressBar;
class QSplitterHandle;
class QSystemTrayIcon;

// The controls of the main window. The static layout (banner, search bar,
// results with artwork, downloads, the menus' own items) is MainWindow.ui;
// what a form cannot say is built here: the commands in the menus and on
// the buttons, the status bar's panels, the pop-up menus and the tray icon.
// Every control and component carries its name as its objectName.
struct MainWindowUi : Ui::MainWindow
{
    void setup(QMainWindow *window, const CommandTable &commands);

    QProgressBar *Progress = nullptr;
    QSplitterHandle *cxSplitter2 = nullptr;
    QSplitterHandle *ImageSplitter = nullptr;

    QWidget *statusPanel0 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QLabel *statusPanel2 = nullptr;
    QLabel *statusPanel3 = nullptr;

    QMenu *PopupSearch = nullptr;
    QMenu *PopupDownloads = nullptr;
    QMenu *TrayPopup = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;

private:
    void setUpCommands(const CommandTable &commands);
    void setUpLists();
    void setUpStatusBar(QMainWindow *window);
    void setUpPopupMenus(QMainWindow *window, const CommandTable &commands);
    void fitTextRows();
};
