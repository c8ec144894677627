#include "app/SearchController.h"

#include <algorithm>
#include <array>
#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTreeView>

#include "app/CommandTable.h"
#include "app/Dialogs.h"
#include "app/ImageView.h"
#include "app/MainWindowUi.h"
#include "app/TfrmMain.h"
#include "json/JSONErrors.h"
#include "json/TJSON.h"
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

// Says which tracks of a search got no row, so that a short list is never a
// mystery.
QString leftOutText(const std::array<int, 5> &leftOut)
{
    const struct
    {
        TrackOffer offer;
        const char16_t *one;
        const char16_t *many;
    } reasons[] = {
        {TrackOffer::PreviewOnly, u"preview only", u"previews only"},
        {TrackOffer::Protected, u"protected", u"protected"},
        {TrackOffer::Blocked, u"blocked", u"blocked"},
        {TrackOffer::NoMp3, u"without MP3", u"without MP3"},
    };
    QStringList parts;
    int total = 0;
    for (const auto &reason : reasons) {
        const int count = leftOut[std::size_t(reason.offer)];
        if (count > 0)
            parts << u"%1 %2"_s.arg(count).arg(QString::fromUtf16(count == 1 ? reason.one : reason.many));
        total += count;
    }
    if (total == 0)
        return {};
    return u"%1 %2 left out: %3"_s.arg(total).arg(total == 1 ? u"track"_s : u"tracks"_s, parts.join(u", "_s));
}

std::unique_ptr<TJSON> parseObject(const QString &reply)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(reply);
    if (!root || !root->IsObject())
        throw EJSONParseError(u"The reply is not a JSON object."_s);
    return root;
}

} // namespace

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
    setSearching(false);
}

bool SearchController::isTrackWebAddress(const QString &text) const
{
    const ServiceAddresses &hosts = m_service.addresses();
    return text.startsWith(WebAddressPrefixHttps(hosts)) || text.startsWith(WebAddressPrefixHttp(hosts));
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
        Dialogs::message(&m_main, Dialogs::Icon::Information, u"Please enter an artist, band or tracks."_s);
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
        setSearchCaption(u"Convert URL"_s);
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
    setSearchCaption(u"Find Tracks"_s);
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
    m_suggestionReply =
        m_service.httpSearch().get(SuggestionRequestAddress(m_service.addresses(), Text, m_service.clientId()));
    connect(m_suggestionReply.get(), &HttpReply::finished, this, &SearchController::suggestionsArrived);
}

void SearchController::suggestionsArrived()
{
    const std::unique_ptr<HttpReply> reply = std::move(m_suggestionReply);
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
}

void SearchController::SearchTracks(const QString &Query)
{
    m_main.SetSearchCount(0);
    ui.imgSearchSelection->clear();
    m_artworkReply.reset();
    m_suggestionDelay.stop();
    m_suggestionReply.reset();
    setSearching(true);
    ui.lvSearchResults->setUpdatesEnabled(false);
    m_results.clear();

    int limit = 0;
    if (ui.N5001->isChecked())
        limit = 500;
    if (ui.N2001->isChecked())
        limit = 200;
    if (ui.N1001->isChecked())
        limit = 100;
    if (ui.N501->isChecked())
        limit = 50;

    m_run = SearchRun{Query, limit, 0, {}};
    // The count of an earlier search must not stand beside this one's list.
    if (ui.statusPanel3->text().contains(u" left out: "_s)) {
        ui.statusPanel3->clear();
        ui.statusPanel3->setToolTip({});
    }
    m_main.SetSearchMax(0);
    m_main.SetSearchProgress(0);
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

// Each page is an event of its own: the window answers and paints between
// pages, and the rows of a page are listed in one go.
void SearchController::searchPageArrived()
{
    const std::unique_ptr<ServiceCall> call = std::move(m_searchReply);
    const HttpReply *reply = &call->reply();
    const bool firstPage = m_run.offset == 0;
    bool ended = true;
    QString failure;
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
            try {
                if (QLocale().toLower(item.Items()[u"kind"].AsString()) == u"track"_s)
                    AddTrackRow(item);
            } catch (const std::exception &) {
                // An item the service sent in a form this program cannot
                // read is left out, like any item that is not a track; the
                // rest of the search goes on.
            }
            m_main.SetSearchProgress(m_main.SearchProgress() + 1);
            if (m_main.SearchProgress() >= m_main.SearchMax()
                || (m_results.rowCount() >= m_run.limit && !ui.Nolimit1->isChecked())) {
                ended = true;
                break;
            }
        }
    } catch (const HttpError &error) {
        failure = ServiceFailureText(error);
    } catch (const std::exception &error) {
        failure = u"The service's answer could not be read: %1"_s.arg(QString::fromUtf8(error.what()));
    }
    if (!failure.isEmpty()) {
        endSearch();
        // Without a word, a failed search would look like one that found
        // nothing; once rows are listed, they stay, and the status bar says
        // that more may have been missed.
        if (firstPage) {
            Dialogs::message(&m_main, Dialogs::Icon::Warning, u"The search failed. %1"_s.arg(failure));
        } else {
            const QString text = u"The search stopped early; the list may be incomplete. %1"_s.arg(failure);
            ui.statusPanel3->setText(text);
            ui.statusPanel3->setToolTip(text);
        }
        return;
    }
    if (ended) {
        endSearch();
        return;
    }
    m_run.offset += SearchPageSize;
    requestSearchPage();
}

void SearchController::endSearch()
{
    m_searchReply.reset();
    if (const QString text = leftOutText(m_run.leftOut); !text.isEmpty()) {
        ui.statusPanel3->setText(text);
        ui.statusPanel3->setToolTip(text);
    }
    m_main.SetSearchCount(m_results.rowCount());
    m_main.SetSearchProgress(0);
    ui.lvSearchResults->setUpdatesEnabled(true);
    setSearching(false);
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
    m_main.SetSearchCount(0);
    ui.imgSearchSelection->clear();
    m_artworkReply.reset();
    setSearching(true);
    m_importReply = std::make_unique<ServiceCall>(
        m_service.httpSearch(),
        [this, Url](const QString &clientId) { return ResolveRequestAddress(m_service.addresses(), Url, clientId); },
        m_service.callSupport());
    connect(m_importReply.get(), &ServiceCall::finished, this, &SearchController::importArrived);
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
        const std::unique_ptr<TJSON> track = parseObject(reply->text());
        const TJSONItems &members = track->Items();
        if (QLocale().toLower(members[u"kind"].AsString()) != u"track"_s) {
            warning = u"You can only import tracks, please try another one."_s;
        } else {
            const QString transcoding = ExtractMP3URL(members[u"media"].Items()[u"transcodings"].ListItems());
            if (transcoding.isEmpty()) {
                warning = u"There is no MP3 available for this track, please try another one."_s;
            } else {
                // The row is made before the earlier results go, so that a
                // track that cannot be listed leaves them in place.
                TrackResultRow row = MakeTrackResultRow(*track, transcoding, UserDateTimeSeparators(QLocale()));
                m_results.clear();
                m_results.append(std::move(row));
            }
        }
    } catch (const HttpError &error) {
        // Only "not found" is the address's fault; anything else is the
        // request's, and the user is told what it was.
        if (error.kind() == HttpError::Kind::Status && error.status() == 404)
            warning = u"Could not get Details from SoundCloud. Please check if the URL is valid."_s;
        else
            warning = u"Could not get Details from SoundCloud. %1"_s.arg(ServiceFailureText(error));
    } catch (const std::exception &error) {
        warning = u"Could not get Details from SoundCloud: its answer could not be read (%1)."_s.arg(
            QString::fromUtf8(error.what()));
    }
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
    m_artworkReply = m_service.imageHTTP().get(track.artworkAddress);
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
    if (!format)
        return;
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
