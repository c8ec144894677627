#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

#include "desktop/QueueActivity.h"
#include "session/Session.h"

class DesktopNotifications;
class DownloadListModel;
class FileManager;
class DownloadQueue;
class Preferences;
class Prompts;
class QAction;
class QLabel;
class QSystemTrayIcon;
class QTreeView;
class TrackResultsModel;
struct Commands;

// The download side of the main window: the download list with its drawn
// progress column, and the commands that add results to it and act on its
// rows, which the session carries out.
class DownloadController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadController)

public:
    // The widgets the download side drives.
    struct Widgets
    {
        // The parent of its prompts and messages.
        QWidget *window = nullptr;
        QTreeView *lvDownloads = nullptr;
        // Where Add to Downloads takes the selected results from.
        QTreeView *lvSearchResults = nullptr;
        QLabel *lblDownloadTotal = nullptr;
        QLabel *lblDownloadsDone = nullptr;
        // Shows the notice of a finished download.
        QSystemTrayIcon *TrayIcon = nullptr;
    };

    // Binds the commands of the download side.
    DownloadController(Session &session, Prompts &prompts, const TrackResultsModel &results, const Commands &commands,
                       const Widgets &widgets, QObject *parent = nullptr);
    ~DownloadController() override;

    // The queue that owns the download rows' transfers and files.
    DownloadQueue &queue() const;

    // What the store that keeps the list has to say goes to the status bar,
    // now and whenever a write fails.
    void followStore();

    void DownloadExecute();
    void DownloadAgainExecute();
    void SelectDownloadFolderExecute();
    void lvDownloadsChange();
    void pauseExecute();
    void startExecute();
    void stopExecute();
    void restartExecute();
    void deleteExecute();
    // Asks first when the list holds rows that are not finished.
    void ClearExecute();
    // Removes the finished rows only.
    void ClearFinishedExecute();
    void StopAllExecute();
    void RenameExecute();
    void opendownloadExecute();
    void showInFolderExecute();
    void startAllExecute();
    void retryFailedExecute();
    bool lvDownloadsKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // A notice on the desktop (or the tray's balloon) when the user asked
    // to be told of finished downloads.
    void notify(const QString &text);

    // The commands of the download list's pop-up menu, each with whether it
    // applies to the selected rows (or to the list) as it stands.
    QList<std::pair<QAction *, bool>> applicableCommands() const;

signals:
    // Rows cannot start, and why (the folder is missing or not writable),
    // results left out of the list, or the store's word on the list.
    void failed(const QString &text);
    // The user started rows again: an earlier reason no longer stands.
    void rowsStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindCommands(const Commands &commands);
    void addSelectedResults(bool again);
    // Says what was left out or held back of tracks just added.
    void reportEnqueued(const Session::Enqueued &enqueued);
    // The ids of the selected rows, in list order.
    QList<quint64> selectedRows() const;
    std::optional<quint64> theSelectedRow() const;
    void renameRow(quint64 rowId, const QString &answer);
    // At the end of the queue, one notice for what it did; and one when a
    // failure held the waiting rows back.
    void notifyFinished(const QueueActivity::Summary &summary);
    void notifyHeldBack(const QString &reason);
    // Where the desktop has no notification service: the tray's balloon.
    void showTrayNotice(const QString &title, const QString &text);
    // The finished file of the one selected row, or empty text after telling
    // why there is none.
    QString selectedFinishedFile();
    void showQueueProgress();

    Session &m_session;
    const Commands &m_commands;
    Preferences &m_preferences;
    Prompts &m_prompts;
    Widgets ui;
    DownloadListModel &m_downloads;
    const TrackResultsModel &m_results;
    // When the user was last told that the service refused the client ID.
    QElapsedTimer m_clientIdToldAt;
    QueueActivity *m_activity = nullptr;
    DesktopNotifications *m_notifications = nullptr;
    FileManager *m_fileManager = nullptr;
};
