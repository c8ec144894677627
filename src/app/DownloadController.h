#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class DownloadListModel;
class DownloadQueue;
class DownloadStore;
class ServiceContext;
class TfrmMain;
class TrackResultsModel;
struct MainWindowUi;

// The download side of the main window: adding results to the queue, the
// timer-driven queue passes, the channel's events, the commands on rows and
// the drawn progress column.
class DownloadController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadController)

public:
    DownloadController(TfrmMain &main, ServiceContext &service, MainWindowUi &ui, DownloadListModel &downloads,
                       const TrackResultsModel &results);
    ~DownloadController() override;

    // The queue that owns the download rows' transfers and files.
    DownloadQueue &queue() { return *m_queue; }
    const DownloadQueue &queue() const { return *m_queue; }

    // The modal steps of the download commands, replaceable so that tests
    // answer them instead of a person. An empty function brings back the
    // real one.
    // The text prompt of Rename: the answer, or nothing when cancelled.
    using TextPrompt = std::function<std::optional<QString>(const QString &prompt, const QString &offered)>;
    // The folder picker of Select Folder: the chosen folder, or nothing.
    using FolderPicker = std::function<std::optional<QString>(const QString &startFolder)>;
    // The shell's "open" of a file.
    using FileOpener = std::function<void(const QString &path)>;
    static void setTextPrompt(TextPrompt prompt);
    static void setFolderPicker(FolderPicker picker);
    static void setFileOpener(FileOpener opener);

    // The archive of finished tracks: Add to Downloads leaves its tracks
    // out and says how many, Download Again adds them all the same. Without
    // one nothing is left out.
    void setArchive(const DownloadStore *archive) { m_archive = archive; }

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
    bool lvDownloadsKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindCommands();
    void addSelectedResults(bool again);
    // The ids of the selected rows, in list order.
    QList<quint64> selectedRows() const;
    std::optional<quint64> theSelectedRow() const;
    void notifyFinished(const QString &path);

    TfrmMain &m_main;
    MainWindowUi &ui;
    DownloadListModel &m_downloads;
    const TrackResultsModel &m_results;
    DownloadQueue *m_queue = nullptr;
    const DownloadStore *m_archive = nullptr;
    // When the user was last told that the service refused the client ID.
    QElapsedTimer m_clientIdToldAt;
};
