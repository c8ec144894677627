/*
 * Takes the larger of a designed size and what the content needs at the time of the call, so fonts
 * and texts have to be set first.
 */
#include "shell/TextFit.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

int textRowHeight(const QWidget &widget, int designed, int padding)
{
    // With a padding of 8, a designed 25 holds for a font 16 pixels high, while one of 24 gives
    // 32.
    return std::max(designed, widget.fontMetrics().height() + padding);
}

void fitFixedSize(QWidget &widget, QSize designed)
{
    const int height = std::max(textRowHeight(widget, designed.height()), widget.minimumSizeHint().height());
    widget.setFixedSize(std::max(designed.width(), widget.sizeHint().width()), height);
}

void fitDialogSize(QDialog &dialog, QSize designed)
{
    QLayout *layout = dialog.layout();
    // Brings pending layout changes up to date before measuring.
    layout->activate();
    const int width = std::max(designed.width(), layout->minimumSize().width());
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->minimumSize().height();
    dialog.setFixedSize(width, std::max(designed.height(), needed));
}
