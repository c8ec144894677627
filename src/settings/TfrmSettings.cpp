/*
 * Builds a fixed-size dialog of three tab pages in code and carries a set of values into its
 * widgets and back. The constructor makes the widgets and wires the signals, setValues() fills
 * them and values() reads them again. In between, the widgets alone hold what the user changed. OK
 * and Cancel just end the dialog with their result, so applying the values is up to the caller.
 */
#include "settings/TfrmSettings.h"

#include "app/pictures/Pictures.h"
#include "format/ByteStringFormat.h"
#include "service/DefaultUserAgent.h"
#include "settings/SettingsStore.h"
#include "shell/ScreenPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A label that shortens its text with an ellipsis at the end when the text
// does not fit.
class ElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Draws the text in place of QLabel's own painting, so a pixmap or rich text set on this label
    // would not appear. Only the drawn string is shortened; text() keeps the whole.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// With a null parent the label belongs to nobody until page() adopts it.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Stacks the note above the group on a new sheet, which owns both from here on, and adds it as the
// next tab. No stretch is added, so a caller can still append a group; callers cast the sheet's
// layout to QVBoxLayout, so it must stay one.
QWidget *page(QTabWidget *pages, const QString &name, const QString &tab, QLabel *noteLabel, QGroupBox *group)
{
    auto *sheet = new QWidget(pages);
    sheet->setObjectName(name);
    auto *column = new QVBoxLayout(sheet);
    noteLabel->setParent(sheet);
    group->setParent(sheet);
    column->addWidget(noteLabel);
    column->addWidget(group);
    pages->addTab(sheet, tab);
    return sheet;
}

} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The first entry is what the combo box shows until setValues() runs.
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
{
    setObjectName(u"frmSettings"_s);
    setWindowTitle(u"Settings"_s);
    // Of this height 73 go to the header and 33 to the button strip; the bevel and the tab pages
    // share the other 377.
    setFixedSize(491, 483);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header strip.
    auto *header = new QWidget(this);
    header->setFixedHeight(73);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 0, 0);
    auto *titles = new QVBoxLayout;
    auto *lblTitle = new QLabel(u"Settings"_s, header);
    lblTitle->setObjectName(u"lblTitle"_s);
    QFont titleFont(u"Segoe UI"_s);
    titleFont.setBold(true);
    titleFont.setPointSizeF(font().pointSizeF() * 1.6);
    lblTitle->setFont(titleFont);
    auto *lblComment = new QLabel(u"Wavecrate Settings"_s, header);
    lblComment->setObjectName(u"lblComment"_s);
    titles->addWidget(lblTitle);
    titles->addWidget(lblComment);
    titles->addStretch();
    headerRow->addLayout(titles, 1);
    auto *picture = new QLabel(header);
    picture->setFixedSize(203, 73);
    picture->setPixmap(Pictures::settingsHeaderPicture(devicePixelRatioF()));
    headerRow->addWidget(picture, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addWidget(header);
    auto *bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    column->addWidget(bevel);

    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(8, 8, 8, 8);
    middle->addWidget(PC);
    column->addLayout(middle, 1);

    // Common.
    auto *agentGroup = new QGroupBox(u" Useragent: "_s);
    cbUseragent = new QComboBox(agentGroup);
    cbUseragent->setObjectName(u"cbUseragent"_s);
    cbUseragent->setEditable(true);
    // Typed text stays in the field; pressing Enter there does not add it to the presets.
    cbUseragent->setInsertPolicy(QComboBox::NoInsert);
    cbUseragent->addItems(UseragentPresets());
    (new QVBoxLayout(agentGroup))->addWidget(cbUseragent);
    tsCommon = page(PC, u"tsCommon"_s, u" Common: "_s,
                    note(u"You can change the useragent if you encounter problems with the downloader. Only "
                         "change this if you know what it is for, if you change it the downloader might not "
                         "work as expected!"_s,
                         nullptr),
                    agentGroup);
    // Needs the sheet that page() returned. The stretch has to come after both groups to keep them
    // at the top.
    auto *commonGroup = new QGroupBox(u" Common: "_s, tsCommon);
    cbRememberWindow = new QCheckBox(u"Remember window position"_s, commonGroup);
    cbRememberWindow->setObjectName(u"cbRememberWindow"_s);
    (new QVBoxLayout(commonGroup))->addWidget(cbRememberWindow);
    auto *commonLayout = static_cast<QVBoxLayout *>(tsCommon->layout());
    commonLayout->addWidget(commonGroup);
    commonLayout->addStretch();

    // Service client ID.
    auto *idGroup = new QGroupBox(u" SoundCloud Client-id: "_s);
    edtClientID = new QLineEdit(idGroup);
    edtClientID->setObjectName(u"edtClientID"_s);
    (new QVBoxLayout(idGroup))->addWidget(edtClientID);
    TabSheet5 = page(PC, u"TabSheet5"_s, u" SoundCloud: "_s,
                     note(u"Only change the SoundCloud Client-id if you have problems, and you know what the "
                          "Client-id is and where to get it. If you enter a invalid Client-id the application "
                          "might not work as expected!"_s,
                          nullptr),
                     idGroup);
    static_cast<QVBoxLayout *>(TabSheet5->layout())->addStretch();

    // Download speed limit.
    auto *throttleGroup = new QGroupBox(u" Throttle: "_s);
    auto *throttleColumn = new QVBoxLayout(throttleGroup);
    auto *firstLine = new QHBoxLayout;
    cbThrottle = new QCheckBox(u"Active"_s, throttleGroup);
    cbThrottle->setObjectName(u"cbThrottle"_s);
    firstLine->addWidget(cbThrottle);
    firstLine->addStretch();
    auto *speedBox = new QFrame(throttleGroup);
    speedBox->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    speedBox->setFixedWidth(120);
    auto *speedRow = new QHBoxLayout(speedBox);
    speedRow->setContentsMargins(4, 2, 4, 2);
    auto *speedIcon = new QLabel(speedBox);
    speedIcon->setPixmap(Pictures::speedGlyph().pixmap(QSize(16, 16)));
    speedRow->addWidget(speedIcon);
    // This text stands until the slider first changes value, as setting 0 on a slider already at 0
    // emits no valueChanged. Margins and icon leave at most 96 of the box's 120 pixels, so a
    // longer text is elided.
    lblSpeed = new ElidedLabel(u"1,0 Mbps"_s, speedBox);
    lblSpeed->setObjectName(u"lblSpeed"_s);
    speedRow->addWidget(lblSpeed, 1);
    firstLine->addWidget(speedBox);
    throttleColumn->addLayout(firstLine);
    tbSpeed = new QSlider(Qt::Horizontal, throttleGroup);
    tbSpeed->setObjectName(u"tbSpeed"_s);
    tbSpeed->setRange(0, ThrottleStepCount - 1);
    tbSpeed->setTickPosition(QSlider::TicksBothSides);
    tbSpeed->setTickInterval(1);
    tbSpeed->setPageStep(5);
    throttleColumn->addWidget(tbSpeed);
    connect(tbSpeed, &QSlider::valueChanged, this, &TfrmSettings::tbSpeedChange);
    TabSheet1 = page(PC, u"TabSheet1"_s, u" Download Speed Limit: "_s,
                     note(u"You can set a download speed limit to throttle the download speed. This can be "
                          "usefull if you download a big list of MP3's, and to prevent the downloader to use "
                          "all available download speed."_s,
                          nullptr),
                     throttleGroup);
    static_cast<QVBoxLayout *>(TabSheet1->layout())->addStretch();

    // Buttons.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 4);
    buttons->addStretch();
    btnOK = new QPushButton(u"OK"_s, this);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel = new QPushButton(u"Cancel"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    for (QPushButton *button : {btnOK, btnCancel}) {
        button->setFixedSize(100, 25);
        // Push buttons in a dialog are auto-default, and QDialog would make one of them its
        // default button. Switched off, Enter is left to keyPressEvent().
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *strip = new QWidget(this);
    strip->setFixedHeight(33);
    // The buttons become the strip's children when it takes their layout. Its 33 pixels are a
    // button's 25 plus a margin of 4 above and below.
    strip->setLayout(buttons);
    column->addWidget(strip);
}

// The user agent need not be one of the presets. The slider clamps its value, so a ThrottleSpeed
// of 9 becomes 6, and values() then returns 6. A step that differs from the current one runs
// tbSpeedChange() within this call.
void TfrmSettings::setValues(const DialogSettings &values)
{
    PC->setCurrentIndex(0);
    edtClientID->setText(values.ClientID);
    cbUseragent->setEditText(values.Useragent);
    cbRememberWindow->setChecked(values.RememberWindowPos);
    cbThrottle->setChecked(values.ThrottleDownload);
    tbSpeed->setValue(values.ThrottleSpeed);
}

// For an editable combo box currentText() is what the field shows, typed or picked. The speed is
// read even when Active is unchecked, so switching the limit off keeps the chosen step. The
// initialisers must follow the member order of DialogSettings.
DialogSettings TfrmSettings::values() const
{
    return {
        .Useragent = cbUseragent->currentText(),
        .ClientID = edtClientID->text(),
        .RememberWindowPos = cbRememberWindow->isChecked(),
        .ThrottleDownload = cbThrottle->isChecked(),
        .ThrottleSpeed = tbSpeed->value(),
    };
}

// Reads the step from the slider, as the connection drops the value that valueChanged carries.
void TfrmSettings::tbSpeedChange()
{
    lblSpeed->setText(FormatBitsString(ThrottleStepBits(tbSpeed->value()), false, bsfDefault));
}

void TfrmSettings::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // QDialog would reject the dialog on Escape; marking the key as handled here prevents that.
    case Qt::Key_Escape: event->accept(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cast gives null when no push button has the focus, and null equals neither button,
        // so Enter then does nothing.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button == btnOK || button == btnCancel)
            button->click();
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

// Runs at each show, so a place the user dragged the dialog to lasts only until it is hidden.
// QDialog's handler puts an unmoved dialog over its parent, so the centring comes first.
void TfrmSettings::showEvent(QShowEvent *event)
{
    // Centred on the screen, wherever the main window stands.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}
