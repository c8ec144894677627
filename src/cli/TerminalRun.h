#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include "session/AddressBatch.h"

struct FollowedAddress;
class Following;
class QueueActivity;
class Session;
class SleepInhibitor;

// The download run without a window (--no-window --download): the same
// session as the window's, with the user's settings, store, archive, names,
// tags and retries, fetches what the addresses list and writes its progress
// to the terminal: a line for each track, and a progress bar redrawn in
// place when standard output is a terminal.
//
// The run's rows are those its addresses list: the new ones, and rows of
// those tracks already in the list (waiting ones as they are, paused,
// failed or canceled ones started again). Rows of other tracks that the
// list holds from before are left as they are and never fetched: the queue
// takes only the run's rows (DownloadQueue::limitTo). Tracks in the archive
// are downloaded before, and fetched no more.
//
// A run of what is followed (--follow, --check-followed) checks the
// addresses one after another, as the window does, and fetches the new
// tracks each check adds.
class TerminalRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminalRun)

public:
    struct Options
    {
        QStringList addresses;
        // Followed from now on, and checked; and whether every followed
        // address is checked. Either makes the run one of the followed
        // addresses' new tracks, instead of the addresses'.
        QStringList follow;
        bool checkFollowed = false;
        // Saves here instead of the settings' download folder; never saved.
        QString folder;
        QString storePath;
    };

    TerminalRun(Session &session, Options options, QObject *parent = nullptr);
    ~TerminalRun() override;

    // Reads the settings, keeps the list in the store and opens the
    // addresses; the queue fetches what each lists as it ends.
    void start();
    // Ctrl+C: the transfer under way stops, and the work files stay for the
    // next run to go on from.
    void interrupt();

signals:
    // The run has ended with this exit status.
    void finished(int status);

private:
    class Output;

    void startRun();
    void startFollowing();
    void followedChecked(const FollowedAddress &followed, const QList<quint64> &rows);
    void addressEnded(const AddressBatch::Outcome &outcome);
    void takeTracks(const AddressBatch::Outcome &outcome);
    void rowsChanged(int first, int last);
    void report(quint64 rowId);
    void checkDone();
    void finish(int status);
    void showProgress(bool now = false);
    QString listingFailureText(const AddressBatch::Outcome &outcome) const;

    Session &m_session;
    Options m_options;
    std::unique_ptr<Output> m_output;
    QueueActivity *m_activity = nullptr;
    SleepInhibitor *m_inhibitor = nullptr;
    Following *m_following = nullptr;
    // The rows the run fetches, and those whose end it has told.
    QSet<quint64> m_rows;
    QSet<quint64> m_told;
    // Tracks the run has seen, once each however many addresses list them.
    QSet<QString> m_tracks;
    int m_saved = 0;
    int m_before = 0;
    int m_failed = 0;
    int m_addressesFailed = 0;
    bool m_listed = false;
    bool m_ended = false;
    qint64 m_speed = -1;
    QString m_listing;
    int m_listingDone = 0;
    int m_listingMaximum = 0;
};
