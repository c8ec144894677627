// The desktop's menus show the hand-written scalable icon; the window, the
// tray and the icon's PNG sizes are drawn in code. They must be one picture.

#include "pictures/Pictures.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

class IconTest final : public QObject
{
    Q_OBJECT

private slots:
    void scalableIconIsTheDrawnOne();
};

void IconTest::scalableIconIsTheDrawnOne()
{
    // The largest size, where a shape moved by a fraction of the icon's
    // 64-unit grid is whole pixels.
    const int pixels = 256;
    QSvgRenderer svg(QStringLiteral(ICON_SVG_FILE));
    QVERIFY(svg.isValid());
    QImage fromSvg(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    fromSvg.fill(Qt::transparent);
    QPainter painter(&fromSvg);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QImage drawn = Pictures::applicationIconImage(pixels).convertToFormat(fromSvg.format());

    // The two part by up to a quarter of the scale where they smooth a
    // rounded corner differently; half a grid unit of difference in any shape
    // parts by far more.
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const QRgb a = fromSvg.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (difference > 80)
                QFAIL(qPrintable(u"at %1,%2 the SVG has #%3, the drawing #%4"_s.arg(x)
                                     .arg(y)
                                     .arg(a, 8, 16, QLatin1Char('0'))
                                     .arg(b, 8, 16, QLatin1Char('0'))));
        }
    }
}

QTEST_MAIN(IconTest)
#include "IconTest.moc"
