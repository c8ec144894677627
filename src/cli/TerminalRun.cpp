/*
 * Carries one run from the settings to its exit status as a chain of handlers on the session's
 * signals. start leads, at once or after the keyring's answer, to startRun, which prepares the
 * folder, queue and store and then opens either the addresses or the followed checks. Listings put
 * row ids into m_rows, which the queue's filter reads, and a row whose end is reported also enters
 * m_told. checkDone runs after listings and row changes, and calls finish once m_listed is set and
 * no row of the run is still open. Output lets lasting lines and the redrawn bar share the
 * terminal.
 */
#include "cli/TerminalRun.h"

#include "cli/CommandLine.h"
#include "catalogue/TrackListing.h"
#include "desktop/QueueActivity.h"
#include "desktop/SleepInhibitor.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadQueue.h"
#include "follow/Following.h"
#include "format/ByteStringFormat.h"
#include "service/HttpError.h"
#include "service/ServiceFailure.h"
#include "session/Session.h"
#include "settings/Preferences.h"
#include "settings/ProxyPasswordKeeper.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "store/DownloadStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The bar is redrawn at most this often; a line is written at once.
constexpr qint64 BarInterval = 250;
constexpr int BarCells = 20;

bool isTerminal(FILE *stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

// The terminal's width, for a bar that must fit on one line to be redrawn
// in place.
int terminalColumns()
{
#if defined(Q_OS_UNIX)
    winsize size = {};
    // A width of 0 counts as unknown and falls through to the 80 below, as does standard output
    // that is no terminal.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#elif defined(Q_OS_WIN)
    CONSOLE_SCREEN_BUFFER_INFO info;
    // Both edges belong to the window, hence the added one: Left 0 and Right 119 make 120 columns.
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
#endif
    return 80;
}

// The states the run no longer waits for. Paused is among them because checkDone holds the run
// open while any row is unsettled, and a held back row would keep it from ending.
bool isSettled(DownloadState state)
{
    return state == DownloadState::Finished || state == DownloadState::Error || state == DownloadState::Canceled
        || state == DownloadState::Paused;
}

} // namespace

// Lines on standard output (errors of the run itself on standard error), and
// on a terminal one line below them that is the bar: taken away before each
// line, and drawn again, with what is new, at the next word of progress.
class TerminalRun::Output
{
public:
    Output()
        : m_terminal(isTerminal(stdout))
    {
        m_drawn.start();
    }

    void line(const QString &text) { write(stdout, text); }
    void error(const QString &text) { write(stderr, text); }

    // Redraws are held to one per BarInterval unless now is set. The interval counts only while a
    // bar is on the screen: 100 ms after the last drawing a visible bar is left alone, but one
    // that a line has just erased comes back at once.
    void bar(const QString &text, bool now)
    {
        if (!m_terminal || (!now && m_shown > 0 && m_drawn.elapsed() < BarInterval))
            return;
        // One column stays free, so that the cursor does not wrap to the next line, where a
        // carriage return could no longer reach the bar's start. With 80 columns the text is cut
        // to 79.
        m_bar = text.left(std::max(terminalColumns() - 1, 1));
        draw();
    }

    void endBar()
    {
        erase();
        m_bar.clear();
    }

private:
    void write(FILE *stream, const QString &text)
    {
        // The bar goes first for standard error too, as both streams usually end up on the same
        // screen.
        erase();
        std::fputs(qPrintable(text + u'\n'), stream);
        std::fflush(stream);
    }

    void erase()
    {
        if (m_shown == 0)
            return;
        // Blanks cover the old text, and the second carriage return puts the cursor back at the
        // start for the line that follows.
        std::fputs(qPrintable(u'\r' + QString(m_shown, u' ') + u'\r'), stdout);
        std::fflush(stdout);
        m_shown = 0;
    }

    void draw()
    {
        if (!m_terminal || m_bar.isEmpty())
            return;
        const qsizetype previous = m_shown;
        // A shorter text is padded to the width drawn before, or the old bar's tail would stay
        // behind it: 30 characters after 40 are written as 40, and m_shown stays 40 so that erase
        // clears them all.
        std::fputs(qPrintable(u'\r' + m_bar.leftJustified(previous, u' ')), stdout);
        std::fflush(stdout);
        m_shown = std::max(previous, m_bar.size());
        m_drawn.start();
    }

    bool m_terminal;
    QString m_bar;
    // Columns the bar takes up on the screen now; 0 means that there is none to erase.
    qsizetype m_shown = 0;
    QElapsedTimer m_drawn;
};

// Nothing is opened until start. The session is held by reference and has to outlive the run.
TerminalRun::TerminalRun(Session &session, Options options, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_options(std::move(options))
    , m_output(std::make_unique<Output>())
{
}

// Defined here, where Output is a complete type, as the unique_ptr needs for deleting it.
TerminalRun::~TerminalRun() = default;

void TerminalRun::start()
{
    Settings settings;
    try {
        m_session.loadSettings(settings);
    } catch (const ERegistryException &error) {
        // Every value still has one that works, as in the window.
        m_output->error(tr("The settings could not all be read: %1").arg(QString::fromUtf8(error.what())));
    }
    // The proxy's password comes from the keyring after the settings; the
    // first request waits for it.
    if (ProxyPasswordKeeper &keeper = m_session.proxyPasswordKeeper(); keeper.loading()) {
        // The run goes on from the keeper's signal. An interrupt may come in between, which is why
        // startRun looks at m_ended first.
        connect(&keeper, &ProxyPasswordKeeper::loaded, this, &TerminalRun::startRun, Qt::SingleShotConnection);
        return;
    }
    startRun();
}

void TerminalRun::startRun()
{
    // Ctrl+C while the keyring was asked.
    if (m_ended)
        return;
    Preferences &preferences = m_session.preferences();
    const bool following = !m_options.follow.isEmpty() || m_options.checkFollowed;
    // The whole of each address is fetched, whatever the window lists; a
    // check of what is followed lists as the window's checks do.
    if (!following)
        preferences.setResultsLimit(0);
    if (!m_options.folder.isEmpty()) {
        const QString folder = QDir(m_options.folder).absolutePath();
        // The result of mkpath is not looked at here; the check of the final folder below decides
        // whether the run goes on.
        QDir().mkpath(folder);
        preferences.setDownloadFolder(WithTrailingDelimiter(QDir::toNativeSeparators(folder)));
    }
    // Checked before the store is opened and any address is listed, so a bad folder ends the run
    // with nothing begun.
    if (const QString problem = DownloadQueue::folderProblem(preferences.downloadFolder()); !problem.isEmpty()) {
        m_output->error(problem);
        finish(ExitStatus::Failed);
        return;
    }

    // Before the list comes back: none of its rows is the run's.
    m_session.queue().limitTo([this](quint64 row) { return m_rows.contains(row); });
    // A store that does not open is reported, and the run goes on.
    if (m_session.keepDownloads(m_options.storePath) != DownloadStore::Outcome::Opened)
        m_output->error(m_session.store()->notice());

    DownloadListModel &downloads = m_session.downloads();
    connect(&downloads, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                rowsChanged(topLeft.row(), bottomRight.row());
            });
    m_activity = new QueueActivity(downloads, m_session.queue(), this);
    m_inhibitor = new SleepInhibitor(this);
    connect(m_activity, &QueueActivity::started, m_inhibitor, [this] { m_inhibitor->setActive(true); });
    connect(m_activity, &QueueActivity::ended, m_inhibitor, [this] { m_inhibitor->setActive(false); });
    // The speed is only kept here; showProgress puts it beside the active row.
    connect(&m_session.queue(), &DownloadQueue::speedChanged, this, [this](qint64 bytesPerSecond) {
        m_speed = bytesPerSecond;
        showProgress();
    });

    if (following) {
        startFollowing();
        return;
    }
    AddressBatch &batch = m_session.addressBatch();
    // The counts start again with each address, or the bar would show the last one's numbers until
    // the new listing reports its own.
    connect(&batch, &AddressBatch::opening, this, [this](const QString &address) {
        m_listing = address;
        m_listingDone = 0;
        m_listingMaximum = 0;
        m_output->line(tr("Listing %1").arg(address));
        showProgress(true);
    });
    connect(&m_session.listing(), &TrackListing::progress, this, [this](int done, int maximum) {
        m_listingDone = done;
        m_listingMaximum = maximum;
        showProgress();
    });
    connect(&batch, &AddressBatch::addressEnded, this, &TerminalRun::addressEnded);
    // Only from here may checkDone end the run: before, all rows so far could be settled while
    // another address is still to be listed.
    connect(&batch, &AddressBatch::ended, this, [this] {
        m_listed = true;
        m_listing.clear();
        checkDone();
    });
    // Comes after the connections, so that nothing the batch signals from within add is missed.
    batch.add(m_options.addresses, AddressBatch::Mode::Download);
}

void TerminalRun::startFollowing()
{
    m_following = new Following(m_session, this);
    m_following->load();
    connect(m_following, &Following::checkStarted, this, [this](const QString &address) {
        // An address that is not in the list has no title to show, so it appears as it is.
        const FollowedAddress *followed = m_following->list().find(address);
        m_listing = followed ? FollowedTitle(*followed) : address;
        m_output->line(tr("Checking %1").arg(m_listing));
        showProgress(true);
    });
    connect(m_following, &Following::checked, this, &TerminalRun::followedChecked);
    connect(m_following, &Following::followRefused, this, [this](const QString &address, const QString &reason) {
        ++m_addressesFailed;
        m_output->line(tr("Failed %1: %2").arg(address, reason));
    });
    connect(m_following, &Following::checksEnded, this, [this] {
        m_listed = true;
        m_listing.clear();
        checkDone();
    });
    // A refusal is told through followRefused.
    for (const QString &address : std::as_const(m_options.follow))
        m_following->follow(address);
    if (m_options.checkFollowed)
        m_following->checkAll();
    // With nothing under way, for example when every address was refused or none is followed, no
    // end of checks is left to wait for. If checksEnded already came during the calls above,
    // m_listed is set and checkDone has run.
    if (!m_following->isChecking() && !m_listed) {
        m_listed = true;
        checkDone();
    }
}

void TerminalRun::followedChecked(const FollowedAddress &followed, const QList<quint64> &rows)
{
    m_listing.clear();
    if (followed.problem.isEmpty())
        m_output->line(tr("%1: %n new track(s)", nullptr, static_cast<int>(rows.size())).arg(FollowedTitle(followed)));
    else {
        ++m_addressesFailed;
        m_output->line(tr("Failed %1: %2").arg(FollowedTitle(followed), followed.problem));
    }
    // The ids go in before the queue is armed: its filter looks them up in m_rows and would turn
    // the new rows away.
    for (const quint64 row : rows)
        m_rows.insert(row);
    m_session.armQueue();
    showProgress(true);
    checkDone();
}

void TerminalRun::interrupt()
{
    // A second Ctrl+C, or one after the run's end, does nothing.
    if (m_ended)
        return;
    m_output->endBar();
    m_output->line(tr("Stopped. The work files are kept: the next run goes on from them."));
    finish(ExitStatus::Interrupted);
}

// The reason for an address that gave nothing or only a part, looked for from the most specific: a
// refusal, then an address without tracks, then the request's failure. It is empty when the
// outcome carries none of them.
QString TerminalRun::listingFailureText(const AddressBatch::Outcome &outcome) const
{
    if (outcome.refusal) {
        const AddressRefusal &refusal = *outcome.refusal;
        switch (refusal.kind) {
        case AddressRefusal::Kind::ProfileList:
            return tr("only a track, a playlist, a profile or a profile's likes can be fetched.");
        case AddressRefusal::Kind::ShareLinkLeadsNowhere: return tr("the short link leads nowhere.");
        case AddressRefusal::Kind::ShareLinkLeadsElsewhere:
            return tr("the short link leads to %1, which is no SoundCloud address; it was not followed.")
                .arg(refusal.target);
        case AddressRefusal::Kind::ShareLinkFailed:
            return refusal.error ? ServiceFailureText(*refusal.error) : tr("the short link could not be followed.");
        }
    }
    if (outcome.ending == AddressBatch::Outcome::Ending::NoTracks)
        return tr("it names no track, playlist or profile.");
    if (!outcome.failure)
        return {};
    // A failure without a request means that an answer came but could not be read.
    const ListingFailure &failure = *outcome.failure;
    if (!failure.request)
        return tr("the service's answer could not be read: %1").arg(failure.unreadable);
    // A 404 most likely means a mistyped or removed address, so it gets a text of its own rather
    // than the general one for service failures.
    if (failure.request->kind() == HttpError::Kind::Status && failure.request->status() == 404)
        return tr("not found. Please check the address.");
    return ServiceFailureText(*failure.request);
}

namespace {

// What a listing left out; the liked playlists, which are no tracks, last.
QString leftOutText(const LeftOut &leftOut)
{
    QStringList parts = LeftOutReasons(leftOut);
    if (leftOut.playlists > 0)
        parts << QCoreApplication::translate("TerminalRun", "%n liked playlist(s) not opened", nullptr,
                                             leftOut.playlists);
    return parts.join(u", "_s);
}

} // namespace

void TerminalRun::addressEnded(const AddressBatch::Outcome &outcome)
{
    using Ending = AddressBatch::Outcome::Ending;
    // Two counts are kept apart: m_failed for tracks, m_addressesFailed for addresses not listed
    // in full. Either makes the exit status Failed.
    switch (outcome.ending) {
    case Ending::Listed:
    case Ending::ListedInPart: {
        QString listed = tr("%n track(s) listed", nullptr, static_cast<int>(outcome.tracks.size()));
        if (const QString leftOut = leftOutText(outcome.leftOut); !leftOut.isEmpty())
            listed += u"; "_s + tr("left out: %1").arg(leftOut);
        m_output->line(tr("%1: %2").arg(outcome.address, listed));
        takeTracks(outcome);
        // The tracks that were listed are still fetched, but the run ends as failed even if all of
        // them are saved.
        if (outcome.ending == Ending::ListedInPart) {
            ++m_addressesFailed;
            m_output->line(
                tr("Failed %1: the listing stopped early, %2").arg(outcome.address, listingFailureText(outcome)));
        }
        break;
    }
    case Ending::NotSavable:
        ++m_failed;
        m_output->line(tr("Failed %1: it offers no audio that can be saved.")
                           .arg(outcome.unsavable ? outcome.unsavable->title : outcome.address));
        break;
    case Ending::Failed:
    case Ending::NoTracks:
    case Ending::Refused:
        ++m_addressesFailed;
        m_output->line(tr("Failed %1: %2").arg(outcome.address, listingFailureText(outcome)));
        break;
    }
    showProgress(true);
    checkDone();
}

// Sorts an address's tracks into rows to fetch, tracks downloaded before and tracks that failed.
// It relies on the batch having put the new ones into the list already, so a track without a row
// is either in the store's archive or told as failed.
void TerminalRun::takeTracks(const AddressBatch::Outcome &outcome)
{
    const DownloadListModel &downloads = m_session.downloads();
    // Built once per address, so that each track is looked up without going through the whole list
    // again.
    QHash<QString, quint64> rowOfTrack;
    for (int i = 0; i < downloads.rowCount(); ++i)
        rowOfTrack.insert(downloads.row(i).trackId, downloads.rowId(i));
    const DownloadStore *store = m_session.store();
    for (const Track &track : outcome.tracks) {
        // A track that several addresses list is counted and told once: lists of 3 and 2 tracks
        // with one in common make 4.
        if (m_tracks.contains(track.id))
            continue;
        m_tracks.insert(track.id);
        const auto listed = rowOfTrack.constFind(track.id);
        if (listed == rowOfTrack.constEnd()) {
            if (store && store->contains(track.id)) {
                ++m_before;
                m_output->line(tr("Skipped %1: downloaded before").arg(track.title));
            } else {
                ++m_failed;
                m_output->line(tr("Failed %1: it offers no audio that can be saved.").arg(track.title));
            }
            continue;
        }
        const quint64 row = *listed;
        const DownloadRow &cells = *downloads.find(row);
        // A finished row counts as downloaded before unless this address has just enqueued it;
        // then it belongs to the run even if it is done already, and checkDone tells it as saved.
        if (cells.state == DownloadState::Finished && !outcome.enqueued.rows.contains(row)) {
            ++m_before;
            m_output->line(tr("Skipped %1: downloaded before").arg(track.title));
            continue;
        }
        // Has to precede startAgain and armQueue, since the queue takes a row only if m_rows holds
        // it.
        m_rows.insert(row);
        // A row the list held from before, stopped, is this run's to fetch.
        if (cells.state == DownloadState::Paused || cells.state == DownloadState::Error
            || cells.state == DownloadState::Canceled) {
            m_session.queue().startAgain(row);
        }
    }
    if (!outcome.enqueued.folderProblem.isEmpty())
        m_output->error(outcome.enqueued.folderProblem);
    m_session.armQueue();
}

void TerminalRun::rowsChanged(int first, int last)
{
    const DownloadListModel &downloads = m_session.downloads();
    // The range is cut to the rows that exist. Invalid indexes give -1 for both ends, and the loop
    // does not run.
    for (int i = std::max(first, 0); i <= last && i < downloads.rowCount(); ++i) {
        const quint64 id = downloads.rowId(i);
        if (!m_rows.contains(id) || m_told.contains(id))
            continue;
        const DownloadRow &row = downloads.row(i);
        // A failed or held back row's reason is written after its state:
        // it is told once the reason is there, or at the end.
        if (row.state == DownloadState::Finished || (isSettled(row.state) && !row.failure.isEmpty()))
            report(id);
    }
    showProgress();
    checkDone();
}

// Tells the end of one row and counts it. The row must be in the list, as find is not checked
// here, and in m_rows, so that m_told stays a part of it; both callers see to that and skip rows
// already told.
void TerminalRun::report(quint64 rowId)
{
    const DownloadRow &row = *m_session.downloads().find(rowId);
    m_told.insert(rowId);
    if (row.state == DownloadState::Finished) {
        // Counts as saved even with a failure text, which is then added to the line.
        ++m_saved;
        const QString file = QDir::toNativeSeparators(row.finishedFile);
        // A finished row keeps what went wrong with its tags.
        m_output->line(row.failure.isEmpty() ? tr("Saved %1").arg(file) : tr("Saved %1 (%2)").arg(file, row.failure));
        return;
    }
    ++m_failed;
    // Rows that checkDone reports may have settled without a reason, so the state's name stands
    // in.
    const QString reason = row.failure.isEmpty() ? DownloadStatusText(row.state) : row.failure;
    m_output->line(tr("Failed %1: %2").arg(row.fileName, reason));
}

// Ends the run when the listing is over and every row is settled. It may be called at any time and
// as often as needed, as it does nothing before that or after the end.
void TerminalRun::checkDone()
{
    if (!m_listed || m_ended)
        return;
    const DownloadListModel &downloads = m_session.downloads();
    QList<quint64> untold;
    for (const quint64 id : std::as_const(m_rows)) {
        const DownloadRow *row = downloads.find(id);
        // One open row is enough to wait. A row no longer in the list is neither waited for nor
        // told.
        if (row && !isSettled(row->state))
            return;
        if (row && !m_told.contains(id))
            untold << id;
    }
    // The set has no order of its own; sorting the ids gives the lines a fixed one, so 7, 3 and 5
    // are told as 3, 5, 7.
    std::sort(untold.begin(), untold.end());
    for (const quint64 id : std::as_const(untold))
        report(id);
    // Read after the reports above, which can still raise m_failed.
    finish(m_failed + m_addressesFailed > 0 ? ExitStatus::Failed : ExitStatus::Done);
}

void TerminalRun::finish(int status)
{
    if (m_ended)
        return;
    // Set before the session shuts down, so that signals sent meanwhile find checkDone,
    // showProgress and a second finish returning at once.
    m_ended = true;
    m_output->endBar();
    // An interrupted run has written its own closing line. Otherwise counts of zero are left out:
    // 3 saved and 1 failed give "Done: 3 track(s) saved, 1 failed."
    if (status != ExitStatus::Interrupted) {
        QStringList parts;
        if (m_saved > 0)
            parts << tr("%n track(s) saved", nullptr, m_saved);
        if (m_before > 0)
            parts << tr("%n downloaded before", nullptr, m_before);
        if (m_failed > 0)
            parts << tr("%n failed", nullptr, m_failed);
        if (m_addressesFailed > 0)
            parts << tr("%n address(es) not listed in full", nullptr, m_addressesFailed);
        m_output->line(parts.isEmpty() ? tr("Nothing to fetch.") : tr("Done: %1.").arg(parts.join(u", "_s)));
    }
    // A kept list keeps the work files of what was cut short.
    m_session.shutDown();
    // Sent last, when the session is already shut down and the summary is written.
    emit finished(status);
}

void TerminalRun::showProgress(bool now)
{
    if (m_ended)
        return;
    const DownloadListModel &downloads = m_session.downloads();
    // Tracks downloaded before have no place in m_rows, so they are added to both sides, as
    // already done.
    const int total = static_cast<int>(m_rows.size()) + m_before;
    const int done = static_cast<int>(m_told.size()) + m_before;
    QString text;
    const DownloadRow *active = downloads.find(m_session.queue().activeRow());
    if (total > 0) {
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end. With
        // 6 rows, 3 of them told, and 2 downloaded before, 5 of 8 are done: 5 * 20 / 8 fills 12
        // cells and leaves 8 dots. As done never exceeds total, the cells stay within BarCells.
        const int cells = done * BarCells / total;
        text = u'[' + QString(cells, u'#') + QString(BarCells - cells, u'.') + u"] "_s
            + tr("%1 of %2").arg(QLocale().toString(done), QLocale().toString(total));
    }
    // A transfer takes the place beside the bar; the listing's progress shows only while no row of
    // the run is active.
    if (active && m_rows.contains(m_session.queue().activeRow())) {
        text += u"  "_s + QLocale().toString(active->progress) + u'%';
        // The speed is -1 until the queue first reports one, and is left out then as it is at 0.
        if (m_speed > 0)
            text += u"  "_s + FormatBitsString(static_cast<quint64>(m_speed), true, bsfDefault);
        text += u"  "_s + active->fileName;
    } else if (!m_listing.isEmpty()) {
        text += (text.isEmpty() ? QString() : u"  "_s)
            + (m_listingMaximum > 0 ? tr("Listing: %1 of %2")
                                          .arg(QLocale().toString(m_listingDone), QLocale().toString(m_listingMaximum))
                                    : tr("Listing…"));
    }
    m_output->bar(text, now);
}
