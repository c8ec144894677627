#pragma once

#include <QObject>
#include <QString>

class TfrmMain;
class TrackResultsModel;
struct MainWindowUi;

// The search side of the main window: the search box with its suggestions,
// the paged search, the import of a pasted track address, and the results
// list with its artwork, sorting and keys.
class SearchController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchController)

public:
    SearchController(TfrmMain &main, MainWindowUi &ui, TrackResultsModel &results);

    void SearchTracks(const QString &Query);
    void ParseURL(const QString &Url);

private:
    TfrmMain &m_main;
    MainWindowUi &ui;
    TrackResultsModel &m_results;
};
