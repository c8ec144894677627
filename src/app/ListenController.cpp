#include "app/ListenController.h"

#include "app/Commands.h"
#include "catalogue/TrackResultsModel.h"
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "playback/TrackPlayer.h"
#ifdef Q_OS_LINUX
#include "playback/MprisPlayer.h"
#endif
#include "settings/Preferences.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QAudio>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <climits>

namespace {

// The slider moves by loudness as the ear hears it; the output takes a
// linear factor.
float linearVolume(int percent)
{
    return static_cast<float>(
        QAudio::convertVolume(percent / 100.0, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale));
}

bool isPlainSpace(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The row of the list's model under its cursor when that row is selected,
// else the first selected row in the list's order; -1 for none.
int selectedShownRow(const QTreeView &list)
{
    const QItemSelectionModel *selection = list.selectionModel();
    const QModelIndex current = list.currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
        return current.row();
    const int count = list.model()->rowCount();
    for (int row = 0; row < count; ++row) {
        if (selection->isRowSelected(row, {}))
            return row;
    }
    return -1;
}

// The list may show its model through a sorting proxy.
int sourceRow(const QTreeView &list, int shownRow)
{
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(list.model());
    return proxy ? proxy->mapToSource(list.model()->index(shownRow, 0)).row() : shownRow;
}

} // namespace

ListenController::ListenController(ServiceContext &service, Preferences &preferences, const TrackResultsModel &results,
                                   const DownloadListModel &downloads, const Commands &commands, const Widgets &widgets,
                                   QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_results(results)
    , m_downloads(downloads)
    , ui(widgets)
    , m_listenCommand(commands.Listen)
    , m_player(new TrackPlayer(service, this))
{
    connect(m_player, &TrackPlayer::started, this, [this](const QString &title) {
        m_sounding = true;
        showState();
        emit started(title);
    });
    connect(m_player, &TrackPlayer::stopped, this, [this] {
        showState();
        emit stopped();
    });
    connect(m_player, &TrackPlayer::failed, this, [this](TrackPlayer::Failure, const QString &reason) {
        showState();
        emit failed(reason);
    });
    connect(m_player, &TrackPlayer::pausedChanged, this, &ListenController::showState);
#ifdef Q_OS_LINUX
    m_mpris = new MprisPlayer(*m_player, this);
    connect(m_mpris, &MprisPlayer::raiseRequested, this, &ListenController::raiseRequested);
#endif
    connect(m_player, &TrackPlayer::positionChanged, this, &ListenController::showPosition);
    connect(m_player, &TrackPlayer::durationChanged, this, &ListenController::showDuration);

    Commands::bind(m_listenCommand, [this] { toggle(); });
    connect(ui.btnListen, &QToolButton::clicked, this, [this] {
        if (isPlaying())
            togglePause();
        else
            toggle();
    });
    // A click on the groove goes to the place clicked, as a drag from there
    // would, rather than a page towards it.
    ui.tbListenPosition->installEventFilter(this);
    // A drag seeks where it is let go; a click on the groove or a key at once.
    connect(ui.tbListenPosition, &QSlider::sliderReleased, this, &ListenController::seekToSlider);
    connect(ui.tbListenPosition, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            seekToSlider();
    });
    ui.tbListenPosition->setAccessibleName(tr("Position"));
    ui.tbListenVolume->setAccessibleName(tr("Volume"));
    ui.lblListenElapsed->setAccessibleName(tr("Elapsed time"));
    ui.lblListenTotal->setAccessibleName(tr("Total time"));
    // Room for the longest time, so that the slider does not move as the
    // time runs.
    const int timeWidth = ui.lblListenElapsed->fontMetrics().horizontalAdvance(
        TrackDurationText(0, UserDateTimeSeparators(QLocale()).time));
    for (QLabel *time : {ui.lblListenElapsed, ui.lblListenTotal})
        time->setMinimumWidth(timeWidth);

    connect(ui.tbListenVolume, &QSlider::valueChanged, &m_preferences, &Preferences::setVolume);
    connect(&m_preferences, &Preferences::changed, this, [this](Preferences::Key key) {
        if (key == Preferences::Key::Volume)
            showVolume();
    });
    // A volume set from elsewhere (the desktop's sound menu) is the
    // preference too; the one it came from changes nothing.
    connect(m_player, &TrackPlayer::volumeChanged, this, [this](float linear) {
        // The two scales meet at their top: every volume from 99 up is the
        // full factor, which must not turn the preference's 100 into 99.
        if (linear == linearVolume(m_preferences.volume()))
            return;
        m_preferences.setVolume(
            qRound(QAudio::convertVolume(linear, QAudio::LinearVolumeScale, QAudio::LogarithmicVolumeScale) * 100));
    });
    showVolume();

    ui.lvSearchResults->installEventFilter(this);
    ui.lvDownloads->installEventFilter(this);
    connect(ui.lvSearchResults->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListenController::showState);
    connect(ui.lvSearchResults->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ListenController::showState);
    showState();
}

ListenController::~ListenController()
{
    ui.lvSearchResults->removeEventFilter(this);
    ui.lvDownloads->removeEventFilter(this);
    ui.tbListenPosition->removeEventFilter(this);
}

QString ListenController::unavailableText() const
{
    return m_player->hasSoundOutput() ? QString() : tr("No sound output: listening is off.");
}

void ListenController::play(const Track &track)
{
    m_sounding = false;
    m_player->play(track);
    showState();
}

void ListenController::playFile(const QString &path, const QString &title)
{
    m_sounding = false;
    m_player->playFile(path, title);
    showState();
}

void ListenController::stop()
{
    m_player->stop();
}

void ListenController::toggle()
{
    if (!m_player->hasSoundOutput())
        return;
    const Track *selected = selectedResult();
    if (!selected || (isPlaying() && playingKey() == selected->id))
        togglePause();
    else
        play(*selected);
}

void ListenController::togglePause()
{
    if (isPaused())
        m_player->resume();
    else
        m_player->pause();
}

bool ListenController::isPlaying() const
{
    return m_player->isActive();
}

bool ListenController::isPaused() const
{
    return isPlaying() && m_player->isPaused();
}

QString ListenController::playingKey() const
{
    return m_player->playingKey();
}

QString ListenController::title() const
{
    return isPlaying() ? m_player->title() : QString();
}

bool ListenController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.tbListenPosition && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        QSlider *slider = ui.tbListenPosition;
        if (press->button() == Qt::LeftButton && slider->isEnabled()) {
            QStyleOptionSlider option;
            option.initFrom(slider);
            option.orientation = slider->orientation();
            option.minimum = slider->minimum();
            option.maximum = slider->maximum();
            option.sliderPosition = slider->sliderPosition();
            const QRect handle =
                slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
            // A press on the handle starts a drag, as ever.
            if (!handle.contains(press->position().toPoint())) {
                const QRect groove =
                    slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
                const int span = std::max(groove.width() - handle.width(), 1);
                const int at = press->position().toPoint().x() - groove.x() - handle.width() / 2;
                slider->setSliderPosition(QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), at,
                                                                          span, slider->invertedAppearance()));
                seekToSlider();
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress && isPlainSpace(*static_cast<QKeyEvent *>(event))) {
        if (watched == ui.lvSearchResults && selectedResult()) {
            // Space is the one way in that is not a disabled control: it
            // says why nothing plays.
            if (!m_player->hasSoundOutput())
                emit failed(unavailableText());
            else
                toggle();
            return true;
        }
        if (watched == ui.lvDownloads && toggleSelectedDownload())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

const Track *ListenController::selectedResult() const
{
    const int shown = selectedShownRow(*ui.lvSearchResults);
    if (shown < 0)
        return nullptr;
    const int row = sourceRow(*ui.lvSearchResults, shown);
    return row >= 0 && row < m_results.rowCount() ? &m_results.row(row) : nullptr;
}

// Space on a "Finished!" row plays its file, or stops it; other rows keep
// the list's own use of Space.
bool ListenController::toggleSelectedDownload()
{
    const int shown = selectedShownRow(*ui.lvDownloads);
    if (shown < 0)
        return false;
    const DownloadRow &row = m_downloads.row(sourceRow(*ui.lvDownloads, shown));
    if (row.state != DownloadState::Finished)
        return false;
    if (!m_player->hasSoundOutput())
        emit failed(unavailableText());
    else if (isPlaying() && playingKey() == row.finishedFile) {
        togglePause();
    } else if (!QFileInfo(row.finishedFile).isFile()) {
        emit failed(tr("File not found!"));
    } else {
        playFile(row.finishedFile, RemoveFileSuffix(row.fileName, row.fileFormat));
    }
    return true;
}

void ListenController::showState()
{
    const bool playing = isPlaying();
    const bool paused = isPaused();
    const bool available = m_player->hasSoundOutput();
    const QString unavailable = unavailableText();

    ui.lblListenTitle->setText(title());
    ui.btnListen->setEnabled(available);
    const bool sounding = playing && !paused;
    ui.btnListen->setIcon(ui.btnListen->style()->standardIcon(sounding ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    // The button shows its picture only: its name is for screen readers,
    // and the tooltip says it, or why listening is off.
    const QString name = sounding ? tr("Pause") : paused ? tr("Go on listening") : tr("Listen");
    ui.btnListen->setAccessibleName(name);
    ui.btnListen->setToolTip(available ? name : unavailable);

    const Track *selected = selectedResult();
    // The sound menu's Play starts the selected result, as Space does.
    if (m_mpris && selected)
        m_mpris->setTrack(*selected);
    const bool playsSelected = playing && selected && playingKey() == selected->id;
    m_listenCommand->setText(!playsSelected ? QCoreApplication::translate("CommandTable", "&Listen")
                                 : paused   ? tr("Go &On Listening")
                                            : tr("&Pause Listening"));
    m_listenCommand->setEnabled(available);
    m_listenCommand->setToolTip(unavailable);

    ui.tbListenPosition->setEnabled(canSeek());
    if (!playing) {
        ui.tbListenPosition->setSliderDown(false);
        ui.tbListenPosition->setValue(0);
        ui.lblListenElapsed->clear();
        ui.lblListenTotal->clear();
    } else {
        showDuration(m_player->duration());
        showPosition(m_player->position());
    }
}

void ListenController::showPosition(qint64 positionMs)
{
    if (!isPlaying())
        return;
    ui.lblListenElapsed->setText(TrackDurationText(positionMs, UserDateTimeSeparators(QLocale()).time));
    // The user's drag stands until it is let go.
    if (!ui.tbListenPosition->isSliderDown())
        ui.tbListenPosition->setValue(static_cast<int>(std::min<qint64>(positionMs, ui.tbListenPosition->maximum())));
}

void ListenController::showDuration(qint64 durationMs)
{
    if (!isPlaying())
        return;
    ui.tbListenPosition->setMaximum(static_cast<int>(std::clamp<qint64>(durationMs, 0, INT_MAX)));
    ui.tbListenPosition->setPageStep(10000);
    ui.tbListenPosition->setSingleStep(5000);
    ui.tbListenPosition->setEnabled(canSeek());
    ui.lblListenTotal->setText(durationMs > 0 ? TrackDurationText(durationMs, UserDateTimeSeparators(QLocale()).time)
                                              : QString());
}

void ListenController::showVolume()
{
    const int volume = m_preferences.volume();
    ui.tbListenVolume->setValue(volume);
    m_player->setVolume(linearVolume(volume));
}

// Until the sound has begun the stream's size is unknown, and with it the
// byte that a moment of a progressive stream starts at.
bool ListenController::canSeek() const
{
    return isPlaying() && m_sounding && m_player->duration() > 0;
}

void ListenController::seekToSlider()
{
    if (canSeek())
        m_player->setPosition(ui.tbListenPosition->sliderPosition());
}
