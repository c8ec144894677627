/*
 * Paints a label's text cut to the width at hand and offers the whole text as a tooltip; both
 * measure with the same font and contents rectangle, so they agree on when it is cut.
 */
#include "shell/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

bool ElidedLabel::event(QEvent *event)
{
    // A tooltip of its own, where one is set, wins.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The event ends here either way, and a text that fits also removes a tip still showing.
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
