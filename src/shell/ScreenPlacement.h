#pragma once

class QWidget;

// Moves a top-level window to the middle of the screen it is on. The frame,
// where the platform already knows it, is what looks centred.
void centreOnScreen(QWidget &window);
