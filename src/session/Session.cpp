#include "session/Session.h"

#include "catalogue/Track.h"
#include "catalogue/TrackListing.h"
#include "catalogue/TrackTags.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "service/BodyLimit.h"
#include "service/HttpReply.h"
#include "service/ServiceCall.h"
#include "service/ServiceContext.h"
#include "service/ServiceRequests.h"
#include "session/AddressBatch.h"
#include "settings/Preferences.h"
#include "settings/ProxyPasswordKeeper.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "store/DownloadKeeper.h"

#include <QSettings>

#include <vector>

Session::Session(ServiceAddresses addresses, QObject *parent)
    : QObject(parent)
    , m_preferences(std::make_unique<Preferences>())
    , m_proxyPasswordKeeper(std::make_unique<ProxyPasswordKeeper>(*m_preferences))
    , m_service(std::make_unique<ServiceContext>(std::move(addresses), *m_preferences))
    , m_downloads(std::make_unique<DownloadListModel>())
    , m_listing(std::make_unique<TrackListing>(*m_service))
    , m_batch(std::make_unique<AddressBatch>(*this, [this](const QString &address) { openAddress(address); }))
{
    DownloadQueue::Host host;
    host.preferences = m_preferences.get();
    host.serviceCalls = m_service->callSupport();
    host.artwork = &m_service->imageHTTP();
    m_queue = std::make_unique<DownloadQueue>(*m_downloads, m_service->httpSearch(), m_service->httpDownload(),
                                              std::move(host));

    // Every change of the list may make a row wait: a new row, one that
    // Start or Restart sets waiting, a folder chosen for the paused ones.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_downloads.get(), signal, this, &Session::armQueue);
    connect(m_downloads.get(), &QAbstractItemModel::modelReset, this, &Session::armQueue);
    connect(m_downloads.get(), &QAbstractItemModel::dataChanged, this, &Session::armQueue);

    // A client ID read from the web app replaces the refused one in the
    // store at once: a crash must not bring the refused one back.
    connect(m_service.get(), &ServiceContext::clientIdRecovered, this, [](const QString &clientId) {
        Settings recovered;
        recovered.ClientID = clientId;
        SettingsStore(*openUserStore()).saveText(recovered, &Settings::ClientID);
    });
    // Each run takes the results limit in force when it begins.
    connect(m_listing.get(), &TrackListing::listingStarted, this,
            [this] { m_listing->setLimit(m_preferences->resultsLimit()); });
}

Session::~Session()
{
    // The keeper follows the list, the queue writes into it, and both use
    // the service's channels; the batch follows the listing.
    m_batch.reset();
    m_keeper.reset();
    m_shareLinkCall.reset();
    m_listing.reset();
    m_queue.reset();
}

void Session::loadSettings(Settings &loaded)
{
    const auto take = [this, &loaded] {
        m_preferences->setStored(loaded);
        // Without a user no password is sent, and a desktop whose keyring is
        // locked or was never made is not asked to open it at every start.
        if (!m_preferences->proxyUser().isEmpty())
            m_proxyPasswordKeeper->load();
    };
    try {
        SettingsStore(*openUserStore()).load(loaded);
    } catch (const ERegistryException &) {
        // A failed load still completes the values, which are taken before
        // the failure is told.
        take();
        throw;
    }
    take();
}

bool Session::saveSettings(const Settings &place)
{
    Settings current = m_preferences->stored();
    current.PosLeft = place.PosLeft;
    current.PosTop = place.PosTop;
    current.Width = place.Width;
    current.Height = place.Height;
    current.DownloadsPanel = place.DownloadsPanel;
    current.Window = place.Window;
    return SettingsStore(*openUserStore()).save(current);
}

QString Session::settingsLocation() const
{
    return openUserStore()->fileName();
}

DownloadStore::Outcome Session::keepDownloads(const QString &path)
{
    m_store = std::make_unique<DownloadStore>(path);
    const DownloadStore::Outcome outcome = m_store->open();
    followStore();
    return outcome;
}

void Session::keepDownloadsInBackground(const QString &path)
{
    m_store = std::make_unique<DownloadStore>(path);
    connect(m_store.get(), &DownloadStore::opened, this, &Session::followStore);
    m_store->openInBackground();
}

void Session::followStore()
{
    m_keeper = std::make_unique<DownloadKeeper>(*m_downloads, *m_store);
    // Rows that start while the store cannot keep them would be fetched
    // again after a restart: the waiting ones wait for the store, and go on
    // when it works again.
    connect(m_store.get(), &DownloadStore::writesFailing, this, [this](const QString &reason) {
        m_heldFor = reason;
        m_heldRows << m_queue->holdWaitingRows(reason);
    });
    connect(m_store.get(), &DownloadStore::writesWorkAgain, this,
            [this] { m_queue->releaseHeldRows(std::exchange(m_heldRows, {}), m_heldFor); });
    // The queue takes the waiting rows up by itself, in the list's order.
    m_keeper->restore();
    emit downloadsKept();
    if (m_keeper->isRestoring())
        connect(m_keeper.get(), &DownloadKeeper::restored, this, &Session::downloadsReady, Qt::SingleShotConnection);
    else
        emit downloadsReady();
}

bool Session::areDownloadsReady() const
{
    return !m_store || (m_keeper && !m_keeper->isRestoring());
}

void Session::whenDownloadsReady(QObject *context, std::function<void()> work)
{
    if (areDownloadsReady())
        work();
    else
        connect(this, &Session::downloadsReady, context, std::move(work), Qt::SingleShotConnection);
}

Session::Enqueued Session::enqueue(const QList<Track> &tracks, EnqueueMode mode)
{
    Enqueued enqueued;
    const QString folder = m_preferences->downloadFolder();
    // A folder that is missing or cannot be written holds the new rows back
    // until the user has chosen one that works and starts them.
    enqueued.folderProblem = DownloadQueue::folderProblem(folder);
    // One listing of the folder for the whole command.
    FileNamePicker names(*m_downloads, folder);
    std::vector<DownloadRow> rows;
    for (const Track &track : tracks) {
        const std::optional<ChosenStream> stream = track.stream.chosen(m_preferences->audioFormat());
        if (!stream || names.isQueued(track.id))
            continue;
        if (mode == EnqueueMode::New && m_store && m_store->contains(track.id)) {
            ++enqueued.archived;
            continue;
        }
        DownloadRow row;
        row.tags = MakeTrackTags(track);
        row.streamKind = stream->kind;
        row.fileFormat = stream->fileFormat;
        row.fileName =
            names.pick(m_preferences->fileNameTemplate(), FileNameFieldsOf(row.tags, track.id), row.fileFormat);
        row.state = enqueued.folderProblem.isEmpty() ? DownloadState::Waiting : DownloadState::Paused;
        row.trackId = track.id;
        row.transcodingAddress = stream->transcodingAddress;
        row.durationMs = track.durationMs;
        row.failure = enqueued.folderProblem;
        rows.push_back(std::move(row));
    }
    // Added in one insertion: the list tells the window and the store once,
    // not once per row (a row at a time, 500 results cost 500 counts of a
    // long list and 500 transactions).
    const int first = m_downloads->rowCount();
    m_downloads->appendAll(std::move(rows));
    for (int i = first; i < m_downloads->rowCount(); ++i)
        enqueued.rows << m_downloads->rowId(i);
    return enqueued;
}

void Session::search(const QString &query)
{
    m_opened.clear();
    m_batch->drop();
    m_shareLinkCall.reset();
    m_listing->search(query);
}

void Session::open(const QString &address)
{
    m_batch->drop();
    openAddress(address);
}

void Session::openAddress(const QString &address)
{
    m_shareLinkCall.reset();
    m_opened = address;
    const PastedWebAddress pasted = ClassifyWebAddress(m_service->addresses(), address);
    switch (pasted.kind) {
    case PastedWebAddress::Kind::ShareLink:
        m_listing->abandon();
        followShareLink(pasted.resolve);
        return;
    case PastedWebAddress::Kind::ProfileList:
        m_listing->abandon();
        emit addressRefused({.kind = AddressRefusal::Kind::ProfileList, .link = address});
        return;
    case PastedWebAddress::Kind::ProfileLikes: m_listing->resolveLikes(pasted.resolve); return;
    // A playlist or a profile goes on as a listing; a track is resolved.
    case PastedWebAddress::Kind::Resource: m_listing->resolve(pasted.resolve); return;
    }
}

// A share link is the web page's short form: its host answers with a
// redirect to the full address, which is then opened as if pasted. Only
// that one redirect is followed, and only to the web host, so that a link
// never takes the client ID or the user anywhere else.
void Session::followShareLink(const QString &link)
{
    ServiceCallSupport support = m_service->callSupport(false);
    support.bodyLimit = BodyLimit::WebApp;
    m_shareLinkCall = std::make_unique<ServiceCall>(
        m_service->imageHTTP(), [link](const QString &) { return link; }, std::move(support));
    connect(m_shareLinkCall.get(), &ServiceCall::finished, this, [this, link] {
        const std::unique_ptr<ServiceCall> call = std::move(m_shareLinkCall);
        const HttpReply &reply = call->reply();
        const QString target = reply.redirectAddress();
        const ServiceAddresses &hosts = m_service->addresses();
        if (!target.isEmpty() && IsServiceWebAddress(hosts, target)
            && ClassifyWebAddress(hosts, target).kind != PastedWebAddress::Kind::ShareLink) {
            openAddress(target);
        } else if (target.isEmpty() && reply.error() && (reply.status() < 300 || reply.status() > 399)) {
            emit addressRefused({.kind = AddressRefusal::Kind::ShareLinkFailed, .link = link, .error = reply.error()});
        } else if (target.isEmpty()) {
            emit addressRefused({.kind = AddressRefusal::Kind::ShareLinkLeadsNowhere, .link = link});
        } else {
            emit addressRefused(
                {.kind = AddressRefusal::Kind::ShareLinkLeadsElsewhere, .link = link, .target = target});
        }
    });
}

bool Session::isListing() const
{
    return m_listing->isRunning() || m_shareLinkCall;
}

void Session::stopListing()
{
    m_batch->drop();
    m_shareLinkCall.reset();
    m_listing->stop();
}

void Session::abandonListing()
{
    m_batch->drop();
    m_shareLinkCall.reset();
    m_listing->abandon();
}

void Session::pause(const QList<quint64> &rows)
{
    for (const quint64 row : rows)
        m_queue->pause(row);
}

void Session::start(const QList<quint64> &rows)
{
    for (const quint64 row : rows)
        m_queue->start(row);
}

void Session::cancel(const QList<quint64> &rows)
{
    for (const quint64 row : rows)
        m_queue->cancel(row);
}

void Session::restart(const QList<quint64> &rows)
{
    for (const quint64 row : rows)
        m_queue->restart(row);
}

void Session::remove(const QList<quint64> &rows)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        m_queue->remove(rows[i]);
}

void Session::clear()
{
    m_queue->clear();
}

void Session::cancelAll()
{
    m_queue->cancelAll();
}

void Session::startAll()
{
    m_queue->startAll();
}

void Session::retryFailed()
{
    m_queue->retryFailed();
}

DownloadQueue::RenameResult Session::rename(quint64 row, const QString &answer, QString *failure)
{
    const DownloadRow *named = m_downloads->find(row);
    // The queue went on while the prompt was open: the row may have gone.
    if (!named)
        return DownloadQueue::RenameResult::NameTaken;
    // A name in a sub-folder of the template's stays there: the answer names
    // the file only.
    const QString fileName =
        SubFolderOf(named->fileName) + FileNameFromAnswer(answer, named->trackId, named->fileFormat);
    return m_queue->rename(row, fileName, failure);
}

void Session::armQueue()
{
    m_queue->arm();
}

void Session::shutDown()
{
    abandonListing();
    m_queue->shutDown(/*keepWorkFiles=*/m_store && m_store->isKept());
    if (m_keeper)
        m_keeper->flush();
}
