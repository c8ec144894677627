#pragma once

#include <QObject>
#include <QString>

class DownloadListModel;
class MprisPlayer;
class Preferences;
class QAction;
class QLabel;
class QSlider;
class QToolButton;
class QTreeView;
class ServiceContext;
class TrackPlayer;
class TrackResultsModel;
struct Commands;
struct Track;

// Listening in the main window, over a TrackPlayer: Space on a result or on
// a finished download, the Listen command and the button beside the artwork
// start it, pause it and go on; the controls under the artwork show what
// plays, where it is (a click on the slider goes there), and the volume,
// which is a preference. Nothing of it reaches the
// download list or the download folder.
class ListenController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListenController)

public:
    // The widgets the listening side drives.
    struct Widgets
    {
        // Space on the selected result plays it, and the Listen command
        // takes the result from here.
        QTreeView *lvSearchResults = nullptr;
        // Space on a finished row plays its file.
        QTreeView *lvDownloads = nullptr;
        // Pauses what plays and goes on with it, or plays the selected
        // result.
        QToolButton *btnListen = nullptr;
        QLabel *lblListenTitle = nullptr;
        QLabel *lblListenElapsed = nullptr;
        QLabel *lblListenTotal = nullptr;
        QSlider *tbListenPosition = nullptr;
        QSlider *tbListenVolume = nullptr;
    };

    // Binds the Listen command.
    ListenController(ServiceContext &service, Preferences &preferences, const TrackResultsModel &results,
                     const DownloadListModel &downloads, const Commands &commands, const Widgets &widgets,
                     QObject *parent = nullptr);
    ~ListenController() override;

    TrackPlayer &player() { return *m_player; }
    const TrackPlayer &player() const { return *m_player; }
    // Why listening is off (no sound output); empty when it works.
    QString unavailableText() const;

    void play(const Track &track);
    void playFile(const QString &path, const QString &title);
    void stop();
    // Plays the selected result, or pauses it or goes on with it when it is
    // the one playing; with no result selected, pauses what plays or goes
    // on with it.
    void toggle();
    // Pauses what plays, or goes on with it.
    void togglePause();

    // Something plays, or is paused.
    bool isPlaying() const;
    bool isPaused() const;
    // The track's id or the file's path while playing; empty otherwise.
    QString playingKey() const;
    QString title() const;

signals:
    // The sound has begun.
    void started(const QString &title);
    void stopped();
    // Why the stream or the file could not be played; already stopped.
    void failed(const QString &text);
    // The desktop's sound menu asked for the window.
    void raiseRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The result under the list's cursor when it is selected, else the
    // first selected one; none when nothing is selected.
    const Track *selectedResult() const;
    bool toggleSelectedDownload();
    void showState();
    void showPosition(qint64 positionMs);
    void showDuration(qint64 durationMs);
    void showVolume();
    bool canSeek() const;
    void seekToSlider();

    Preferences &m_preferences;
    const TrackResultsModel &m_results;
    const DownloadListModel &m_downloads;
    Widgets ui;
    // Its caption says whether it plays or stops the selected result.
    QAction *m_listenCommand = nullptr;
    TrackPlayer *m_player = nullptr;
    // The player as the desktop's media keys and sound menu see it (Linux).
    MprisPlayer *m_mpris = nullptr;
    // The sound of what plays has begun.
    bool m_sounding = false;
};
