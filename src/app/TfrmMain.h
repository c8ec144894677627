#pragma once

#include "format/ByteStringFormat.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class CommandTable;
class DownloadController;
class DownloadKeeper;
class DownloadListModel;
class DownloadStore;
class SearchController;
class ServiceContext;
class TJSONListItems;
class TfrmAbout;
class TfrmSettings;
class TrackResultsModel;
struct MainWindowUi;
struct Settings;

// The main window: the settings, the search counters and the status panels,
// with the search and download halves of its work in two controllers. What
// concerns the service (channels, throttle, client ID, user agent) lives in
// the ServiceContext it is given, which its settings write through to.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)

public:
    // The context must outlive the window.
    explicit TfrmMain(ServiceContext &context, QWidget *parent = nullptr);
    ~TfrmMain() override;

    QString ClientID() const;
    void SetClientID(const QString &value);
    int SearchCount() const { return FSearchCount; }
    void SetSearchCount(int value);
    int SearchMax() const { return FSearchMax; }
    void SetSearchMax(int value);
    int SearchProgress() const { return FSearchProgress; }
    void SetSearchProgress(int value);
    QString Useragent() const;
    void SetUseragent(const QString &value);
    bool RememberWindowPos() const { return FWindowPos; }
    void SetRememberWindowPos(bool value) { FWindowPos = value; }
    bool ThrottleDownload() const;
    void SetThrottleDownload(bool value);
    int ThrottleSpeed() const { return FThrottleSpeed; }
    void SetThrottleSpeed(int value);
    // Finished downloads get their tracks' ID3 tags and covers.
    bool WriteTags() const { return FWriteTags; }
    void SetWriteTags(bool value) { FWriteTags = value; }
    QString DownloadFolder() const { return FDownloadFolder; }
    void SetDownloadFolder(const QString &value);
    // A transfer has been started in the download queue's running pass.
    bool DownloadsActive() const;
    void SetDownloadSpeed(const QString &value);
    void SetRemainingTime(const QString &value);

    void SearchTracks(const QString &Query);
    void ParseURL(const QString &Url);
    QString ExtractMP3URL(const TJSONListItems &Transcodings) const;

    void LoadRegSettings();
    void SaveRegSettings();

    QString FormatByteString(quint64 Bytes, TByteStringFormat aFormat) const;
    QString FormatBitsString(quint64 Bytes, bool IsBYtes, TByteStringFormat aFormat) const;

    const CommandTable &commands() const { return *m_commands; }

    // The settings dialog and the about box are made after the main window
    // and live as long as it does.
    void setDialogs(TfrmSettings *settings, TfrmAbout *about);

    // From now on the download list is kept in the store (opened, and
    // outliving the window): the list it holds comes back first, and the
    // status bar tells what the store had to say. Without a store the list
    // lives as long as the window.
    void keepDownloads(DownloadStore &store);

    // Whether the desktop has a system tray to minimise into; asked at each
    // use, as a tray may come and go. The platform's answer unless set (by
    // tests, before a window is made).
    static void setTrayAvailability(std::function<bool()> available);

signals:
    // The close went ahead and the settings are saved: the program may end.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void ExitDownloaderExecute();
    void SettingsExecute();
    void AboutExecute();
    void WebsiteExecute();
    void FacebookExecute();
    void TrayIconDblClick();
    void ApplicationEventsMinimize();
    void ShowImage1Click();
    void MinimizetoTray1Click();
    void SelectAllExecute();
    void SelectNoneExecute();

    void bindCommands();
    void showPopup(QMenu *menu, QWidget *list, const QPoint &at);
    int windowStateCode() const;
    void applyWindowStateCode(int code);

    void applySettings(const Settings &settings);
    Settings currentSettings() const;
    static bool trayAvailable();
    bool minimisesToTray() const;
    void saveAtSessionEnd();

    ServiceContext &m_context;
    std::unique_ptr<CommandTable> m_commands;
    std::unique_ptr<MainWindowUi> ui;
    TrackResultsModel *m_results = nullptr;
    DownloadListModel *m_downloads = nullptr;
    SearchController *m_search = nullptr;
    DownloadController *m_downloadsControl = nullptr;
    DownloadStore *m_downloadStore = nullptr;
    DownloadKeeper *m_keeper = nullptr;
    TfrmSettings *frmSettings = nullptr;
    TfrmAbout *frmAbout = nullptr;

    int FSearchCount = 0;
    int FSearchProgress = 0;
    int FSearchMax = 0;
    bool FWindowPos = false;
    int FThrottleSpeed = 0;
    bool FWriteTags = false;
    QString FDownloadFolder;
};
