#include "shell/TfrmAbout.h"

#include "app/pictures/Pictures.h"
#include "shell/ScreenPlacement.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold(u"Segoe UI"_s, parent->font().pointSize());
    bold.setBold(true);
    label->setFont(bold);
    label->setFixedWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"About Wavecrate"_s);
    setFixedSize(475, 342);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *banner = new QLabel(this);
    banner->setObjectName(u"imgBanner"_s);
    banner->setFixedSize(475, 185);
    banner->setScaledContents(true);
    banner->setPixmap(Pictures::aboutBanner(devicePixelRatioF()));
    column->addWidget(banner);

    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    column->addWidget(line);

    auto *rows = new QGridLayout;
    rows->setContentsMargins(8, 8, 12, 4);
    rows->setHorizontalSpacing(6);
    rows->setVerticalSpacing(0);
    const auto addRow = [&](int at, const QString &caption, QLabel *value, int height) {
        QLabel *label = captionLabel(caption, this);
        label->setFixedHeight(height);
        value->setFixedHeight(height);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rows->addWidget(label, at, 0);
        rows->addWidget(value, at, 1);
    };
    auto *version = new QLabel(u"1.0.0.0"_s, this);
    version->setObjectName(u"lblVersion"_s);
    addRow(0, u"Version:"_s, version, 25);
    auto *copyright = new QLabel(u"Copyright © 2026 Nordvane, written by Tessaly Lindqvist"_s, this);
    copyright->setObjectName(u"lblCopyright"_s);
    addRow(1, u"Copyright:"_s, copyright, 25);
    auto *info = new QLabel(u"Wavecrate is free to use, without limitations. Would you like an edition with your own "
                            "company name and logo? Write to info@nordvane.com. And if you like Wavecrate, please like "
                            "Nordvane on Facebook!"_s,
                            this);
    info->setObjectName(u"lblInfo"_s);
    info->setWordWrap(true);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(2, u"Info:"_s, info, 48);
    rows->setColumnStretch(1, 1);
    column->addLayout(rows);
    column->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    auto *close = new QPushButton(u"Close"_s, this);
    close->setObjectName(u"btnClose"_s);
    close->setFixedSize(100, 25);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    column->addLayout(buttons);
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Centred on the screen, wherever the main window stands.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}
