/*
 * Lays out and paints a tool button's picture and caption as one centred group. The style draws
 * the bare button first, then the picture and the caption go over it at rectangles worked out from
 * the icon size, the caption's width and the gap. Those widths also feed the size hint, so a
 * change to one of them needs updateGeometry() as well as a repaint. A change to the default
 * action brings its text back, mnemonic included.
 */
#include "app/ImageButton.h"

#include <algorithm>

#include <QAction>
#include <QActionEvent>
#include <QKeyEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

ImageButton::ImageButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void ImageButton::setImageSpacing(int pixels)
{
    m_imageSpacing = pixels;
    updateGeometry();
    update();
}

int ImageButton::contentWidth() const
{
    const int captionWidth = showsCaption() ? fontMetrics().horizontalAdvance(shownCaption()) : 0;
    if (icon().isNull())
        return captionWidth;
    // A 16 px picture, a gap of 4 and a 40 px caption make 60, which contentLeft() starts at 20 in
    // a 100 px button. An empty caption adds no gap.
    return iconSize().width() + (captionWidth > 0 ? m_imageSpacing + captionWidth : 0);
}

int ImageButton::contentLeft() const
{
    // A caption too long for the button starts at the left edge and is
    // cut at the right rather than losing its beginning.
    return std::max(0, (width() - contentWidth()) / 2);
}

QString ImageButton::shownCaption() const
{
    QString caption = text();
    // The search resumes past the character after a removed mark, so a doubled mark leaves one: "A
    // && B" is measured as "A & B".
    for (qsizetype at = caption.indexOf(u'&'); at >= 0; at = caption.indexOf(u'&', at + 1))
        caption.remove(at, 1);
    return caption;
}

bool ImageButton::showsCaption() const
{
    return toolButtonStyle() != Qt::ToolButtonIconOnly || icon().isNull();
}

QRect ImageButton::imageRect() const
{
    if (icon().isNull())
        return {};
    const QSize size = iconSize();
    return {QPoint(contentLeft(), (height() - size.height()) / 2), size};
}

QRect ImageButton::captionRect() const
{
    // QRect::right() is the last pixel inside the picture, hence the 1.
    const int left = icon().isNull() ? contentLeft() : imageRect().right() + 1 + m_imageSpacing;
    return {left, 0, std::max(0, width() - left), height()};
}

QSize ImageButton::sizeHint() const
{
    const QSize base = QToolButton::sizeHint();
    return {std::max(base.width(), contentWidth() + 12), base.height()};
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    QPoint shift;
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        shift = {style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                 style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this)};

    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&painter, imageRect().translated(shift), Qt::AlignCenter, mode);
    }
    if (showsCaption()) {
        const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                                             : Qt::TextHideMnemonic;
        // The text goes in with its mark, which drawItemText underlines or hides; shownCaption()
        // only measures.
        painter.drawItemText(captionRect().translated(shift), Qt::AlignLeft | Qt::AlignVCenter | mnemonic, palette(),
                             isEnabled(), text(), QPalette::ButtonText);
    }
}

void ImageButton::actionEvent(QActionEvent *event)
{
    QToolButton::actionEvent(event);
    // Must follow the base class's handling, which would otherwise overwrite the text set here.
    if (event->action() == defaultAction() && event->type() != QEvent::ActionRemoved
        && text() != defaultAction()->text()) {
        setText(defaultAction()->text());
        updateGeometry();
    }
}

void ImageButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored; with Ctrl, Shift or Alt
    // the key goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}
