#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

class DownloadListModel;
class DownloadQueue;
class DownloadStore;
class Preferences;
class Prompts;
class QAction;
class QLabel;
class QSystemTrayIcon;
class QTreeView;
class ServiceContext;
class TrackResultsModel;

// The download side of the main window: adding results to the queue, the
// timer-driven queue passes, the channel's events, the commands on rows and
// the drawn progress column.
class DownloadController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadController)

public:
    // The widgets and commands the download side drives.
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
        QAction *Download = nullptr;
        QAction *DownloadAgain = nullptr;
        QAction *SelectDownloadFolder = nullptr;
        QAction *pause = nullptr;
        QAction *stop = nullptr;
        QAction *start = nullptr;
        QAction *restart = nullptr;
        QAction *deleteRows = nullptr;
        QAction *opendownload = nullptr;
        QAction *showinfolder = nullptr;
        QAction *StartAll = nullptr;
        QAction *RetryFailed = nullptr;
        QAction *Rename = nullptr;
        QAction *Clear = nullptr;
        QAction *StopAll = nullptr;
    };

    DownloadController(ServiceContext &service, Preferences &preferences, Prompts &prompts,
                       DownloadListModel &downloads, const TrackResultsModel &results, const Widgets &widgets,
                       QObject *parent = nullptr);
    ~DownloadController() override;

    // The queue that owns the download rows' transfers and files.
    DownloadQueue &queue() { return *m_queue; }
    const DownloadQueue &queue() const { return *m_queue; }

    // The list is kept in the store, whose archive of finished tracks Add
    // to Downloads leaves out (saying how many), and Download Again adds
    // all the same; what the store has to say goes to the status bar.
    // Without a store nothing is left out.
    void keepWith(DownloadStore &store);

    void DownloadExecute();
    void DownloadAgainExecute();
    void SelectDownloadFolderExecute();
    void lvDownloadsChange();
    void pauseExecute();
    void startExecute();
    void stopExecute();
    void restartExecute();
    void deleteExecute();
    void ClearExecute();
    void StopAllExecute();
    void RenameExecute();
    void opendownloadExecute();
    void showInFolderExecute();
    void startAllExecute();
    void retryFailedExecute();
    bool lvDownloadsKeyDown(int key, Qt::KeyboardModifiers modifiers);

signals:
    // Rows cannot start, and why (the folder is missing or not writable),
    // results left out of the list, or the store's word on the list.
    void failed(const QString &text);
    // The user started rows again: an earlier reason no longer stands.
    void rowsStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindCommands();
    void addSelectedResults(bool again);
    // The ids of the selected rows, in list order.
    QList<quint64> selectedRows() const;
    std::optional<quint64> theSelectedRow() const;
    void renameRow(quint64 rowId, const QString &trackId, const QString &answer);
    void notifyFinished(const QString &path);
    // The finished file of the one selected row, or empty text after telling
    // why there is none.
    QString selectedFinishedFile();
    void showQueueProgress();

    Preferences &m_preferences;
    Prompts &m_prompts;
    Widgets ui;
    DownloadListModel &m_downloads;
    const TrackResultsModel &m_results;
    DownloadQueue *m_queue = nullptr;
    const DownloadStore *m_archive = nullptr;
    // When the user was last told that the service refused the client ID.
    QElapsedTimer m_clientIdToldAt;
};
