/*
 * Feeds waiting addresses one at a time through the session's single listing. openNext moves the
 * front of m_waiting into m_current and calls m_open; signals from the listing or the session then
 * fill that outcome until one of them calls end, which reports it and schedules the next. While
 * m_current is empty, those signals belong to a listing the batch did not start, so the handlers
 * ignore them.
 */
#include "session/AddressBatch.h"

#include <QTimer>

AddressBatch::AddressBatch(Session &session, std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_open(std::move(open))
{
    TrackListing &listing = session.listing();
    connect(&listing, &TrackListing::tracksArrived, this, [this](const QList<Track> &tracks) {
        if (m_current)
            m_current->tracks << tracks;
    });
    connect(&listing, &TrackListing::finished, this, [this](const LeftOut &leftOut) {
        if (!m_current)
            return;
        m_current->leftOut = leftOut;
        end(Outcome::Ending::Listed);
    });
    connect(&listing, &TrackListing::failed, this, [this](const ListingFailure &failure, bool anythingListed) {
        if (!m_current)
            return;
        m_current->failure = failure;
        // This signal carries no left-out count, so it is read from the listing.
        m_current->leftOut = m_session.listing().leftOut();
        end(anythingListed ? Outcome::Ending::ListedInPart : Outcome::Ending::Failed);
    });
    connect(&listing, &TrackListing::trackResolved, this, [this](const Track &track) {
        if (!m_current)
            return;
        if (track.stream.isUsable()) {
            // A single track comes with this signal, so it is added here for end to enqueue.
            m_current->tracks << track;
            end(Outcome::Ending::Listed);
        } else {
            m_current->unsavable = track;
            end(Outcome::Ending::NotSavable);
        }
    });
    connect(&listing, &TrackListing::otherKindResolved, this, [this] {
        if (m_current)
            end(Outcome::Ending::NoTracks);
    });
    connect(&listing, &TrackListing::resolveFailed, this, [this](const ListingFailure &failure) {
        if (!m_current)
            return;
        m_current->failure = failure;
        end(Outcome::Ending::Failed);
    });
    connect(&session, &Session::addressRefused, this, [this](const AddressRefusal &refusal) {
        if (!m_current)
            return;
        m_current->refusal = refusal;
        end(Outcome::Ending::Refused);
    });
}

AddressBatch::~AddressBatch() = default;

void AddressBatch::add(const QStringList &addresses, Mode mode)
{
    for (const QString &address : addresses)
        m_waiting.emplace_back(address, mode);
    if (!m_current)
        scheduleNext();
}

void AddressBatch::drop()
{
    // A timer already set still fires, but openNext then finds nothing waiting and returns.
    m_waiting.clear();
    m_current.reset();
}

// Each address opens as an event of its own: the listing's handler that
// ended the one before has returned, and the window has shown its end.
void AddressBatch::scheduleNext()
{
    if (m_nextScheduled)
        return;
    // Several requests before the timer fires share one opening.
    m_nextScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_nextScheduled = false;
        openNext();
    });
}

void AddressBatch::openNext()
{
    if (m_current || m_waiting.empty())
        return;
    // What an address lists may be enqueued, and is marked by the archive.
    if (!m_session.areDownloadsReady()) {
        // The address stays in m_waiting meanwhile, so isRunning remains true.
        m_session.whenDownloadsReady(this, [this] { scheduleNext(); });
        return;
    }
    auto [address, mode] = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Set before m_open, which can refuse an address at once and so reach end before it returns.
    m_current = Outcome{.address = address, .mode = mode};
    emit opening(address, mode);
    // A slot may have dropped the batch with a search of its own.
    if (m_current)
        m_open(address);
}

void AddressBatch::end(Outcome::Ending ending)
{
    if (!m_current)
        return;
    Outcome outcome = std::move(*m_current);
    // Emptied before the signal below, so that a slot calling add finds no address under way.
    m_current.reset();
    outcome.ending = ending;
    // Tracks that arrived before a listing broke off are enqueued too.
    if (outcome.mode == Mode::Download && !outcome.tracks.isEmpty())
        outcome.enqueued = m_session.enqueue(outcome.tracks, Session::EnqueueMode::New);
    emit addressEnded(outcome);
    // A slot may have dropped the batch or handed it more.
    if (!m_waiting.empty())
        scheduleNext();
    else if (!m_current)
        emit ended();
}
