#include "app/TfrmSettings.h"

#include "settings/Preferences.h"
#include "settings/ProxyPasswordKeeper.h"

#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"
#include "pictures/Pictures.h"
#include "format/ByteStringFormat.h"
#include "settings/DefaultUserAgent.h"
#include "settings/SettingsStore.h"
#include "shell/Accessibility.h"
#include "shell/ScreenPlacement.h"

#include "shell/TextFit.h"
#include "shell/Translations.h"
#include "ui_TfrmSettings.h"

#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QValidator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room for a window manager's title bar, which is not known before the
// dialog is framed.
constexpr int EstimatedTitleBarHeight = 32;

// A proxy's port as typed: up to 65535, or nothing (or 0) for the proxy's
// usual one. Anything else cannot be typed, so no port is ever cut down.
class PortValidator final : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.size() > 5 || !std::ranges::all_of(input, [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return Invalid;
        return input.toInt() <= 65535 ? Acceptable : Invalid;
    }
};

} // namespace

const QStringList &TfrmSettings::UseragentPresets()
{
    static const QStringList presets{
        DefaultUserAgent.toString(),
        u"Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US) AppleWebKit/532.0 (KHTML, like Gecko) Chrome/4.0.201.1 Safari/532.0"_s,
        u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:2.0b7) Gecko/20101111 Firefox/4.0b7"_s,
        u"Mozilla/5.0 (IE 11.0; Windows NT 6.3; WOW64; Trident/7.0; Touch; rv:11.0) like Gecko"_s,
        u"Mozilla/5.0 (compatible; Konqueror/4.3; Windows) KHTML/4.3.0 (like Gecko)"_s,
    };
    return presets;
}

TfrmSettings::TfrmSettings(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmSettings>())
{
    ui->setupUi(this);
    ui->header->setBackgroundRole(QPalette::Base);
    QFont titleFont(u"Segoe UI"_s);
    titleFont.setBold(true);
    titleFont.setPointSizeF(font().pointSizeF() * 1.6);
    ui->lblTitle->setFont(titleFont);
    ui->headerPicture->setPixmap(Pictures::settingsHeaderPicture(devicePixelRatioF()));
    ui->cbUseragent->addItems(UseragentPresets());
    nameComboBoxParts(*ui->cbUseragent);
    nameComboBoxParts(*ui->cbLanguage);
    nameComboBoxParts(*ui->cbAudioFormat);
    nameSpinBoxParts(*ui->seFollowInterval);
    ui->cbAudioFormat->addItem(tr("MP3 where offered, else AAC (.m4a)"), int(AudioFormat::Mp3First));
    ui->cbAudioFormat->addItem(tr("Best quality: AAC 160 kbps (.m4a) where offered"), int(AudioFormat::BestQuality));
    ui->cbAudioFormat->addItem(tr("Always MP3 (convert AAC when a track offers no MP3)"), int(AudioFormat::Mp3Only));
    ui->speedIcon->setPixmap(Pictures::speedGlyph().pixmap(QSize(16, 16)));
    // Each language by its own name, as its speakers look for it.
    ui->cbLanguage->addItem(tr("System language"), QString());
    for (const QString &language : shippedLanguages())
        ui->cbLanguage->addItem(languageName(language), language);
    ui->tbSpeed->setRange(0, ThrottleStepCount - 1);
    connect(ui->tbSpeed, &QSlider::valueChanged, this, &TfrmSettings::tbSpeedChange);
    // The label says what the slider's place means from the start, in the
    // user's own number format.
    tbSpeedChange();
    connect(ui->edtFileNameTemplate, &QLineEdit::textChanged, this, &TfrmSettings::fileNameTemplateChange);
    for (QRadioButton *mode : {ui->rbProxyNone, ui->rbProxySystem, ui->rbProxyManual})
        connect(mode, &QRadioButton::toggled, this, &TfrmSettings::proxyChange);
    connect(ui->edtProxyHost, &QLineEdit::textChanged, this, &TfrmSettings::proxyChange);
    connect(ui->PC, &QTabWidget::currentChanged, this, [this] {
        if (ui->PC->currentWidget() == ui->tsProxy)
            proxyPageShown();
    });
    ui->edtProxyPort->setValidator(new PortValidator(ui->edtProxyPort));
    ui->lblProxyPasswordNote->hide();
    proxyChange();
    ui->seFollowInterval->setRange(0, Preferences::MaxFollowInterval);
    ui->seFollowInterval->setSpecialValueText(tr("only when asked"));
    connect(ui->seFollowInterval, &QSpinBox::valueChanged, this, &TfrmSettings::followIntervalChange);
    followIntervalChange();

    ui->header->setFixedHeight(std::max(73, ui->header->minimumSizeHint().height()));
    int widestStep = 0;
    for (int step = 0; step < ThrottleStepCount; ++step) {
        widestStep = std::max(
            widestStep,
            ui->lblSpeed->fontMetrics().horizontalAdvance(FormatBitsString(ThrottleStepBits(step), false, bsfDefault)));
    }
    ui->lblSpeed->setMinimumWidth(widestStep);
    ui->speedBox->setFixedWidth(std::max(120, ui->speedBox->minimumSizeHint().width()));
    for (QPushButton *button : {ui->btnOK, ui->btnCancel})
        fitFixedSize(*button, {100, 25});
    ui->buttonStrip->setFixedHeight(std::max(33, ui->buttonStrip->minimumSizeHint().height()));
    fitDialogSize(*this, {491, 483});
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::showPreferences(const Preferences &preferences, ProxyPasswordKeeper &keeper)
{
    ui->PC->setCurrentIndex(0);
    ui->edtClientID->setText(preferences.clientId());
    ui->cbUseragent->setEditText(preferences.userAgent());
    ui->cbRememberWindow->setChecked(preferences.rememberWindowPos());
    ui->cbThrottle->setChecked(preferences.throttleDownload());
    ui->tbSpeed->setValue(preferences.throttleSpeed());
    ui->cbWriteTags->setChecked(preferences.writeTags());
    ui->edtFileNameTemplate->setText(preferences.fileNameTemplate());
    fileNameTemplateChange();
    ui->cbLanguage->setCurrentIndex(std::max(0, ui->cbLanguage->findData(preferences.language())));
    ui->cbAudioFormat->setCurrentIndex(std::max(0, ui->cbAudioFormat->findData(int(preferences.audioFormat()))));
    ui->seFollowInterval->setValue(preferences.followInterval());

    switch (preferences.proxyMode()) {
    case ProxyMode::None: ui->rbProxyNone->setChecked(true); break;
    case ProxyMode::System: ui->rbProxySystem->setChecked(true); break;
    case ProxyMode::Manual: ui->rbProxyManual->setChecked(true); break;
    }
    ui->edtProxyHost->setText(preferences.proxyHost());
    // 0 is the proxy's usual port, which the empty field offers.
    ui->edtProxyPort->setText(preferences.proxyPort() > 0 ? QString::number(preferences.proxyPort()) : QString());
    ui->edtProxyUser->setText(preferences.proxyUser());
    ui->edtProxyPassword->setText(preferences.proxyPassword());
    // The keyring may answer while the dialog is open.
    disconnect(m_keepingFollowed);
    m_keeper = &keeper;
    const auto showKeeping = [this](ProxyPasswordKeeper::Keeping keeping) {
        ui->lblProxyPasswordNote->setVisible(keeping == ProxyPasswordKeeper::Keeping::ThisRunOnly);
    };
    showKeeping(keeper.keeping());
    m_keepingFollowed = connect(&keeper, &ProxyPasswordKeeper::keepingChanged, this, showKeeping);
    proxyChange();
}

// In the order in which the throttle, the client ID and the user agent take
// effect: the throttle first, the channels' user agent last.
void TfrmSettings::applyTo(Preferences &preferences, ProxyPasswordKeeper &keeper) const
{
    preferences.setRememberWindowPos(ui->cbRememberWindow->isChecked());
    preferences.setThrottleDownload(ui->cbThrottle->isChecked());
    preferences.setThrottleSpeed(ui->tbSpeed->value());
    preferences.setWriteTags(ui->cbWriteTags->isChecked());
    preferences.setClientId(ui->edtClientID->text());
    preferences.setUserAgent(ui->cbUseragent->currentText());
    preferences.setFileNameTemplate(ui->edtFileNameTemplate->text());
    preferences.setLanguage(ui->cbLanguage->currentData().toString());
    preferences.setAudioFormat(static_cast<AudioFormat>(ui->cbAudioFormat->currentData().toInt()));
    preferences.setFollowInterval(ui->seFollowInterval->value());

    preferences.setProxyHost(ui->edtProxyHost->text());
    preferences.setProxyPort(ui->edtProxyPort->text().toInt());
    preferences.setProxyUser(ui->edtProxyUser->text());
    // Only a password typed here: one that the keyring gave after the
    // dialog opened stays.
    if (ui->edtProxyPassword->isModified())
        keeper.keep(ui->edtProxyPassword->text());
    if (ui->rbProxyManual->isChecked())
        preferences.setProxyMode(ProxyMode::Manual);
    else if (ui->rbProxySystem->isChecked())
        preferences.setProxyMode(ProxyMode::System);
    else
        preferences.setProxyMode(ProxyMode::None);
}

void TfrmSettings::showSpeedLimitPage()
{
    ui->PC->setCurrentWidget(ui->TabSheet1);
}

void TfrmSettings::fileNameTemplateChange()
{
    const QString fileNameTemplate = ui->edtFileNameTemplate->text();
    updateOk();
    if (!IsFileNameTemplateValid(fileNameTemplate)) {
        ui->lblFileNameExample->setText(
            tr("A file name needs a name, and its folders stay inside the download folder: no empty folder "
               "names, \".\" or \"..\"."));
        return;
    }
    // Named as a new row in an empty list and an empty folder would be.
    const DownloadListModel none;
    const FileNameFields example{.title = u"Night Drive"_s,
                                 .artist = u"Aurora Lane"_s,
                                 .album = u"Coastlines"_s,
                                 .id = u"123456789"_s,
                                 .date = u"2024-03-01"_s,
                                 .position = 7,
                                 .count = 12};
    ui->lblFileNameExample->setText(
        tr("Example: %1").arg(QDir::toNativeSeparators(FileNamePicker(none, {}).pick(fileNameTemplate, example))));
}

void TfrmSettings::proxyChange()
{
    const bool manual = ui->rbProxyManual->isChecked();
    ui->proxyFields->setEnabled(manual);
    ui->lblProxyHostProblem->setVisible(proxyLacksHost());
    updateOk();
}

// Whether a keyring answers is asked here rather than at every start (the
// session asks only for a stored proxy user's password): a desktop whose
// keyring is locked, or was never made, asks the user to open it.
void TfrmSettings::proxyPageShown()
{
    if (m_keeper && m_keeper->keeping() == ProxyPasswordKeeper::Keeping::Unknown && !m_keeper->loading())
        m_keeper->load();
}

bool TfrmSettings::proxyLacksHost() const
{
    return ui->rbProxyManual->isChecked() && ui->edtProxyHost->text().trimmed().isEmpty();
}

void TfrmSettings::updateOk()
{
    ui->btnOK->setEnabled(IsFileNameTemplateValid(ui->edtFileNameTemplate->text()) && !proxyLacksHost());
}

void TfrmSettings::followIntervalChange()
{
    ui->seFollowInterval->setSuffix(tr(" hour(s)", nullptr, ui->seFollowInterval->value()));
}

void TfrmSettings::tbSpeedChange()
{
    ui->lblSpeed->setText(FormatBitsString(ThrottleStepBits(ui->tbSpeed->value()), false, bsfDefault));
}

void TfrmSettings::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        ui->btnCancel->click();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused button, else OK, which a template that cannot be used
        // or a proxy without a host keeps disabled.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button == ui->btnCancel)
            button->click();
        else if (ui->btnOK->isEnabled())
            ui->btnOK->click();
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void TfrmSettings::showEvent(QShowEvent *event)
{
    fitToScreen();
    // Centred on the screen, wherever the main window stands.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

// A screen too small for the dialog (a small one at a large scale) gets the
// pages in a scrolling area, and the header and the buttons in sight.
void TfrmSettings::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize room(area.width(), area.height() - EstimatedTitleBarHeight);
    if (width() <= room.width() && height() <= room.height())
        return;
    if (!ui->PC->parentWidget()->inherits("QScrollArea") && !findChild<QScrollArea *>(u"pagesScroll"_s)) {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(u"pagesScroll"_s);
        scroll->setAccessibleName(ui->PC->accessibleName());
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The layout hands back the item that held the pages, for the
        // caller to delete.
        delete ui->middle->replaceWidget(ui->PC, scroll);
        scroll->setWidget(ui->PC);
    }
    setFixedSize(size().boundedTo(room));
}
