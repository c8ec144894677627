/*
 * Builds a dialog whose rows and outer size grow with the font, handles Enter and Escape itself,
 * and moves to the screen's centre on each show event.
 */
#include "shell/TfrmAbout.h"

#include "pictures/Pictures.h"
#include "shell/ScreenPlacement.h"

#include "shell/TextFit.h"
#include "ui_TfrmAbout.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmAbout>())
{
    ui->setupUi(this);
    ui->imgBanner->setPixmap(Pictures::aboutBanner(devicePixelRatioF()));
    for (QLabel *caption : {ui->lblVersionCaption, ui->lblCopyrightCaption, ui->lblInfoCaption}) {
        // Set before the width and height are measured below, since bold text needs more room.
        QFont bold(u"Segoe UI"_s, font().pointSize());
        bold.setBold(true);
        caption->setFont(bold);
        // The design's 80 pixels, or the caption's width in a larger font.
        caption->setMinimumWidth(std::max(80, caption->sizeHint().width()));
    }
    for (QLabel *oneLine : {ui->lblVersionCaption, ui->lblVersion, ui->lblCopyrightCaption, ui->lblCopyright})
        oneLine->setFixedHeight(textRowHeight(*oneLine, 25));
    fitFixedSize(*ui->btnClose, {100, 25});
    // Comes last because the layout's needs depend on the sizes fixed above.
    fitDialogSize(*this, {475, 342});
}

// Defined here, where Ui::TfrmAbout is complete, as unique_ptr needs to delete it.
TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused button, which is not the dialog's default one.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        // Accepted even when no button has focus, so Enter never reaches QDialog, which would
        // click its default button.
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Centred on the screen, wherever the main window stands.
    centreOnScreen(*this);
    // QDialog places a dialog not yet moved over its parent, so the centring comes first.
    QDialog::showEvent(event);
}
