#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>

#include "catalogue/TrackListing.h"

class HttpReply;
class QEvent;
class QKeyEvent;
class QShortcut;
class ImageView;
class Preferences;
class Prompts;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeView;
class ResultsFilter;
class ServiceCall;
class ServiceContext;
class Session;
class TrackResultsModel;
struct AddressRefusal;
struct Commands;
struct Track;

// The search side of the main window: the search box with its suggestions,
// and the results list with its artwork, sorting and keys. The search, the
// import of a pasted address and the listing of a pasted playlist or
// profile are the session's; their tracks and outcome land here.
class SearchController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchController)

public:
    // The widgets the search side drives.
    struct Widgets
    {
        // Where Escape stops a run, and the parent of its messages.
        QWidget *window = nullptr;
        QComboBox *cbSearchTrack = nullptr;
        QTreeView *lvSearchResults = nullptr;
        // What the list shows of the results, and the box that narrows it.
        ResultsFilter *filter = nullptr;
        QLineEdit *edtFilter = nullptr;
        ImageView *imgSearchSelection = nullptr;
        QLabel *lblSearchCount = nullptr;
    };

    // Binds the Search command, whose caption says what Enter does with the
    // box's text; Enter and a double click on a single row trigger Download.
    SearchController(Session &session, Prompts &prompts, TrackResultsModel &results, const Commands &commands,
                     const Widgets &widgets, QObject *parent = nullptr);
    ~SearchController() override;

    // The counter of listed rows, and the progress through a run's items.
    int SearchCount() const { return FSearchCount; }
    void SetSearchCount(int value);
    int SearchMax() const { return FSearchMax; }
    void SetSearchMax(int value);
    int SearchProgress() const { return FSearchProgress; }
    void SetSearchProgress(int value);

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
    int lvSearchResultsCompare(const Track &Item1, const Track &Item2) const;
    void lvSearchResultsDblClick();
    // Both say whether they used the key up.
    bool lvSearchResultsKeyDown(int Key, Qt::KeyboardModifiers Shift);
    bool lvSearchResultsKeyPress(QChar Key);

    // The commands of the results' pop-up menu, each with whether it applies
    // to the selected rows (or to the list) as it stands.
    QList<std::pair<QAction *, bool>> applicableCommands() const;

signals:
    void progressChanged(int progress, int maximum);
    // A search or a listing starts: what the last one said no longer holds.
    void runStarted();
    // What a run left out, or why it stopped early.
    void said(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString failureText(const ListingFailure &failure);

    void connectListing();
    void setSearching(bool searching);
    void beginRun(TrackListing::Kind kind);
    void tracksArrived(const QList<Track> &tracks);
    void endWithFailure(const ListingFailure &failure, bool anythingListed);
    // completed: the run went to its end, rather than failing.
    void endSearch(bool completed);
    void stopSearch();
    void addressRefused(const AddressRefusal &refusal);
    void trackResolved(const Track &track);
    void resolveFailed(const ListingFailure &failure);
    void finishImport(const QString &warning);
    // The list and the box wait for an address being opened.
    void prepareImport();
    void showStatus(const QString &text);
    void FetchSuggestions(const QString &Text);
    void suggestionsArrived();
    // The drop-down holds the searches of the history that hold the typed
    // text, then the suggestions; the box keeps its text and caret.
    void showDropDown(const QStringList &suggestions);
    void remember(const QString &text);
    bool suggestionListKeyPress(QKeyEvent *key);
    void loadArtwork(int row);
    void requestArtwork(const QString &address);
    void artworkArrived();
    // The results' row behind the list's row.
    int resultRow(const QModelIndex &shown) const;
    int selectedRowCount() const;
    void setSearchCaption(const QString &caption);
    void runDownload();
    bool isTrackWebAddress(const QString &text) const;

    Session &m_session;
    ServiceContext &m_service;
    TrackListing &m_listing;
    Prompts &m_prompts;
    TrackResultsModel &m_results;
    Widgets ui;
    // Its caption says what Enter does with the box's text.
    QAction *m_searchCommand = nullptr;
    // Enter and a double click on a single row add it to the downloads.
    QAction *m_downloadCommand = nullptr;
    const Commands &m_commands;

    int FSearchCount = 0;
    int FSearchProgress = 0;
    int FSearchMax = 0;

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
    // The address being opened was handed to the program, not pasted.
    bool m_handedOver = false;

    // Suggestions are asked for once typing has paused.
    QTimer m_suggestionDelay;
    std::unique_ptr<ServiceCall> m_suggestionReply;
    QString m_suggestionsFor;
    std::unique_ptr<HttpReply> m_artworkReply;
    // The address the track lists, asked for when its larger picture
    // cannot be had; empty once asked.
    QString m_artworkFallback;
    // Escape stops a search or a listing; it is on only while one runs.
    QShortcut *m_stopShortcut = nullptr;
};
