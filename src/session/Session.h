#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "downloads/DownloadQueue.h"
#include "service/HttpError.h"
#include "service/ServiceAddresses.h"
#include "store/DownloadStore.h"

class AddressBatch;
class DownloadKeeper;
class DownloadListModel;
class HttpError;
class Preferences;
class ProxyPasswordKeeper;
class ServiceCall;
class ServiceContext;
class TrackListing;
struct Settings;
struct Track;

// A pasted address that lists nothing, and why.
struct AddressRefusal
{
    enum class Kind {
        // A profile's sub-list that is neither its tracks nor its likes.
        ProfileList,
        // A short link whose host names no address to go on to.
        ShareLinkLeadsNowhere,
        // A short link that leads off the service's web host: not followed.
        ShareLinkLeadsElsewhere,
        // The short link could not be asked: error says how.
        ShareLinkFailed,
    };
    Kind kind = Kind::ProfileList;
    QString link;
    QString target;
    std::optional<HttpError> error;
};

// The program's use cases, below any window: what a person (or a script)
// does with Wavecrate. It owns the preferences and reads and writes them in
// the user's settings store, the service's channels, the download list with
// the store that keeps it, the queue that fetches it, and the listing of
// searches and pasted addresses. The window's controllers turn clicks into
// its verbs and show what comes back; a command line can do the same without
// a window.
class Session final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Session)

public:
    explicit Session(ServiceAddresses addresses = ServiceAddresses::builtIn(), QObject *parent = nullptr);
    ~Session() override;

    Preferences &preferences() const { return *m_preferences; }
    // Keeps the proxy's password of the preferences in the system's keyring.
    ProxyPasswordKeeper &proxyPasswordKeeper() const { return *m_proxyPasswordKeeper; }
    ServiceContext &service() const { return *m_service; }
    DownloadListModel &downloads() const { return *m_downloads; }
    DownloadQueue &queue() const { return *m_queue; }
    // The search or address being listed, one at a time; its signals carry
    // the tracks and the outcome.
    TrackListing &listing() const { return *m_listing; }
    // The store that keeps the list, and what writes the list into it;
    // null until keepDownloads.
    DownloadStore *store() const { return m_store.get(); }
    DownloadKeeper *keeper() const { return m_keeper.get(); }
    // Whether tracks may be added to the list now. Not while its store
    // opens, with the archive unread and no keeper to write new rows, nor
    // while its rows come back, one of which may be the track added: from
    // downloadsReady on, and always without a store.
    bool areDownloadsReady() const;
    // Runs work once tracks may be added: now, or at downloadsReady while
    // context lives.
    void whenDownloadsReady(QObject *context, std::function<void()> work);
    // Addresses handed to the program at once, opened one after another as
    // if each were pasted, and in its Download mode enqueued.
    AddressBatch &addressBatch() const { return *m_batch; }

    // The user's settings store: read into the preferences, and written from
    // them. loaded gets every value as read, the window's place among them.
    // A value of the wrong type fails the load with ERegistryException once
    // every value, from that one on its default, is in the preferences.
    // With a proxy user among them the keyring is asked for the password,
    // which follows (ProxyPasswordKeeper::loading, loaded).
    void loadSettings(Settings &loaded);
    // Writes the preferences, with the window's place that place holds;
    // false when the store could not be written.
    bool saveSettings(const Settings &place);
    QString settingsLocation() const;

    // From now on the download list is kept in the store at path: it is
    // opened (or made), and the list it holds comes back first. Once. The
    // second form opens it on a worker thread and brings the list back in
    // parts, so that a list of any size holds a window for moments only;
    // downloadsKept tells when it is open.
    DownloadStore::Outcome keepDownloads(const QString &path);
    void keepDownloadsInBackground(const QString &path);

    // Adding tracks to the download list, in the order given. A track that
    // is listed already is left out; one in the archive of finished tracks
    // too, unless it is asked for again.
    enum class EnqueueMode { New, Again };
    struct Enqueued
    {
        QList<quint64> rows;
        // Left out because they were downloaded before.
        int archived = 0;
        // Why the new rows wait paused; empty when they wait to be fetched.
        QString folderProblem;
    };
    Enqueued enqueue(const QList<Track> &tracks, EnqueueMode mode);

    // Lists what a free-text search finds, or what a pasted address names:
    // a track, a playlist's or an album's tracks, a profile's tracks or likes,
    // or where a short link leads. Each drops the run under way, and the
    // addresses of the batch not yet opened.
    void search(const QString &query);
    void open(const QString &address);
    // The address that the listing under way (or the last one) lists, as
    // opened: where a short link led, not the link. Empty for a search.
    QString openedAddress() const { return m_opened; }
    // A search or an address is being listed.
    bool isListing() const;
    // Ends a listing with what it has listed; drops an address not yet
    // resolved, and the batch.
    void stopListing();
    // Drops whatever is under way without a word.
    void abandonListing();

    // The commands on download rows, by row id.
    void pause(const QList<quint64> &rows);
    void start(const QList<quint64> &rows);
    void cancel(const QList<quint64> &rows);
    void restart(const QList<quint64> &rows);
    // From the last to the first, as a person deleting rows one by one would.
    void remove(const QList<quint64> &rows);
    void clear();
    void cancelAll();
    void startAll();
    void retryFailed();
    // The row's file takes the name that the answer to the Rename prompt
    // asks for, in the row's folder and with its kind of file.
    DownloadQueue::RenameResult rename(quint64 row, const QString &answer, QString *failure = nullptr);

    // The queue starts a pass at its next tick unless one runs.
    void armQueue();

    // The program ends: the transfer under way stops, and a kept list keeps
    // its work files for the rows to go on at the next start.
    void shutDown();

signals:
    // The list is kept in a store from now on; its rows may still be
    // coming back.
    void downloadsKept();
    // The kept list is whole: tracks may be added (areDownloadsReady).
    void downloadsReady();
    // A pasted address listed nothing.
    void addressRefused(const AddressRefusal &refusal);

private:
    void openAddress(const QString &address);
    void followShareLink(const QString &link);
    void followStore();

    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ProxyPasswordKeeper> m_proxyPasswordKeeper;
    std::unique_ptr<ServiceContext> m_service;
    std::unique_ptr<DownloadListModel> m_downloads;
    std::unique_ptr<DownloadQueue> m_queue;
    std::unique_ptr<TrackListing> m_listing;
    std::unique_ptr<ServiceCall> m_shareLinkCall;
    std::unique_ptr<DownloadStore> m_store;
    std::unique_ptr<DownloadKeeper> m_keeper;
    // The rows paused while the store could not be written, and why.
    QList<quint64> m_heldRows;
    QString m_heldFor;
    std::unique_ptr<AddressBatch> m_batch;
    QString m_opened;
};
