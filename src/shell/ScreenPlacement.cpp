/*
 * Works out window positions from the screens' available areas, which leave out taskbars and
 * docks. placeOnScreens() is arithmetic on rectangles alone and takes the first as its fallback,
 * which is why availableScreenAreas() puts the primary screen first.
 */
#include "shell/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window.frameGeometry().size();
    window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

QRect placeOnScreens(const QRect &frame, const QList<QRect> &availableAreas)
{
    if (availableAreas.isEmpty())
        return frame;
    QRect area = availableAreas.first();
    qint64 largestOverlap = 0;
    for (const QRect &each : availableAreas) {
        if (each.contains(frame))
            return frame;
        const QRect overlap = each.intersected(frame);
        const qint64 size = qint64(overlap.width()) * overlap.height();
        // Areas that do not touch the frame count as 0 and never win; on a tie the earlier area
        // stays.
        if (size > largestOverlap) {
            largestOverlap = size;
            area = each;
        }
    }
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    // Shrinking first keeps the upper bound from falling below the lower, which std::clamp
    // requires. QRect's right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a
    // frame 800 wide remembered at 2500 moves to 1120.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}
