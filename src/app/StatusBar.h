#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DownloadController;
class FollowController;
class ListenController;
class Preferences;
class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;
class SearchController;

// The main window's status bar: it makes its four panels and is the only
// one to write into them. The first holds the search's progress, the second
// and third the download's speed and remaining time, and the last the
// latest word of the search or the downloads: what a run left out or why it
// stopped, or why a download failed or cannot start. That word stays
// readable: a search's goes when the next search starts, and a download's
// when another failure replaces it or the user starts rows again.
class StatusBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusBar)

public:
    StatusBar(QStatusBar &bar, const SearchController &search, const DownloadController &downloads,
              QObject *parent = nullptr);
    ~StatusBar() override;

    // Listening's word goes to the last panel as well: why a stream failed,
    // or why listening is off when Space asks for it, until the next track
    // sounds.
    void followListening(const ListenController &listen);
    // So do the checks of what is followed.
    void followFollowing(const FollowController &follow);

    // While downloads are throttled, a panel says the limit; a click there
    // asks for the settings (limitClicked).
    void followLimit(const Preferences &preferences);

    // The text the last panel shows, and who said it.
    QString message() const;
    static QString limitText(int throttleStep);

    // What the speed and remaining-time panels say of the queue's numbers,
    // in the user's language and formats.
    static QString speedText(qint64 bytesPerSecond);
    static QString remainingText(qint64 seconds);

    // The widest texts the speed and remaining-time panels show, which
    // their widths are made for.
    static QStringList widestSpeeds();
    static QStringList widestRemainingTimes();

signals:
    void limitClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Speaker { None, Search, Downloads, Listening, Following };

    void makePanels(QStatusBar &bar);
    void showSearchProgress(int progress, int maximum);
    void say(Speaker speaker, const QString &text);
    void hush(Speaker speaker);

    QWidget *m_progressPanel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_remaining = nullptr;
    QLabel *m_limit = nullptr;
    QLabel *m_message = nullptr;
    Speaker m_speaker = Speaker::None;
};
