#include "app/SearchController.h"

#include "app/MainWindowUi.h"
#include "app/TfrmMain.h"
#include "service/TrackResultsModel.h"

SearchController::SearchController(TfrmMain &main, MainWindowUi &ui, TrackResultsModel &results)
    : QObject(&main)
    , m_main(main)
    , ui(ui)
    , m_results(results)
{
}

void SearchController::SearchTracks(const QString &Query)
{
    Q_UNUSED(Query);
}

void SearchController::ParseURL(const QString &Url)
{
    Q_UNUSED(Url);
}
