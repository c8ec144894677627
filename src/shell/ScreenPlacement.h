#pragma once

#include <QList>
#include <QRect>

class QWidget;

// Moves a top-level window to the middle of the screen it is on. The frame,
// where the platform already knows it, is what looks centred.
void centreOnScreen(QWidget &window);

// Where a window whose outer frame was remembered at `frame` goes among the
// screens' available areas (the first one is the primary screen's): where
// it was, when it lies wholly on one of them; else on the screen it overlaps
// most (the primary when none), shrunk to fit and moved inside, so that a
// monitor unplugged since or a changed arrangement never leaves the window
// out of reach.
QRect placeOnScreens(const QRect &frame, const QList<QRect> &availableAreas);

// The available areas of the connected screens, the primary screen's first.
QList<QRect> availableScreenAreas();
