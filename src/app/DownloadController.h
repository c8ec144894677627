#pragma once

#include <QObject>
#include <QString>

class DownloadListModel;
class TfrmMain;
struct MainWindowUi;

// The download side of the main window: adding results to the queue, the
// timer-driven queue passes, the channel's events, the commands on rows and
// the drawn progress column.
class DownloadController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadController)

public:
    DownloadController(TfrmMain &main, MainWindowUi &ui, DownloadListModel &downloads);

    void SetDownloadProgress(int value);

private:
    TfrmMain &m_main;
    MainWindowUi &ui;
    DownloadListModel &m_downloads;
};
