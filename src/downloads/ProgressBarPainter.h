#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// A download's progress as a flat bar labelled with its status and
// percentage, drawn into one cell.
class ProgressBarPainter final
{
public:
    static constexpr QColor TrackColour{235, 235, 235};
    static constexpr QColor FillColour{132, 193, 255};

    // "Downloading 45%": the status, a space, the whole percentage.
    static QString label(const QString &status, float percent);

    // The cell less one pixel on every side; the bar and its label fill it.
    static QRect labelRect(const QRect &cell);

    // The done part of the bar, measured over the label rectangle and one
    // pixel beyond its right edge, so that at 100 it ends flush.
    static int fillExtent(const QRect &label, float percent);

    // The given font at the largest size whose line is no taller than
    // lineHeight pixels.
    static QFont labelFontFor(const QFont &font, int lineHeight);

    // Paints the bar and its label, leaving the painter as it found it.
    static void paint(QPainter &painter, const QRect &cell, const QFont &font, const QColor &textColour,
                      const QString &status, float percent);
};
