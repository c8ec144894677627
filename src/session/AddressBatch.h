#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

#include "catalogue/Track.h"
#include "catalogue/TrackListing.h"
#include "session/Session.h"

// Addresses handed to the program all at once (on its command line, by a
// second start, dropped on the window), opened one after another as if each
// were pasted: the next is opened once the one before has ended. In Download
// mode, what each lists is enqueued as it ends, as Add to Downloads does
// (archived tracks left out). The session owns one; addresses handed while it
// runs wait behind the others. The user's own search, paste or stop drops
// what is left (Session::search, open, stopListing).
class AddressBatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressBatch)

public:
    enum class Mode { List, Download };

    // How one address ended.
    struct Outcome
    {
        enum class Ending {
            // Listed whole; what the service gave but no row got is in leftOut.
            Listed,
            // The listing broke off after some tracks: failure says why.
            ListedInPart,
            // Nothing was listed: failure says why.
            Failed,
            // The address names something that has no tracks to list.
            NoTracks,
            // The session would not open it: refusal says why.
            Refused,
            // It names a track without audio that can be saved.
            NotSavable,
        };
        QString address;
        Mode mode = Mode::List;
        Ending ending = Ending::Listed;
        // What it listed, in the listing's order.
        QList<Track> tracks;
        LeftOut leftOut;
        std::optional<ListingFailure> failure;
        std::optional<AddressRefusal> refusal;
        // NotSavable: the track.
        std::optional<Track> unsavable;
        // Download: what enqueue made of the tracks.
        Session::Enqueued enqueued;
    };

    // open opens one address as a paste does, without dropping the batch.
    AddressBatch(Session &session, std::function<void(const QString &)> open, QObject *parent = nullptr);
    ~AddressBatch() override;

    // Appends them; the first opens at the next turn of the event loop when
    // none is under way.
    void add(const QStringList &addresses, Mode mode);
    // Forgets the addresses not yet ended; the listing under way is the
    // caller's to stop or replace.
    void drop();
    bool isRunning() const { return m_current.has_value() || !m_waiting.empty(); }

signals:
    // The address is about to be opened.
    void opening(const QString &address, AddressBatch::Mode mode);
    void addressEnded(const AddressBatch::Outcome &outcome);
    // Every address handed so far has ended.
    void ended();

private:
    void scheduleNext();
    void openNext();
    void end(Outcome::Ending ending);

    Session &m_session;
    std::function<void(const QString &)> m_open;
    std::deque<std::pair<QString, Mode>> m_waiting;
    std::optional<Outcome> m_current;
    bool m_nextScheduled = false;
};
