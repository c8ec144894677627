#include "app/SearchController.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QTreeView>

#include "app/Commands.h"
#include "app/ImageView.h"
#include "app/ResultsFilter.h"
#include "shell/Accessibility.h"
#include "catalogue/Suggestions.h"
#include "catalogue/TrackResultsModel.h"
#include "service/BodyLimit.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/ServiceCall.h"
#include "service/ServiceFailure.h"
#include "service/ServiceContext.h"
#include "service/ServiceRequests.h"
#include "session/AddressBatch.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "shell/Prompts.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int SuggestionDelay = 250;

// Blanks and control characters, as the service's addresses may carry them.
bool isBlankText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= u' '; });
}

// Says which tracks of a search or a listing got no row, so that a short list
// is never a mystery.
QString leftOutText(const LeftOut &leftOut)
{
    QStringList said;
    if (const int total = leftOut.total(); total > 0)
        said << SearchController::tr("%n track(s) left out: %1", nullptr, total)
                    .arg(LeftOutReasons(leftOut).join(u", "_s));
    // Liked playlists are no tracks: they are not opened, only counted.
    if (leftOut.playlists > 0)
        said << SearchController::tr("%n playlist(s) not listed", nullptr, leftOut.playlists);
    return said.join(u"; "_s);
}

} // namespace

QString SearchController::failureText(const ListingFailure &failure)
{
    return ListingFailureText(failure);
}

SearchController::SearchController(Session &session, Prompts &prompts, TrackResultsModel &results,
                                   const Commands &commands, const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_service(session.service())
    , m_listing(session.listing())
    , m_prompts(prompts)
    , m_results(results)
    , ui(widgets)
    , m_searchCommand(commands.Search)
    , m_downloadCommand(commands.Download)
    , m_commands(commands)
{
    Commands::bind(m_searchCommand, [this] { SearchExecute(); });

    m_suggestionDelay.setSingleShot(true);
    m_suggestionDelay.setInterval(SuggestionDelay);
    connect(&m_suggestionDelay, &QTimer::timeout, this, [this] { FetchSuggestions(ui.cbSearchTrack->currentText()); });

    // Only the user's own edits arrive here: text that the program puts into
    // the box never starts a suggestion request by itself.
    connect(ui.cbSearchTrack->lineEdit(), &QLineEdit::textEdited, this, [this] { cbSearchTrackChange(); });
    connect(ui.cbSearchTrack, &QComboBox::activated, this, &SearchController::cbSearchTrackSelect);
    ui.cbSearchTrack->lineEdit()->installEventFilter(this);
    // The box holds the focus and hands typed keys to its line edit by a
    // direct call, which that line edit's filter never sees.
    ui.cbSearchTrack->installEventFilter(this);
    // The drop-down opens while the user types; what they type goes on into
    // the box rather than into the list's keyboard search.
    ui.cbSearchTrack->view()->installEventFilter(this);

    QTreeView *list = ui.lvSearchResults;
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this, &SearchController::lvSearchResultsColumnClick);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_selecting)
            lvSearchResultsSelectItem();
    });
    // The place in a playlist or an album comes first, shown only for such
    // a listing.
    list->header()->moveSection(list->header()->visualIndex(TrackResultsModel::Position), 0);
    list->setColumnHidden(TrackResultsModel::Position, true);
    connect(ui.edtFilter, &QLineEdit::textChanged, ui.filter, &ResultsFilter::setWords);
    // The history is in the drop-down before anything is typed.
    connect(&m_session.preferences(), &Preferences::changed, this, [this](Preferences::Key key) {
        if (key == Preferences::Key::SearchHistory && !ui.cbSearchTrack->view()->isVisible())
            showDropDown({});
    });
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    // Wherever the focus is in the window: the search box itself is disabled
    // while a search runs.
    m_stopShortcut =
        new QShortcut(QKeySequence(Qt::Key_Escape), ui.window, this, &SearchController::stopSearch, Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connectListing();
}

SearchController::~SearchController() = default;

void SearchController::SetSearchCount(int value)
{
    FSearchCount = value;
    showLabelText(*ui.lblSearchCount, value > 0 ? QLocale().toString(value) : u"-"_s);
}

void SearchController::SetSearchMax(int value)
{
    FSearchMax = value;
    emit progressChanged(FSearchProgress, FSearchMax);
}

void SearchController::SetSearchProgress(int value)
{
    FSearchProgress = value;
    emit progressChanged(FSearchProgress, FSearchMax);
}

void SearchController::connectListing()
{
    connect(&m_listing, &TrackListing::listingStarted, this, &SearchController::beginRun);
    connect(&m_listing, &TrackListing::tracksArrived, this, &SearchController::tracksArrived);
    connect(&m_listing, &TrackListing::progress, this, [this](int done, int maximum) {
        SetSearchMax(maximum);
        SetSearchProgress(done);
    });
    connect(&m_listing, &TrackListing::finished, this, [this] { endSearch(/*completed=*/true); });
    connect(&m_listing, &TrackListing::failed, this, &SearchController::endWithFailure);
    connect(&m_listing, &TrackListing::trackResolved, this, &SearchController::trackResolved);
    connect(&m_listing, &TrackListing::otherKindResolved, this,
            [this] { finishImport(tr("You can only import tracks, please try another one.")); });
    connect(&m_listing, &TrackListing::resolveFailed, this, &SearchController::resolveFailed);
    connect(&m_session, &Session::addressRefused, this, &SearchController::addressRefused);
    // An address handed to the program (its command line, a drop) shows in
    // the box as if pasted there.
    connect(&m_session.addressBatch(), &AddressBatch::opening, this, [this](const QString &address) {
        ui.cbSearchTrack->setEditText(address);
        cbSearchTrackChange();
        prepareImport();
        m_handedOver = true;
    });
}

bool SearchController::isSearching() const
{
    return m_session.isListing();
}

bool SearchController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched == ui.cbSearchTrack->view()) {
        // The drop-down takes Enter as a choice before it arrives as a key
        // press; claim it as a key press so that it reaches the handling below.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == ui.cbSearchTrack->lineEdit()) {
            if (!key->text().isEmpty())
                cbSearchTrackKeyPress(key->text().front());
            return false;
        }
        if (watched == ui.cbSearchTrack && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cbSearchTrackKeyPress(QChar(13));
            return true;
        }
        if (watched == ui.cbSearchTrack->view())
            return suggestionListKeyPress(key);
        if (watched == ui.lvSearchResults) {
            if (lvSearchResultsKeyDown(key->key(), key->modifiers()))
                return true;
            if (!key->text().isEmpty())
                return lvSearchResultsKeyPress(key->text().front());
            return false;
        }
    }
    if (event->type() == QEvent::Show && watched == ui.cbSearchTrack->view())
        m_browsingSuggestions = false;
    if (event->type() == QEvent::MouseButtonDblClick && watched == ui.lvSearchResults->viewport())
        lvSearchResultsDblClick();
    return QObject::eventFilter(watched, event);
}

// The open drop-down list holds the keyboard focus while the user types.
// Only moving through it and leaving it belong to the list; every other key
// is typing, editing or pasting in the box. Enter searches for the box's
// text, or for the suggestion the user moved to with the keys.
bool SearchController::suggestionListKeyPress(QKeyEvent *key)
{
    QComboBox *box = ui.cbSearchTrack;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: m_browsingSuggestions = true; return false;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F4: return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QModelIndex chosen = box->view()->currentIndex();
        const bool choose = m_browsingSuggestions && chosen.isValid();
        box->hidePopup();
        if (choose) {
            box->setCurrentIndex(chosen.row());
            cbSearchTrackSelect(chosen.row());
        }
        cbSearchTrackKeyPress(QChar(13));
        return true;
    }
    default: break;
    }
    if (key->modifiers() & Qt::AltModifier)
        return false;
    QCoreApplication::sendEvent(box->lineEdit(), key);
    return true;
}

void SearchController::shutDown()
{
    m_suggestionDelay.stop();
    m_suggestionReply.reset();
    m_artworkReply.reset();
    m_session.abandonListing();
    setSearching(false);
}

bool SearchController::isTrackWebAddress(const QString &text) const
{
    return IsServiceWebAddress(m_service.addresses(), text);
}

void SearchController::setSearchCaption(const QString &caption)
{
    m_searchCommand->setText(caption);
}

void SearchController::SearchExecute()
{
    // The box and the button are disabled while a search or an import runs;
    // Enter in a list or a shortcut must not start another one either.
    if (isSearching())
        return;
    const QString text = ui.cbSearchTrack->currentText();
    if (text.isEmpty()) {
        m_prompts.message(ui.window, Prompts::Icon::Information, tr("Please enter an artist, band or tracks."));
        return;
    }
    remember(text);
    if (isTrackWebAddress(text))
        ParseURL(text);
    else
        SearchTracks(text);
}

void SearchController::remember(const QString &text)
{
    const QString kept = text.trimmed();
    if (kept.isEmpty())
        return;
    QStringList history = m_session.preferences().searchHistory();
    history.removeAll(kept);
    history.prepend(kept);
    m_session.preferences().setSearchHistory(history);
}

void SearchController::cbSearchTrackKeyPress(QChar Key)
{
    if (Key == QChar(13))
        m_searchCommand->trigger();
}

void SearchController::cbSearchTrackChange()
{
    const QString text = ui.cbSearchTrack->currentText();
    if (isTrackWebAddress(text)) {
        m_suggestionDelay.stop();
        m_suggestionReply.reset();
        // No suggestions for an address; the history stays.
        ui.cbSearchTrack->hidePopup();
        showDropDown({});
        setSearchCaption(tr("&Convert URL"));
        return;
    }
    if (SkipNextSuggestion) {
        SkipNextSuggestion = false;
    } else if (text.isEmpty()) {
        FetchSuggestions(text);
    } else {
        // Typing never waits for the network: the request goes out once
        // the user pauses, and each new keystroke puts it off again.
        m_suggestionDelay.start();
    }
    setSearchCaption(tr("&Find Tracks"));
}

void SearchController::FetchSuggestions(const QString &Text)
{
    m_suggestionDelay.stop();
    // A newer text makes the answer for an older one worthless.
    m_suggestionReply.reset();
    if (Text.isEmpty()) {
        ui.cbSearchTrack->hidePopup();
        showDropDown({});
        return;
    }
    m_suggestionsFor = Text;
    // A refused client ID starts its recovery here as for any other request
    // that carries it, rather than waiting for the next search.
    m_suggestionReply = std::make_unique<ServiceCall>(
        m_service.httpSearch(),
        [this, Text](const QString &clientId) {
            return SuggestionRequestAddress(m_service.addresses(), Text, clientId);
        },
        m_service.callSupport());
    connect(m_suggestionReply.get(), &ServiceCall::finished, this, &SearchController::suggestionsArrived);
}

void SearchController::suggestionsArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_suggestionReply);
    const HttpReply *reply = &call->reply();
    QComboBox *box = ui.cbSearchTrack;
    // Suggestions are a convenience: on a failure the user goes on typing
    // without them, with the entries there were. Those for a text that is
    // no longer in the box would suggest the wrong things.
    if (reply->error() || box->currentText() != m_suggestionsFor)
        return;
    QStringList suggestions;
    try {
        suggestions = ReadSuggestions(reply->text());
    } catch (const std::exception &) {
        // A reply that cannot be read leaves no suggestions, but never
        // takes the user's text with it.
        suggestions.clear();
    }
    showDropDown(suggestions);
    if (box->count() > 0)
        box->showPopup();
    else
        box->hidePopup();
}

void SearchController::showDropDown(const QStringList &suggestions)
{
    QComboBox *box = ui.cbSearchTrack;
    const QString typed = box->currentText();
    QStringList earlier;
    for (const QString &search : m_session.preferences().searchHistory()) {
        if (search.contains(typed.trimmed(), Qt::CaseInsensitive))
            earlier << search;
    }
    QStringList offered;
    for (const QString &suggestion : suggestions) {
        if (!earlier.contains(suggestion))
            offered << suggestion;
    }
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) {
        if (!box->itemText(i).isEmpty())
            shown << box->itemText(i);
    }
    if (shown == earlier + offered)
        return;
    // Emptying the list empties the box as well.
    const int caret = box->lineEdit()->cursorPosition();
    box->clear();
    box->addItems(earlier);
    if (!earlier.isEmpty() && !offered.isEmpty())
        box->insertSeparator(box->count());
    box->addItems(offered);
    box->setEditText(typed);
    box->lineEdit()->setCursorPosition(caret);
}

void SearchController::cbSearchTrackSelect(int index)
{
    // The choice ends the typing: a pause timer still running, or an answer
    // still under way, would open the drop-down again over the chosen text.
    m_suggestionDelay.stop();
    m_suggestionReply.reset();
    SkipNextSuggestion = true;
    if (index >= 0)
        ui.cbSearchTrack->setEditText(ui.cbSearchTrack->itemText(index));
    // The chosen text is a change of the box's text like any other; the flag
    // keeps it from asking for suggestions to itself.
    cbSearchTrackChange();
}

void SearchController::setSearching(bool searching)
{
    // The box gives the focus to the results it fills, rather than to the
    // filter box that comes next.
    if (searching && ui.cbSearchTrack->hasFocus())
        ui.lvSearchResults->setFocus(Qt::OtherFocusReason);
    ui.cbSearchTrack->setEnabled(!searching);
    m_searchCommand->setEnabled(!searching);
    m_stopShortcut->setEnabled(searching);
}

void SearchController::showStatus(const QString &text)
{
    emit said(text);
}

void SearchController::beginRun(TrackListing::Kind kind)
{
    ui.edtFilter->clear();
    ui.lvSearchResults->setColumnHidden(TrackResultsModel::Position, kind != TrackListing::Kind::Playlist);
    SetSearchCount(0);
    ui.imgSearchSelection->clear();
    m_artworkReply.reset();
    m_suggestionDelay.stop();
    m_suggestionReply.reset();
    setSearching(true);
    // The list goes on painting and taking clicks while the run goes on:
    // what the user selects or adds is always a row they can see.
    m_results.clear();
    if (kind != TrackListing::Kind::Search) {
        // A playlist's order and a profile's newest-first order are worth
        // seeing as they are: an earlier header click no longer applies.
        FSortedColumn = 0;
        FDescending = false;
        m_sorted = false;
        ui.lvSearchResults->header()->setSortIndicatorShown(false);
    }

    // What an earlier run said must not stand beside this one's list.
    emit runStarted();
    SetSearchMax(0);
    SetSearchProgress(0);
}

void SearchController::SearchTracks(const QString &Query)
{
    m_session.search(Query);
}

void SearchController::tracksArrived(const QList<Track> &tracks)
{
    if (!m_sorted) {
        m_results.append(tracks);
        return;
    }
    for (const Track &track : tracks)
        m_results.insertInOrder(track, [this](const Track &a, const Track &b) { return lvSearchResultsCompare(a, b); });
}

void SearchController::endWithFailure(const ListingFailure &failure, bool anythingListed)
{
    endSearch(/*completed=*/false);
    // Without a word, a failed run would look like one that found nothing;
    // once rows are listed, they stay, and the status bar says that more
    // may have been missed.
    const bool search = m_listing.kind() == TrackListing::Kind::Search;
    if (!anythingListed) {
        m_prompts.message(
            ui.window, Prompts::Icon::Warning,
            (search ? tr("The search failed. %1") : tr("The listing failed. %1")).arg(failureText(failure)));
    } else {
        showStatus((search ? tr("The search stopped early; the list may be incomplete. %1")
                           : tr("The listing stopped early; the list may be incomplete. %1"))
                       .arg(failureText(failure)));
    }
}

void SearchController::endSearch(bool completed)
{
    // Why a run ended early says more than what it left out; a stop the
    // user asked for needs no word. A run that found nothing says so.
    QStringList said;
    if (const QString text = leftOutText(m_listing.leftOut()); !text.isEmpty())
        said << text;
    const ListingEnd end = m_listing.leftOut().end;
    if (const QString why = ListingEndText(end); end != ListingEnd::Stopped && !why.isEmpty())
        said.prepend(why);
    if (completed && m_results.rowCount() == 0) {
        const bool search = m_listing.kind() == TrackListing::Kind::Search;
        said.prepend(search ? tr("No tracks found.") : tr("No tracks listed."));
    }
    if (!said.isEmpty())
        showStatus(said.join(u' '));
    SetSearchCount(m_results.rowCount());
    SetSearchProgress(0);
    setSearching(false);
}

// Stopping keeps what is listed, as the end of a search does; a resolve
// under way is dropped, and the list stays as it was.
void SearchController::stopSearch()
{
    const bool resolving = !m_listing.isRunning() || m_listing.isResolving();
    m_session.stopListing();
    if (resolving) {
        setSearching(false);
        SetSearchCount(m_results.rowCount());
    }
}

void SearchController::ParseURL(const QString &Url)
{
    prepareImport();
    m_handedOver = false;
    // A playlist or a profile goes on as a listing (beginRun); a track comes
    // back as trackResolved, an address that lists nothing as addressRefused.
    m_session.open(Url);
}

void SearchController::prepareImport()
{
    SetSearchCount(0);
    ui.imgSearchSelection->clear();
    m_artworkReply.reset();
    setSearching(true);
    // What the last run said does not stand beside an address's outcome.
    emit runStarted();
}

void SearchController::addressRefused(const AddressRefusal &refusal)
{
    switch (refusal.kind) {
    case AddressRefusal::Kind::ProfileList:
        finishImport(tr("You can only import playlists, profiles and tracks, please try another one."));
        return;
    case AddressRefusal::Kind::ShareLinkFailed:
        finishImport(tr("Could not get Details from SoundCloud. %1")
                         .arg(refusal.error ? ServiceFailureText(*refusal.error) : refusal.link));
        return;
    case AddressRefusal::Kind::ShareLinkLeadsNowhere:
        finishImport(tr("The short link %1 leads nowhere. Please check if the URL is valid.").arg(refusal.link));
        return;
    case AddressRefusal::Kind::ShareLinkLeadsElsewhere:
        finishImport(tr("The short link %1 leads to %2, which is not a SoundCloud address. It was not followed.")
                         .arg(refusal.link, refusal.target));
        return;
    }
}

void SearchController::trackResolved(const Track &track)
{
    if (!track.stream.isUsable()) {
        finishImport(tr("There is no audio that can be saved for this track, please try another one."));
        return;
    }
    ui.edtFilter->clear();
    ui.lvSearchResults->setColumnHidden(TrackResultsModel::Position, true);
    m_results.clear();
    m_results.append(track);
    finishImport({});
}

void SearchController::resolveFailed(const ListingFailure &failure)
{
    // Only "not found" is the address's fault; anything else is the
    // request's, and the user is told what it was.
    if (!failure.request) {
        finishImport(
            tr("Could not get Details from SoundCloud: its answer could not be read (%1).").arg(failure.unreadable));
    } else if (failure.request->kind() == HttpError::Kind::Status && failure.request->status() == 404) {
        finishImport(tr("Could not get Details from SoundCloud. Please check if the URL is valid."));
    } else {
        finishImport(tr("Could not get Details from SoundCloud. %1").arg(ServiceFailureText(*failure.request)));
    }
}

void SearchController::finishImport(const QString &warning)
{
    setSearching(false);
    // Handed addresses (a command line, a drop) come several at once: a box
    // for each would pile up over the window, so the status bar tells.
    const bool handedOver = std::exchange(m_handedOver, false);
    if (!warning.isEmpty() && handedOver)
        showStatus(warning);
    else if (!warning.isEmpty())
        m_prompts.message(ui.window, Prompts::Icon::Warning, warning);

    SetSearchCount(m_results.rowCount());
    if (m_results.rowCount() > 0) {
        m_selecting = true;
        ui.lvSearchResults->selectionModel()->setCurrentIndex(ui.lvSearchResults->model()->index(0, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_selecting = false;
        lvSearchResultsSelectItem();
    }
}

int SearchController::selectedRowCount() const
{
    return static_cast<int>(ui.lvSearchResults->selectionModel()->selectedRows().size());
}

// When a selection of two shrinks to one, the artwork is that of the row
// still selected: the picture always belongs to what the list shows chosen.
void SearchController::lvSearchResultsSelectItem()
{
    const QModelIndexList rows = ui.lvSearchResults->selectionModel()->selectedRows();
    if (rows.size() != 1) {
        m_artworkReply.reset();
        ui.imgSearchSelection->clear();
        return;
    }
    loadArtwork(resultRow(rows.first()));
}

int SearchController::resultRow(const QModelIndex &shown) const
{
    return ui.filter->resultRow(shown.row());
}

// The 500 x 500 picture first; not every track has it, and then the one
// the track lists is asked for.
void SearchController::loadArtwork(int row)
{
    m_artworkReply.reset();
    m_artworkFallback.clear();
    const Track &track = m_results.row(row);
    if (isBlankText(track.artworkAddress)) {
        ui.imgSearchSelection->clear();
        return;
    }
    if (track.listedArtworkAddress != track.artworkAddress && !isBlankText(track.listedArtworkAddress))
        m_artworkFallback = track.listedArtworkAddress;
    requestArtwork(track.artworkAddress);
}

void SearchController::requestArtwork(const QString &address)
{
    m_artworkReply = m_service.imageHTTP().get(address, BodyLimit::Artwork);
    connect(m_artworkReply.get(), &HttpReply::finished, this, &SearchController::artworkArrived);
}

void SearchController::artworkArrived()
{
    const std::unique_ptr<HttpReply> reply = std::move(m_artworkReply);
    // Requests for rows no longer selected were dropped, so the reply is the
    // selected row's even if the list was sorted meanwhile.
    if (reply->error()) {
        if (!m_artworkFallback.isEmpty() && reply->error()->kind() == HttpError::Kind::Status)
            requestArtwork(std::exchange(m_artworkFallback, QString()));
        else
            ui.imgSearchSelection->clear();
        return;
    }
    const QString address = reply->address();
    const char *format = nullptr;
    if (address.endsWith(u".png"_s))
        format = "PNG";
    else if (address.endsWith(u".jpg"_s) || address.endsWith(u".jpeg"_s))
        format = "JPEG";
    // A picture that cannot be shown must not leave the previous row's
    // beside the selected one.
    if (!format) {
        ui.imgSearchSelection->clear();
        return;
    }
    QImage image;
    if (image.loadFromData(reply->body(), format))
        ui.imgSearchSelection->setImage(image);
    else
        ui.imgSearchSelection->clear();
}

void SearchController::lvSearchResultsColumnClick(int Column)
{
    if (Column == FSortedColumn) {
        FDescending = !FDescending;
    } else {
        FSortedColumn = Column;
        FDescending = false;
    }
    m_sorted = true;
    QHeaderView *header = ui.lvSearchResults->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(FSortedColumn, FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The selection moves with its rows; the picture shown stays right.
    m_selecting = true;
    m_results.sortBy([this](const Track &a, const Track &b) { return lvSearchResultsCompare(a, b); });
    m_selecting = false;
}

int SearchController::lvSearchResultsCompare(const Track &Item1, const Track &Item2) const
{
    return m_results.compare(Item1, Item2, static_cast<TrackResultsModel::Column>(FSortedColumn), FDescending);
}

QList<std::pair<QAction *, bool>> SearchController::applicableCommands() const
{
    const bool any = selectedRowCount() > 0;
    return {
        {m_commands.Download, any},      {m_commands.Listen, any},
        {m_commands.DownloadAgain, any}, {m_commands.SelectAll, ui.lvSearchResults->model()->rowCount() > 0},
        {m_commands.SelectNone, any},
    };
}

void SearchController::runDownload()
{
    m_downloadCommand->trigger();
}

void SearchController::lvSearchResultsDblClick()
{
    if (selectedRowCount() == 1)
        runDownload();
}

bool SearchController::lvSearchResultsKeyPress(QChar Key)
{
    if (Key == QChar(13) && selectedRowCount() == 1)
        runDownload();
    return false;
}

bool SearchController::lvSearchResultsKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_A && (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        ui.lvSearchResults->selectAll();
        return true;
    }
    return false;
}
