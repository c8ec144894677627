#include "app/StatusBar.h"

#include "app/FollowController.h"

#include "app/DownloadController.h"
#include "app/ListenController.h"
#include "app/SearchController.h"
#include "downloads/DownloadQueue.h"
#include "format/ByteStringFormat.h"
#include "settings/Preferences.h"
#include "settings/SettingsStore.h"
#include "shell/Accessibility.h"
#include "shell/ElidedLabel.h"
#include "shell/TextFit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The search's progress bar: the designed 350 pixels where the bar has room,
// less on a narrow window.
class ProgressPanel final : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {350, QWidget::sizeHint().height()}; }
};

// A panel of that width, or at least that width when it stretches. A
// stretching panel shortens a text longer than its width and shows the
// whole text as its tooltip.
QLabel *textPanel(QStatusBar &bar, const QString &name, int width, int stretch = 0)
{
    QLabel *panel = stretch > 0 ? new ElidedLabel(&bar) : new QLabel(&bar);
    panel->setObjectName(name);
    if (stretch > 0)
        panel->setMinimumWidth(width);
    else
        panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setContentsMargins(2, 0, 2, 0);
    bar.addWidget(panel, stretch);
    return panel;
}

} // namespace

StatusBar::StatusBar(QStatusBar &bar, const SearchController &search, const DownloadController &downloads,
                     QObject *parent)
    : QObject(parent)
{
    makePanels(bar);

    connect(&search, &SearchController::progressChanged, this, &StatusBar::showSearchProgress);
    connect(&search, &SearchController::runStarted, this, [this] { hush(Speaker::Search); });
    connect(&search, &SearchController::said, this, [this](const QString &text) { say(Speaker::Search, text); });

    const DownloadQueue &queue = downloads.queue();
    connect(&queue, &DownloadQueue::speedChanged, m_speed, [this](qint64 bytesPerSecond) {
        showLabelText(*m_speed, bytesPerSecond >= 0 ? speedText(bytesPerSecond) : QString());
    });
    connect(&queue, &DownloadQueue::remainingTimeChanged, m_remaining,
            [this](qint64 seconds) { showLabelText(*m_remaining, seconds >= 0 ? remainingText(seconds) : QString()); });
    // The queue takes its word back at each pass; the reason stays until a
    // newer one or until the user starts rows again.
    connect(&queue, &DownloadQueue::failureChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            say(Speaker::Downloads, text);
    });
    connect(&downloads, &DownloadController::failed, this,
            [this](const QString &text) { say(Speaker::Downloads, text); });
    connect(&downloads, &DownloadController::rowsStarted, this, [this] { hush(Speaker::Downloads); });
}

StatusBar::~StatusBar() = default;

void StatusBar::makePanels(QStatusBar &bar)
{
    // Search progress, speed, remaining time, and the panel of the latest
    // word, which takes the width left.
    bar.setObjectName(u"StatusBar"_s);
    m_progressPanel = new ProgressPanel(&bar);
    m_progressPanel->setObjectName(u"statusPanel0"_s);
    m_progressPanel->setMinimumWidth(80);
    m_progressPanel->setMaximumWidth(350);
    auto *layout = new QHBoxLayout(m_progressPanel);
    // The bar keeps 4 pixels from the panel's left edge at any window size.
    layout->setContentsMargins(4, 0, 0, 0);
    m_progress = new QProgressBar(m_progressPanel);
    m_progress->setObjectName(u"Progress"_s);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    bar.addWidget(m_progressPanel);
    m_speed = textPanel(bar, u"statusPanel1"_s, 100);
    m_remaining = textPanel(bar, u"statusPanel2"_s, 200);
    m_limit = textPanel(bar, u"statusLimit"_s, 50);
    m_limit->setCursor(Qt::PointingHandCursor);
    m_limit->setToolTip(tr("The download speed limit; a click opens the settings"));
    m_limit->installEventFilter(this);
    m_limit->hide();
    m_message = textPanel(bar, u"statusPanel3"_s, 50, /*stretch=*/1);
    // A screen reader names each panel, and reads its text as its
    // description.
    m_progress->setAccessibleName(tr("Search progress"));
    m_speed->setAccessibleName(tr("Download speed"));
    m_remaining->setAccessibleName(tr("Time remaining"));
    m_message->setAccessibleName(tr("Status"));
    m_limit->setAccessibleName(tr("Download speed limit"));

    // The status bar keeps 3 pixels above its panels.
    bar.setFixedHeight(textRowHeight(*m_speed, 19, PanelTextPadding + 3));
    // Each panel as wide as the widest text it shows, in the user's language
    // and number format, with the panel's margins and frame.
    const auto widest = [](const QLabel &panel, const QStringList &texts) {
        int width = 0;
        for (const QString &text : texts)
            width = std::max(width, panel.fontMetrics().horizontalAdvance(text));
        return width + 8;
    };
    m_speed->setFixedWidth(std::max(100, widest(*m_speed, widestSpeeds())));
    m_remaining->setFixedWidth(std::max(200, widest(*m_remaining, widestRemainingTimes())));
    QStringList limits;
    for (int step = 0; step < ThrottleStepCount; ++step)
        limits << limitText(step);
    m_limit->setFixedWidth(widest(*m_limit, limits));
}

QString StatusBar::limitText(int throttleStep)
{
    return tr("Limit: %1").arg(FormatBitsString(ThrottleStepBits(throttleStep), false, bsfDefault));
}

void StatusBar::followLimit(const Preferences &preferences)
{
    const auto show = [this, &preferences] {
        m_limit->setVisible(preferences.throttleDownload());
        showLabelText(*m_limit, limitText(preferences.throttleSpeed()));
    };
    connect(&preferences, &Preferences::changed, this, [show](Preferences::Key key) {
        if (key == Preferences::Key::ThrottleDownload || key == Preferences::Key::ThrottleSpeed)
            show();
    });
    show();
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_limit && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit limitClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString StatusBar::speedText(qint64 bytesPerSecond)
{
    return FormatBitsString(static_cast<quint64>(bytesPerSecond), true, bsfDefault);
}

QString StatusBar::remainingText(qint64 seconds)
{
    return tr("%1 Remaining").arg(FormatDurationString(seconds));
}

QStringList StatusBar::widestSpeeds()
{
    // 1,023.9 of each unit, and the widest count below the first.
    QStringList texts{speedText(1023 / 8)};
    for (int unit = 1; unit <= 4; ++unit)
        texts << speedText(static_cast<qint64>((10239ULL << (10 * unit)) / 80));
    return texts;
}

QStringList StatusBar::widestRemainingTimes()
{
    // The longest of each first unit: up to 99 years, which a transfer at a
    // crawl of a few bytes a second reaches; beyond that the text is cut.
    constexpr qint64 year = 31536000;
    QStringList texts;
    for (const qint64 seconds : {99 * year + year - 1, year - 1, qint64{2678399}, qint64{86399}, qint64{3599}})
        texts << remainingText(seconds);
    return texts;
}

void StatusBar::followListening(const ListenController &listen)
{
    connect(&listen, &ListenController::failed, this, [this](const QString &text) { say(Speaker::Listening, text); });
    connect(&listen, &ListenController::started, this, [this] { hush(Speaker::Listening); });
}

void StatusBar::followFollowing(const FollowController &follow)
{
    connect(&follow, &FollowController::said, this, [this](const QString &text) { say(Speaker::Following, text); });
}

QString StatusBar::message() const
{
    return m_message->text();
}

// A progress bar whose range is empty shows a busy animation, and one given
// a value outside its range ignores it: keep the range at least one step
// wide and the position inside it.
void StatusBar::showSearchProgress(int progress, int maximum)
{
    m_progress->setMaximum(std::max(maximum, 1));
    m_progress->setValue(std::clamp(progress, 0, m_progress->maximum()));
}

void StatusBar::say(Speaker speaker, const QString &text)
{
    m_speaker = speaker;
    showLabelText(*m_message, text);
    m_message->setToolTip(text);
}

void StatusBar::hush(Speaker speaker)
{
    if (m_speaker != speaker)
        return;
    m_speaker = Speaker::None;
    showLabelText(*m_message, {});
    m_message->setToolTip({});
}
