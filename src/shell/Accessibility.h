#pragma once

class QAbstractSpinBox;
class QComboBox;
class QLabel;
class QString;

// Shows a text in a label that has an accessible name of its own, a counter
// or a status panel ("Tracks found", "Download speed"). A screen reader
// reads a label's accessible name in place of its text, so the text goes to
// its accessible description as well, which follows every change.
void showLabelText(QLabel &label, const QString &text);

// Gives a combo box's own parts its accessible name and description: the
// text field that has the focus while the user types in an editable one,
// and the drop-down list, which a screen reader announces when it opens.
void nameComboBoxParts(QComboBox &box);

// Gives a spin box's text field, which has the focus, its accessible name.
void nameSpinBoxParts(QAbstractSpinBox &box);
