#include "app/DownloadController.h"

#include "app/MainWindowUi.h"
#include "app/TfrmMain.h"
#include "downloads/DownloadListModel.h"

DownloadController::DownloadController(TfrmMain &main, MainWindowUi &ui, DownloadListModel &downloads)
    : QObject(&main)
    , m_main(main)
    , ui(ui)
    , m_downloads(downloads)
{
}

void DownloadController::SetDownloadProgress(int value)
{
    Q_UNUSED(value);
}
