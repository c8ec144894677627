#include "downloads/ProgressBarPainter.h"

#include "downloads/DownloadListModel.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal CornerRadius = 1.5;
constexpr int SquareEnd = 3;

} // namespace

QString ProgressBarPainter::label(const QString &status, float percent)
{
    return DownloadProgressText(status, static_cast<double>(percent));
}

QRect ProgressBarPainter::labelRect(const QRect &cell)
{
    return cell.adjusted(1, 1, -1, -1);
}

int ProgressBarPainter::fillExtent(const QRect &label, float percent)
{
    return static_cast<int>(std::trunc((label.width() + 1) * (static_cast<double>(percent) / 100.0)));
}

QFont ProgressBarPainter::labelFontFor(const QFont &font, int lineHeight)
{
    // A pixel size is the letters' size; the line adds the font's leading
    // to it. Scale it down so that the whole line fits the bar.
    QFont sized = font;
    lineHeight = std::max(1, lineHeight);
    sized.setPixelSize(lineHeight);
    const int natural = QFontMetrics(sized).height();
    if (natural <= lineHeight)
        return sized;
    int pixels = std::max(1, lineHeight * lineHeight / natural);
    sized.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(sized).height() > lineHeight)
        sized.setPixelSize(--pixels);
    return sized;
}

void ProgressBarPainter::paint(QPainter &painter, const QRect &cell, const QFont &font, const QColor &textColour,
                               const QString &status, float percent)
{
    const QRect bar = labelRect(cell);
    if (bar.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);

    painter.setBrush(TrackColour);
    painter.drawRoundedRect(QRectF(bar), CornerRadius, CornerRadius);

    // The extent counts the pixel past the right edge, the painted part
    // stops one short of it, as the track does.
    const int extent = std::clamp(fillExtent(bar, percent), 0, bar.width() + 1);
    const int filled = extent - 1;
    if (filled > 0) {
        painter.setBrush(FillColour);
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), filled, bar.height()), CornerRadius, CornerRadius);
        // Only the start of the fill is rounded; its moving end is square.
        if (extent > SquareEnd) {
            painter.drawRect(QRectF(bar.left() + extent - SquareEnd, bar.top(), SquareEnd - 1, bar.height()));
        }
    }

    const QFont labelFont = labelFontFor(font, bar.height());
    painter.setFont(labelFont);
    painter.setPen(textColour);
    const QString text = QFontMetrics(labelFont).elidedText(label(status, percent), Qt::ElideRight, bar.width());
    painter.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}
