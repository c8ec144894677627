#pragma once

class QLabel;
class QString;

// Shows a text in a label that has an accessible name of its own, a counter
// or a status panel ("Tracks found", "Download speed"). A screen reader
// reads a label's accessible name in place of its text, so the text goes to
// its accessible description as well, which follows every change.
void showLabelText(QLabel &label, const QString &text);
