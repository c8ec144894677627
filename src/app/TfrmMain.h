#pragma once

#include "format/ByteStringFormat.h"
#include "settings/Preferences.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>

#include <memory>

class DownloadController;
class FollowController;
class Following;
class ListenController;
class Prompts;
class SearchController;
class Session;
class StatusBar;
class TfrmAbout;
class TfrmSettings;
class TrackResultsModel;
struct Commands;
struct MainWindowUi;
struct Settings;

// The main window: its menus, places and dialogs, with the search and
// download halves of its work and listening in three controllers and the
// status bar in a class of its own. What the program does is the session's:
// the window shows it and hands it the user's commands. The settings in
// force are the session's preferences; the window's menus mirror them and
// write to them, and keep no copy.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)

public:
    // The session and the prompts must outlive the window.
    TfrmMain(Session &session, Prompts &prompts, QWidget *parent = nullptr);
    ~TfrmMain() override;

    Preferences &preferences() const { return m_preferences; }

    QString ClientID() const { return m_preferences.clientId(); }
    void SetClientID(const QString &value) { m_preferences.setClientId(value); }
    int SearchCount() const;
    void SetSearchCount(int value);
    int SearchMax() const;
    void SetSearchMax(int value);
    int SearchProgress() const;
    void SetSearchProgress(int value);
    QString Useragent() const { return m_preferences.userAgent(); }
    void SetUseragent(const QString &value) { m_preferences.setUserAgent(value); }
    bool RememberWindowPos() const { return m_preferences.rememberWindowPos(); }
    void SetRememberWindowPos(bool value) { m_preferences.setRememberWindowPos(value); }
    bool ThrottleDownload() const { return m_preferences.throttleDownload(); }
    void SetThrottleDownload(bool value) { m_preferences.setThrottleDownload(value); }
    int ThrottleSpeed() const { return m_preferences.throttleSpeed(); }
    void SetThrottleSpeed(int value) { m_preferences.setThrottleSpeed(value); }
    bool WriteTags() const { return m_preferences.writeTags(); }
    void SetWriteTags(bool value) { m_preferences.setWriteTags(value); }
    QString DownloadFolder() const { return m_preferences.downloadFolder(); }
    void SetDownloadFolder(const QString &value) { m_preferences.setDownloadFolder(value); }
    // A transfer has been started in the download queue's running pass.
    bool DownloadsActive() const;

    void SearchTracks(const QString &Query);
    void ParseURL(const QString &Url);

    void LoadRegSettings();
    void SaveRegSettings();

    QString FormatByteString(quint64 Bytes, TByteStringFormat aFormat) const;
    QString FormatBitsString(quint64 Bytes, bool IsBYtes, TByteStringFormat aFormat) const;

    const Commands &commands() const { return *m_commands; }
    // Listening to a result or a finished download.
    ListenController &listening() const { return *m_listen; }

    // The settings dialog and the about box are made after the main window
    // and live as long as it does.
    void setDialogs(TfrmSettings *settings, TfrmAbout *about);
    // What the user follows, which must outlive the window: the Follow
    // command, the Following window and what the checks say come with it.
    void setFollowing(Following &following);
    FollowController *following() const { return m_follow; }

signals:
    // The close went ahead and the settings are saved: the program may end.
    void closed();

protected:
    bool event(QEvent *event) override;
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
    void SelectAllExecute();
    void SelectNoneExecute();
    void OpenDownloadFolderExecute();

    void bindCommands();
    void bindPreferences();
    void showPreference(Preferences::Key key);
    // The pop-up enables only the commands that apply to what is selected,
    // for as long as it is open.
    void showPopup(QMenu *menu, QWidget *list, const QPoint &at);
    void restoreCommandsAfterPopup();
    int windowStateCode() const;
    void applyWindowStateCode(int code);

    void applySettings(const Settings &settings);
    // The first start's place: about two thirds of the screen, in its
    // middle, and never larger than the screen.
    void fitToScreen();
    void activateLayouts();
    void shareRegion();
    // The session's list is kept in a store: the results show what it
    // archived, and the status bar what it has to say.
    void followStore();
    // The window manager's borders around the window; none before it is
    // framed, and none on a platform without frames.
    QMargins frameBorders() const;
    // Once the borders are known, puts the window inside the remembered
    // frame that was fitted to the screens.
    void fitPlacedFrame();
    // The window's place, as the settings keep it.
    Settings currentPlace() const;
    bool minimisesToTray() const;
    void saveAtSessionEnd();

    Session &m_session;
    Preferences &m_preferences;
    Prompts &m_prompts;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<MainWindowUi> ui;
    TrackResultsModel *m_results = nullptr;
    SearchController *m_search = nullptr;
    DownloadController *m_downloadsControl = nullptr;
    ListenController *m_listen = nullptr;
    FollowController *m_follow = nullptr;
    StatusBar *m_statusBar = nullptr;
    TfrmSettings *frmSettings = nullptr;
    TfrmAbout *frmAbout = nullptr;
    // The user has said yes to closing with downloads running; the close
    // that follows the answer goes ahead.
    bool m_closeConfirmed = false;
    // The close question is open.
    bool m_closeAsked = false;
    // The remembered frame as fitted to the screens, until the window is
    // framed and put inside it.
    QRect m_placedFrame;
    // The first start shares the window's height between the results and
    // the downloads once it is shown.
    bool m_shareRegionAtShow = false;
    // The window was maximised when it was last shown.
    bool m_maximisedBeforeMinimising = false;
    // The commands that the open pop-up menu disabled, and whether each was
    // enabled before.
    QList<std::pair<QAction *, bool>> m_enabledBeforePopup;
};
