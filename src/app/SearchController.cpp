#include "app/SearchController.h"

#include <algorithm>
#include <array>
#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>
#include <QTreeView>

#include "app/CommandTable.h"
#include "app/Dialogs.h"
#include "app/ImageView.h"
#include "app/MainWindowUi.h"
#include "app/TfrmMain.h"
#include "json/JSONErrors.h"
#include "json/TJSON.h"
#include "service/BodyLimit.h"
#include "service/HttpChannel.h"
#include "service/HttpError.h"
#include "service/HttpReply.h"
#include "service/ServiceCall.h"
#include "service/ServiceFailure.h"
#include "service/ServiceContext.h"
#include "service/ServiceRequests.h"
#include "service/StreamSelection.h"
#include "service/TrackResultsModel.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int SearchPageSize = 200;
constexpr int SuggestionDelay = 250;

// Blanks and control characters, as the service's addresses may carry them.
bool isBlankText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= u' '; });
}

// Says which tracks of a search or a listing got no row, so that a short list
// is never a mystery.
QString leftOutText(const std::array<int, 5> &leftOut, int unavailable)
{
    const struct
    {
        int count;
        const char *one;
        const char *many;
    } reasons[] = {
        {leftOut[std::size_t(TrackOffer::PreviewOnly)], QT_TRANSLATE_NOOP("SearchController", "preview only"),
         QT_TRANSLATE_NOOP("SearchController", "previews only")},
        {leftOut[std::size_t(TrackOffer::Protected)], QT_TRANSLATE_NOOP("SearchController", "protected"),
         QT_TRANSLATE_NOOP("SearchController", "protected")},
        {leftOut[std::size_t(TrackOffer::Blocked)], QT_TRANSLATE_NOOP("SearchController", "blocked"),
         QT_TRANSLATE_NOOP("SearchController", "blocked")},
        {leftOut[std::size_t(TrackOffer::NoMp3)], QT_TRANSLATE_NOOP("SearchController", "without MP3"),
         QT_TRANSLATE_NOOP("SearchController", "without MP3")},
        {unavailable, QT_TRANSLATE_NOOP("SearchController", "unavailable"),
         QT_TRANSLATE_NOOP("SearchController", "unavailable")},
    };
    QStringList parts;
    int total = 0;
    for (const auto &reason : reasons) {
        if (reason.count > 0)
            parts << u"%1 %2"_s.arg(reason.count)
                         .arg(QCoreApplication::translate("SearchController",
                                                          reason.count == 1 ? reason.one : reason.many));
        total += reason.count;
    }
    if (total == 0)
        return {};
    return (total == 1 ? SearchController::tr("%1 track left out: %2") : SearchController::tr("%1 tracks left out: %2"))
        .arg(total)
        .arg(parts.join(u", "_s));
}

std::unique_ptr<TJSON> parseObject(const QString &reply)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(reply);
    if (!root || !root->IsObject())
        throw EJSONParseError(u"The reply is not a JSON object."_s);
    return root;
}

std::unique_ptr<TJSON> parseList(const QString &reply)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(reply);
    if (!root || !root->IsList())
        throw EJSONParseError(u"The reply is not a JSON list."_s);
    return root;
}

// A playlist's resolve reply gives its first tracks whole and the others as
// bare ids, to be asked for by id.
bool isWholeTrack(const TJSON &entry)
{
    return entry.Items().ContainsKey(u"media");
}

QString idOf(const TJSON &entry)
{
    return entry.Items().ContainsKey(u"id") ? entry.Items()[u"id"].AsString() : QString();
}

} // namespace

QString SearchController::answerFailureText(const std::exception &error)
{
    // A refused or failed request says what the service or the network
    // said; anything else is an answer in a form this program cannot read.
    if (const auto *request = dynamic_cast<const HttpError *>(&error))
        return ServiceFailureText(*request);
    return tr("The service's answer could not be read: %1").arg(QString::fromUtf8(error.what()));
}

SearchController::SearchController(TfrmMain &main, ServiceContext &service, MainWindowUi &windowUi,
                                   TrackResultsModel &results)
    : QObject(&main)
    , m_main(main)
    , m_service(service)
    , ui(windowUi)
    , m_results(results)
{
    m_main.commands().bind(u"Search"_s, [this] { SearchExecute(); });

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
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    // Wherever the focus is in the window: the search box itself is disabled
    // while a search runs.
    m_stopShortcut =
        new QShortcut(QKeySequence(Qt::Key_Escape), &m_main, this, &SearchController::stopSearch, Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
}

SearchController::~SearchController() = default;

bool SearchController::isSearching() const
{
    return m_searchReply || m_importReply;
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
    m_importReply.reset();
    if (m_searchReply) {
        m_searchReply.reset();
        ui.lvSearchResults->setUpdatesEnabled(true);
    }
    m_run.entries.clear();
    m_run.playlist.reset();
    setSearching(false);
}

bool SearchController::isTrackWebAddress(const QString &text) const
{
    return IsServiceWebAddress(m_service.addresses(), text);
}

void SearchController::setSearchCaption(const QString &caption)
{
    m_main.commands()[u"Search"_s]->setText(caption);
}

void SearchController::SearchExecute()
{
    // The box and the button are disabled while a search or an import runs;
    // Enter in a list or a shortcut must not start another one either.
    if (isSearching())
        return;
    const QString text = ui.cbSearchTrack->currentText();
    if (text.isEmpty()) {
        Dialogs::message(&m_main, Dialogs::Icon::Information, tr("Please enter an artist, band or tracks."));
        return;
    }
    if (isTrackWebAddress(text))
        ParseURL(text);
    else
        SearchTracks(text);
}

void SearchController::cbSearchTrackKeyPress(QChar Key)
{
    if (Key == QChar(13))
        m_main.commands()[u"Search"_s]->trigger();
}

void SearchController::cbSearchTrackChange()
{
    const QString text = ui.cbSearchTrack->currentText();
    if (isTrackWebAddress(text)) {
        m_suggestionDelay.stop();
        m_suggestionReply.reset();
        if (ui.cbSearchTrack->count() > 0) {
            // Emptying the list empties the box as well; the text stays the user's.
            const int caret = ui.cbSearchTrack->lineEdit()->cursorPosition();
            ui.cbSearchTrack->hidePopup();
            ui.cbSearchTrack->clear();
            ui.cbSearchTrack->setEditText(text);
            ui.cbSearchTrack->lineEdit()->setCursorPosition(caret);
        }
        setSearchCaption(tr("Convert URL"));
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
    setSearchCaption(tr("Find Tracks"));
}

void SearchController::FetchSuggestions(const QString &Text)
{
    m_suggestionDelay.stop();
    // A newer text makes the answer for an older one worthless.
    m_suggestionReply.reset();
    if (Text.isEmpty()) {
        ui.cbSearchTrack->hidePopup();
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
    // Emptying the list empties the box as well.
    const QString typed = box->currentText();
    const int caret = box->lineEdit()->cursorPosition();
    box->clear();
    try {
        const std::unique_ptr<TJSON> root = parseObject(reply->text());
        if (root->Items().ContainsKey(u"collection")) {
            for (const TJSON &entry : root->Items()[u"collection"].ListItems())
                box->addItem(entry.Items()[u"output"].AsString());
        }
    } catch (const std::exception &) {
        // A reply that cannot be read leaves no suggestions, but never
        // takes the user's text with it.
        box->clear();
    }
    if (box->count() > 0)
        box->showPopup();
    else
        box->hidePopup();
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
    ui.cbSearchTrack->setEnabled(!searching);
    m_main.commands()[u"Search"_s]->setEnabled(!searching);
    m_stopShortcut->setEnabled(searching);
}

void SearchController::showStatus(const QString &text)
{
    m_statusText = text;
    ui.statusPanel3->setText(text);
    ui.statusPanel3->setToolTip(text);
}

void SearchController::beginRun(Listing listing)
{
    m_main.SetSearchCount(0);
    ui.imgSearchSelection->clear();
    m_artworkReply.reset();
    m_suggestionDelay.stop();
    m_suggestionReply.reset();
    setSearching(true);
    ui.lvSearchResults->setUpdatesEnabled(false);
    m_results.clear();
    if (listing != Listing::Search) {
        // A playlist's order and a profile's newest-first order are worth
        // seeing as they are: an earlier header click no longer applies.
        FSortedColumn = 0;
        FDescending = false;
        m_sorted = false;
        ui.lvSearchResults->header()->setSortIndicatorShown(false);
    }

    int limit = 0;
    if (ui.N5001->isChecked())
        limit = 500;
    if (ui.N2001->isChecked())
        limit = 200;
    if (ui.N1001->isChecked())
        limit = 100;
    if (ui.N501->isChecked())
        limit = 50;

    m_run = SearchRun{};
    m_run.listing = listing;
    m_run.limit = limit;
    // What an earlier run said must not stand beside this one's list; what
    // the downloads said meanwhile stays.
    if (!m_statusText.isEmpty() && ui.statusPanel3->text() == m_statusText) {
        ui.statusPanel3->clear();
        ui.statusPanel3->setToolTip({});
    }
    m_statusText.clear();
    m_main.SetSearchMax(0);
    m_main.SetSearchProgress(0);
}

void SearchController::SearchTracks(const QString &Query)
{
    beginRun(Listing::Search);
    m_run.query = Query;
    requestSearchPage();
}

void SearchController::requestSearchPage()
{
    m_searchReply = std::make_unique<ServiceCall>(
        m_service.httpSearch(),
        [this, query = m_run.query, offset = m_run.offset](const QString &clientId) {
            return SearchPageRequestAddress(m_service.addresses(), query, clientId, offset);
        },
        m_service.callSupport());
    connect(m_searchReply.get(), &ServiceCall::finished, this, &SearchController::searchPageArrived);
}

bool SearchController::limitReached() const
{
    return m_results.rowCount() >= m_run.limit && !ui.Nolimit1->isChecked();
}

bool SearchController::listItem(const TJSON &item)
{
    try {
        if (QLocale().toLower(item.Items()[u"kind"].AsString()) == u"track"_s)
            AddTrackRow(item);
    } catch (const std::exception &) {
        // An item the service sent in a form this program cannot read is
        // left out, like any item that is not a track; the rest goes on.
    }
    m_main.SetSearchProgress(m_main.SearchProgress() + 1);
    // A profile's count of tracks may fall behind what it lists.
    if (m_run.listing != Listing::Search && m_main.SearchProgress() > m_main.SearchMax())
        m_main.SetSearchMax(m_main.SearchProgress());
    return limitReached();
}

// Each page is an event of its own: the window answers and paints between
// pages, and the rows of a page are listed in one go.
void SearchController::searchPageArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_searchReply);
    const HttpReply *reply = &call->reply();
    const bool firstPage = m_run.offset == 0;
    bool ended = true;
    try {
        if (reply->error())
            throw *reply->error();
        const std::unique_ptr<TJSON> page = parseObject(reply->text());
        const TJSONItems &members = page->Items();
        if (!members.ContainsKey(u"total_results") || members[u"total_results"].AsInteger() <= 0
            || !members.ContainsKey(u"collection")) {
            endSearch();
            return;
        }
        m_main.SetSearchMax(members[u"total_results"].AsInteger());
        const TJSONListItems &collection = members[u"collection"].ListItems();
        // A page without items would otherwise be followed by the next
        // empty one for as long as the service names one.
        ended = !members.ContainsKey(u"next_href") || collection.Count() == 0;
        for (const TJSON &item : collection) {
            if (listItem(item) || m_main.SearchProgress() >= m_main.SearchMax()) {
                ended = true;
                break;
            }
        }
    } catch (const std::exception &error) {
        endWithFailure(answerFailureText(error), firstPage);
        return;
    }
    if (ended) {
        endSearch();
        return;
    }
    m_run.offset += SearchPageSize;
    requestSearchPage();
}

void SearchController::listPlaylist(std::unique_ptr<TJSON> playlist)
{
    std::vector<const TJSON *> entries;
    for (const TJSON &entry : playlist->Items()[u"tracks"].ListItems())
        entries.push_back(&entry);
    beginRun(Listing::Playlist);
    m_run.playlist = std::move(playlist);
    m_run.entries = std::move(entries);
    m_main.SetSearchMax(static_cast<int>(m_run.entries.size()));
    continuePlaylist();
}

// Lists the playlist's whole tracks up to the next bare id, then asks for
// the run of bare ids from there; their answer lists them and comes back
// here, so that rows keep the playlist's order.
void SearchController::continuePlaylist()
{
    const std::vector<const TJSON *> &entries = m_run.entries;
    while (m_run.next < entries.size() && isWholeTrack(*entries[m_run.next])) {
        if (listItem(*entries[m_run.next++])) {
            endSearch();
            return;
        }
    }
    if (m_run.next >= entries.size()) {
        endSearch();
        return;
    }
    m_run.batch.clear();
    QStringList ids;
    for (std::size_t i = m_run.next;
         i < entries.size() && m_run.batch.size() < PlaylistBatchSize && !isWholeTrack(*entries[i]); ++i) {
        m_run.batch << idOf(*entries[i]);
        if (!m_run.batch.last().isEmpty())
            ids << m_run.batch.last();
    }
    m_searchReply = std::make_unique<ServiceCall>(
        m_service.httpSearch(),
        [this, ids](const QString &clientId) { return TracksByIdRequestAddress(m_service.addresses(), ids, clientId); },
        m_service.callSupport());
    connect(m_searchReply.get(), &ServiceCall::finished, this, &SearchController::playlistBatchArrived);
}

void SearchController::playlistBatchArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_searchReply);
    const HttpReply *reply = &call->reply();
    QString failure;
    try {
        if (reply->error())
            throw *reply->error();
        const std::unique_ptr<TJSON> tracks = parseList(reply->text());
        // The service answers in an order of its own and leaves out the
        // tracks it no longer gives.
        QHash<QString, const TJSON *> byId;
        for (const TJSON &track : *tracks) {
            if (const QString id = idOf(track); !id.isEmpty())
                byId.insert(id, &track);
        }
        for (const QString &id : std::as_const(m_run.batch)) {
            ++m_run.next;
            const TJSON *track = byId.value(id);
            if (!track || id.isEmpty()) {
                ++m_run.unavailable;
                m_main.SetSearchProgress(m_main.SearchProgress() + 1);
            } else if (listItem(*track)) {
                endSearch();
                return;
            }
        }
    } catch (const std::exception &error) {
        failure = answerFailureText(error);
    }
    if (!failure.isEmpty()) {
        endWithFailure(failure, m_results.rowCount() == 0);
        return;
    }
    continuePlaylist();
}

void SearchController::listUserTracks(const TJSON &user)
{
    const QString id = user.Items()[u"id"].AsString();
    const TJSONItems &members = user.Items();
    const int count = members.ContainsKey(u"track_count") ? members[u"track_count"].AsInteger() : 0;
    beginRun(Listing::User);
    m_run.userId = id;
    m_main.SetSearchMax(count);
    requestUserPage();
}

void SearchController::requestUserPage()
{
    m_searchReply = std::make_unique<ServiceCall>(
        m_service.httpSearch(),
        [this, id = m_run.userId, next = m_run.nextHref, offset = m_run.offset](const QString &clientId) {
            const ServiceAddresses &hosts = m_service.addresses();
            // The service's next page is named by a cursor of its own; an
            // offset is the way on only where it names none to follow.
            if (QString followed = NextPageRequestAddress(hosts, next, clientId); !followed.isEmpty())
                return followed;
            return UserTracksRequestAddress(hosts, id, clientId, offset);
        },
        m_service.callSupport());
    connect(m_searchReply.get(), &ServiceCall::finished, this, &SearchController::userPageArrived);
}

void SearchController::userPageArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_searchReply);
    const HttpReply *reply = &call->reply();
    const bool firstPage = m_run.offset == 0 && m_run.nextHref.isEmpty();
    bool ended = true;
    QString failure;
    try {
        if (reply->error())
            throw *reply->error();
        const std::unique_ptr<TJSON> page = parseObject(reply->text());
        const TJSONItems &members = page->Items();
        const TJSONListItems &collection = members[u"collection"].ListItems();
        // The last page names its next one as null.
        m_run.nextHref = members.ContainsKey(u"next_href") ? members[u"next_href"].AsString() : QString();
        m_run.offset += collection.Count();
        ended = m_run.nextHref.isEmpty() || collection.Count() == 0;
        for (const TJSON &item : collection) {
            if (listItem(item)) {
                ended = true;
                break;
            }
        }
    } catch (const std::exception &error) {
        failure = answerFailureText(error);
    }
    if (!failure.isEmpty()) {
        endWithFailure(failure, firstPage);
        return;
    }
    if (ended) {
        endSearch();
        return;
    }
    requestUserPage();
}

void SearchController::endWithFailure(const QString &failure, bool firstAnswer)
{
    endSearch();
    // Without a word, a failed run would look like one that found nothing;
    // once rows are listed, they stay, and the status bar says that more
    // may have been missed.
    const bool search = m_run.listing == Listing::Search;
    if (firstAnswer && m_results.rowCount() == 0) {
        Dialogs::message(&m_main, Dialogs::Icon::Warning,
                         (search ? tr("The search failed. %1") : tr("The listing failed. %1")).arg(failure));
    } else {
        showStatus((search ? tr("The search stopped early; the list may be incomplete. %1")
                           : tr("The listing stopped early; the list may be incomplete. %1"))
                       .arg(failure));
    }
}

void SearchController::endSearch()
{
    m_searchReply.reset();
    m_run.entries.clear();
    m_run.playlist.reset();
    if (const QString text = leftOutText(m_run.leftOut, m_run.unavailable); !text.isEmpty())
        showStatus(text);
    m_main.SetSearchCount(m_results.rowCount());
    m_main.SetSearchProgress(0);
    ui.lvSearchResults->setUpdatesEnabled(true);
    setSearching(false);
}

// Stopping keeps what is listed, as the end of a search does; a resolve
// under way is dropped, and the list stays as it was.
void SearchController::stopSearch()
{
    if (m_importReply) {
        m_importReply.reset();
        setSearching(false);
        m_main.SetSearchCount(m_results.rowCount());
        return;
    }
    if (m_searchReply)
        endSearch();
}

void SearchController::AddTrackRow(const TJSON &Track)
{
    const QString transcoding = ExtractMP3URL(Track.Items()[u"media"].Items()[u"transcodings"].ListItems());
    if (!transcoding.isEmpty())
        AppendTrackRow(Track, transcoding);
    else
        ++m_run.leftOut[std::size_t(TrackOfferOf(Track))];
}

void SearchController::AppendTrackRow(const TJSON &Track, const QString &TranscodingAddress)
{
    TrackResultRow row = MakeTrackResultRow(Track, TranscodingAddress, UserDateTimeSeparators(QLocale()));
    if (m_sorted)
        m_results.insertInOrder(std::move(row), [this](const TrackResultRow &a, const TrackResultRow &b) {
            return lvSearchResultsCompare(a, b);
        });
    else
        m_results.append(std::move(row));
}

void SearchController::ParseURL(const QString &Url)
{
    const PastedWebAddress pasted = ClassifyWebAddress(m_service.addresses(), Url);
    m_main.SetSearchCount(0);
    ui.imgSearchSelection->clear();
    m_artworkReply.reset();
    if (pasted.kind == PastedWebAddress::Kind::ShareLink) {
        followShareLink(pasted.resolve);
        return;
    }
    if (pasted.kind == PastedWebAddress::Kind::ProfileList) {
        finishImport(tr("You can only import playlists, profiles and tracks, please try another one."));
        return;
    }
    setSearching(true);
    m_importReply = std::make_unique<ServiceCall>(
        m_service.httpSearch(),
        [this, address = pasted.resolve](const QString &clientId) {
            return ResolveRequestAddress(m_service.addresses(), address, clientId);
        },
        m_service.callSupport());
    connect(m_importReply.get(), &ServiceCall::finished, this, &SearchController::importArrived);
}

// A share link is the web page's short form: its host answers with a
// redirect to the full address, which is then resolved as if pasted. Only
// that one redirect is followed, and only to the web host, so that a link
// never takes the client ID or the user anywhere else.
void SearchController::followShareLink(const QString &link)
{
    setSearching(true);
    ServiceCallSupport support = m_service.callSupport(false);
    support.bodyLimit = BodyLimit::WebApp;
    m_importReply = std::make_unique<ServiceCall>(
        m_service.imageHTTP(), [link](const QString &) { return link; }, std::move(support));
    connect(m_importReply.get(), &ServiceCall::finished, this, [this, link] {
        const std::unique_ptr<ServiceCall> call = std::move(m_importReply);
        const HttpReply &reply = call->reply();
        setSearching(false);
        const QString target = reply.redirectAddress();
        const ServiceAddresses &hosts = m_service.addresses();
        if (!target.isEmpty() && IsServiceWebAddress(hosts, target)
            && ClassifyWebAddress(hosts, target).kind != PastedWebAddress::Kind::ShareLink) {
            ParseURL(target);
        } else if (target.isEmpty() && reply.error() && (reply.status() < 300 || reply.status() > 399)) {
            finishImport(tr("Could not get Details from SoundCloud. %1").arg(ServiceFailureText(*reply.error())));
        } else if (target.isEmpty()) {
            finishImport(tr("The short link %1 leads nowhere. Please check if the URL is valid.").arg(link));
        } else {
            finishImport(tr("The short link %1 leads to %2, which is not a SoundCloud address. It was not followed.")
                             .arg(link, target));
        }
    });
}

void SearchController::importArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_importReply);
    const HttpReply *reply = &call->reply();
    setSearching(false);
    QString warning;
    try {
        if (reply->error())
            throw *reply->error();
        std::unique_ptr<TJSON> resource = parseObject(reply->text());
        const TJSONItems &members = resource->Items();
        const QString kind = QLocale().toLower(members[u"kind"].AsString());
        if (kind == u"playlist"_s) {
            listPlaylist(std::move(resource));
            return;
        }
        if (kind == u"user"_s) {
            listUserTracks(*resource);
            return;
        }
        if (kind != u"track"_s) {
            warning = tr("You can only import tracks, please try another one.");
        } else {
            const QString transcoding = ExtractMP3URL(members[u"media"].Items()[u"transcodings"].ListItems());
            if (transcoding.isEmpty()) {
                warning = tr("There is no MP3 available for this track, please try another one.");
            } else {
                // The row is made before the earlier results go, so that a
                // track that cannot be listed leaves them in place.
                TrackResultRow row = MakeTrackResultRow(*resource, transcoding, UserDateTimeSeparators(QLocale()));
                m_results.clear();
                m_results.append(std::move(row));
            }
        }
    } catch (const HttpError &error) {
        // Only "not found" is the address's fault; anything else is the
        // request's, and the user is told what it was.
        if (error.kind() == HttpError::Kind::Status && error.status() == 404)
            warning = tr("Could not get Details from SoundCloud. Please check if the URL is valid.");
        else
            warning = tr("Could not get Details from SoundCloud. %1").arg(ServiceFailureText(error));
    } catch (const std::exception &error) {
        warning = tr("Could not get Details from SoundCloud: its answer could not be read (%1).")
                      .arg(QString::fromUtf8(error.what()));
    }
    finishImport(warning);
}

void SearchController::finishImport(const QString &warning)
{
    if (!warning.isEmpty())
        Dialogs::message(&m_main, Dialogs::Icon::Warning, warning);

    m_main.SetSearchCount(m_results.rowCount());
    if (m_results.rowCount() > 0) {
        m_selecting = true;
        ui.lvSearchResults->selectionModel()->setCurrentIndex(m_results.index(0, 0),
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
    loadArtwork(rows.first().row());
}

void SearchController::loadArtwork(int row)
{
    m_artworkReply.reset();
    const TrackResultRow &track = m_results.row(row);
    if (isBlankText(track.artworkAddress)) {
        ui.imgSearchSelection->clear();
        return;
    }
    m_artworkReply = m_service.imageHTTP().get(track.artworkAddress, BodyLimit::Artwork);
    connect(m_artworkReply.get(), &HttpReply::finished, this, &SearchController::artworkArrived);
}

void SearchController::artworkArrived()
{
    const std::unique_ptr<HttpReply> reply = std::move(m_artworkReply);
    // Requests for rows no longer selected were dropped, so the reply is the
    // selected row's even if the list was sorted meanwhile.
    if (reply->error()) {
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
    m_results.sortBy([this](const TrackResultRow &a, const TrackResultRow &b) { return lvSearchResultsCompare(a, b); });
    m_selecting = false;
}

int SearchController::lvSearchResultsCompare(const TrackResultRow &Item1, const TrackResultRow &Item2) const
{
    return TrackResultsModel::compare(Item1, Item2, static_cast<TrackResultsModel::Column>(FSortedColumn), FDescending);
}

void SearchController::runDownload()
{
    m_main.commands()[u"Download"_s]->trigger();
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
