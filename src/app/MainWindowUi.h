#pragma once

class CommandTable;
class ImageButton;
class ImageView;
class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QSplitter;
class QSplitterHandle;
class QSystemTrayIcon;
class QTimer;
class QTreeView;
class QWidget;

// The controls of the main window, laid out from top to bottom: banner,
// search bar, results with artwork, downloads, status bar. Every control and
// component carries its name as its objectName.
struct MainWindowUi
{
    void setup(QMainWindow *window, const CommandTable &commands);

    QFrame *Panel2 = nullptr;
    QWidget *imgLogo = nullptr;
    QProgressBar *Progress = nullptr;

    QWidget *Panel1 = nullptr;
    QFrame *Panel10 = nullptr;
    QLabel *lblSearchCount = nullptr;
    QComboBox *cbSearchTrack = nullptr;
    ImageButton *btnSearch = nullptr;

    QSplitter *regionSplitter = nullptr;
    QSplitterHandle *cxSplitter2 = nullptr;

    QWidget *Panel4 = nullptr;
    QSplitter *resultsSplitter = nullptr;
    QTreeView *lvSearchResults = nullptr;
    QSplitterHandle *ImageSplitter = nullptr;
    QFrame *ImagePanel = nullptr;
    ImageView *imgSearchSelection = nullptr;

    QWidget *DownloadsPanel = nullptr;
    QWidget *Panel6 = nullptr;
    QLineEdit *edtDownloadFolder = nullptr;
    ImageButton *cxButton2 = nullptr;
    QFrame *Panel7 = nullptr;
    QLabel *lblDownloadTotal = nullptr;
    QFrame *Panel8 = nullptr;
    QLabel *lblDownloadsDone = nullptr;
    ImageButton *cxButton3 = nullptr;
    QTreeView *lvDownloads = nullptr;

    QWidget *statusPanel0 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QLabel *statusPanel2 = nullptr;
    QLabel *statusPanel3 = nullptr;

    QMenu *menuDownloader = nullptr;
    QMenu *menuSettings = nullptr;
    QMenu *menuSearchResultsLimit = nullptr;
    QMenu *menuHelp = nullptr;
    QActionGroup *searchResultsLimit = nullptr;
    QAction *Nolimit1 = nullptr;
    QAction *N5001 = nullptr;
    QAction *N2001 = nullptr;
    QAction *N1001 = nullptr;
    QAction *N501 = nullptr;
    QAction *ShowImage1 = nullptr;
    QAction *MinimizetoTray1 = nullptr;
    QAction *Notifyonfinisheddownload1 = nullptr;

    QMenu *PopupSearch = nullptr;
    QMenu *PopupDownloads = nullptr;
    QMenu *TrayPopup = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;
};
