#pragma once

#include <exception>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>
#include <vector>

class HttpReply;
class QEvent;
class QKeyEvent;
class QShortcut;
class ServiceCall;
class ServiceContext;
class TfrmMain;
class TJSON;
class TrackResultsModel;
struct MainWindowUi;
struct TrackResultRow;

// The search side of the main window: the search box with its suggestions,
// the paged search, the import of a pasted track address and the listing of
// a pasted playlist or profile, and the results list with its artwork,
// sorting and keys.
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
    // Imports the track at a web address, or lists the tracks of the
    // playlist or the user there.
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
    static QString answerFailureText(const std::exception &error);
    // What a run of requests lists: a search's pages, a playlist's tracks
    // (whole in the resolve reply, then by id in batches), or a user's
    // tracks page by page.
    enum class Listing { Search, Playlist, User };

    void setSearching(bool searching);
    void beginRun(Listing listing);
    void requestSearchPage();
    void searchPageArrived();
    void listPlaylist(std::unique_ptr<TJSON> playlist);
    void continuePlaylist();
    void playlistBatchArrived();
    void listUserTracks(const TJSON &user);
    void requestUserPage();
    void userPageArrived();
    // Lists one item of a page and counts it; true when the results limit
    // is reached.
    bool listItem(const TJSON &item);
    bool limitReached() const;
    void endWithFailure(const QString &failure, bool firstAnswer);
    void endSearch();
    void stopSearch();
    void followShareLink(const QString &link);
    void importArrived();
    void finishImport(const QString &warning);
    void showStatus(const QString &text);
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

    // The search or listing under way.
    struct SearchRun
    {
        Listing listing = Listing::Search;
        QString query;
        int limit = 0;
        // Search: the next page's offset. User: the tracks examined, for a
        // next page that the service does not name in a form to follow.
        int offset = 0;
        // Tracks without a row, by their TrackOffer.
        std::array<int, 5> leftOut{};
        // Tracks of a playlist that the service no longer gives.
        int unavailable = 0;
        // The playlist's resolve reply, which holds its first tracks whole;
        // entries point into it, in playlist order.
        std::unique_ptr<TJSON> playlist;
        std::vector<const TJSON *> entries;
        std::size_t next = 0;
        // The ids of the batch asked for, one per entry (empty: it has none).
        QStringList batch;
        QString userId;
        QString nextHref;
    };
    SearchRun m_run;
    // Search pages and imports outlast a busy service and a client ID that
    // the web app has replaced.
    std::unique_ptr<ServiceCall> m_searchReply;
    std::unique_ptr<ServiceCall> m_importReply;
    // Suggestions are asked for once typing has paused.
    QTimer m_suggestionDelay;
    std::unique_ptr<ServiceCall> m_suggestionReply;
    QString m_suggestionsFor;
    std::unique_ptr<HttpReply> m_artworkReply;
    // Escape stops a search or a listing; it is on only while one runs.
    QShortcut *m_stopShortcut = nullptr;
    // What this controller last put into the status bar's message panel,
    // taken away when the next run starts.
    QString m_statusText;
};
