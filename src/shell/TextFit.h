#pragma once

#include <QSize>

class QDialog;
class QWidget;

// The designed pixel sizes hold at the desktop's default font. A larger font
// (text scaled to 150 %, say) would clip text in rows of those sizes, so
// each of these grows a row or a window to what its text needs, never
// below the design.

// Room above and below a line of text: in a button, and in a sunken panel
// (its frame).
inline constexpr int ButtonTextPadding = 8;
inline constexpr int PanelTextPadding = 2;

// The height of a one-line row of text in the widget's font.
int textRowHeight(const QWidget &widget, int designed, int padding = ButtonTextPadding);

// Fixes a widget's size at its design, or larger where its text needs more.
void fitFixedSize(QWidget &widget, QSize designed);

// Fixes a dialog's size at its design, or at what its layout needs for its
// contents at that width (word-wrapped text included) when that is more.
void fitDialogSize(QDialog &dialog, QSize designed);
