#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

class HttpReply;
class QEvent;
class QKeyEvent;
class ServiceCall;
class ServiceContext;
class TfrmMain;
class TJSON;
class TrackResultsModel;
struct MainWindowUi;
struct TrackResultRow;

// The search side of the main window: the search box with its suggestions,
// the paged search, the import of a pasted track address, and the results
// list with its artwork, sorting and keys.
class SearchController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchController)

public:
    SearchController(TfrmMain &main, ServiceContext &service, MainWindowUi &ui, TrackResultsModel &results);
    ~SearchController() override;

    // A search or an import is under way.
    bool isSearching() const;

    // The window closes: the requests under way are dropped, so that no
    // answer lands in a closed window or asks for more.
    void shutDown();

    void SearchTracks(const QString &Query);
    void ParseURL(const QString &Url);

    void SearchExecute();
    void cbSearchTrackChange();
    void cbSearchTrackSelect(int index);
    void cbSearchTrackKeyPress(QChar Key);

    void lvSearchResultsSelectItem();
    void lvSearchResultsColumnClick(int Column);
    int lvSearchResultsCompare(const TrackResultRow &Item1, const TrackResultRow &Item2) const;
    void lvSearchResultsDblClick();
    // Both say whether they used the key up.
    bool lvSearchResultsKeyDown(int Key, Qt::KeyboardModifiers Shift);
    bool lvSearchResultsKeyPress(QChar Key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSearching(bool searching);
    void requestSearchPage();
    void searchPageArrived();
    void endSearch();
    void importArrived();
    void AddTrackRow(const TJSON &Track);
    void AppendTrackRow(const TJSON &Track, const QString &TranscodingAddress);
    void FetchSuggestions(const QString &Text);
    void suggestionsArrived();
    bool suggestionListKeyPress(QKeyEvent *key);
    void loadArtwork(int row);
    void artworkArrived();
    int selectedRowCount() const;
    void setSearchCaption(const QString &caption);
    void runDownload();
    bool isTrackWebAddress(const QString &text) const;

    TfrmMain &m_main;
    ServiceContext &m_service;
    MainWindowUi &ui;
    TrackResultsModel &m_results;

    int FSortedColumn = 0;
    bool FDescending = false;
    // Set by the first header click: from then on arriving rows take their
    // place in the chosen order.
    bool m_sorted = false;
    bool SkipNextSuggestion = false;
    // Set once the user moves through the open suggestions with the keys:
    // Enter then takes the highlighted one rather than the typed text.
    bool m_browsingSuggestions = false;
    // Set while the program itself changes or reorders the selection, so
    // that the artwork is not fetched again for it.
    bool m_selecting = false;

    // The paged search under way.
    struct SearchRun
    {
        QString query;
        int limit = 0;
        int offset = 0;
        // Tracks without a row, by their TrackOffer.
        std::array<int, 5> leftOut{};
    };
    SearchRun m_run;
    // Search pages and imports outlast a busy service and a client ID that
    // the web app has replaced.
    std::unique_ptr<ServiceCall> m_searchReply;
    std::unique_ptr<ServiceCall> m_importReply;
    // Suggestions are asked for once typing has paused.
    QTimer m_suggestionDelay;
    std::unique_ptr<HttpReply> m_suggestionReply;
    QString m_suggestionsFor;
    std::unique_ptr<HttpReply> m_artworkReply;
};
