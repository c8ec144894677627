/*
 * Draws the program's pictures from vector shapes at run time, so that they can be rendered at any
 * pixel size. Small glyphs are painter functions in a 16-unit box, which smallIcon renders at one
 * and two times their logical size. The banners go through renderScene, which sets up a high-DPI
 * image and calls a lambda that layers a wave backdrop, the icon and, in two of them, the
 * wordmark. The application icon has its own 64-unit box and is reused inside the banners by
 * paintIconIn.
 */
#include "pictures/Pictures.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace Pictures {
namespace {

// One palette for every picture: mid-tone fills that read on light and on
// dark panels, each with a darker edge of the same hue.
struct Tone
{
    // The colours are written without an alpha byte. QColor's constructor from QRgb ignores alpha
    // and makes them opaque, so transparency has to be set separately, as paintBackdrop does.
    QRgb fill;
    QRgb edge;
};

constexpr Tone green{0x3FA66B, 0x2A7549};
constexpr Tone amber{0xEDA942, 0xB0761C};
constexpr Tone amberDeep{0xC98A2E, 0x94621A};
constexpr Tone coral{0xE0644F, 0xA4432F};
constexpr Tone blue{0x3F86C6, 0x2A5E90};
constexpr Tone teal{0x2A9D8F, 0x1C6E64};
constexpr Tone slate{0x7D8CA3, 0x4E5C71};
constexpr QRgb glass = 0xDDECF8;

constexpr QRgb brandTeal = 0x2BA597;
constexpr QRgb brandBlue = 0x2F6BAE;
constexpr QRgb nightLeft = 0x17303F;
constexpr QRgb nightRight = 0x1E5259;
constexpr QRgb waveLight = 0x5FD0C0;
constexpr QRgb wordmark = 0xF3F8FA;

// Small pictures are drawn in a 16-unit box. Widths are given per picture so
// that edges stay 1 px and lines 2 px at the picture's logical size, whether
// it is 16 or 24 px, and double together with the pixels on high-DPI screens.
struct Ink
{
    // Both widths are in units of the 16-unit box, not in pixels; renderSmall works them out.
    qreal edge;
    qreal line;
};

constexpr qreal grid = 16.0;
constexpr qreal cornerRadius = 1.75;

using Painter = void (*)(QPainter &, const Ink &);

QPen roundPen(QRgb colour, qreal width)
{
    return QPen(QColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillShape(QPainter &p, const QPainterPath &path, const Tone &tone, const Ink &ink)
{
    // The pen runs along the middle of the outline, so half of the edge width falls outside the
    // path. Shapes need that much room before the border of the box.
    p.setPen(roundPen(tone.edge, ink.edge));
    p.setBrush(QColor(tone.fill));
    p.drawPath(path);
}

void strokeLine(QPainter &p, const QPainterPath &path, QRgb colour, qreal width)
{
    p.setPen(roundPen(colour, width));
    // Without this, drawPath would fill an open path with the brush left by the shape before it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Joins the last point to the first; otherwise the edge would be missing on that side.
    path.closeSubpath();
    return path;
}

void paintPlay(QPainter &p, const Ink &ink)
{
    fillShape(p, polygonPath({{4.5, 2.5}, {13.5, 8.0}, {4.5, 13.5}}), green, ink);
}

void paintPause(QPainter &p, const Ink &ink)
{
    QPainterPath bars;
    // The bars cover 3.5 to 6.5 and 9.5 to 12.5, which is symmetric about the middle of the box at
    // 8.
    bars.addRoundedRect(QRectF(3.5, 2.5, 3.0, 11.0), cornerRadius * 0.7, cornerRadius * 0.7);
    bars.addRoundedRect(QRectF(9.5, 2.5, 3.0, 11.0), cornerRadius * 0.7, cornerRadius * 0.7);
    fillShape(p, bars, amber, ink);
}

void paintStop(QPainter &p, const Ink &ink)
{
    QPainterPath square;
    square.addRoundedRect(QRectF(3.5, 3.5, 9.0, 9.0), cornerRadius, cornerRadius);
    fillShape(p, square, coral, ink);
}

void paintMagnifier(QPainter &p, const Ink &ink)
{
    // The handle comes first so that the lens covers its upper end. The rim crosses the diagonal
    // at about 9.93 and the handle starts at 10.2, which is still under the ring's stroke.
    QPainterPath handle;
    handle.moveTo(10.2, 10.2);
    handle.lineTo(13.8, 13.8);
    strokeLine(p, handle, slate.fill, ink.line * 1.35);

    p.setPen(roundPen(blue.fill, ink.line));
    p.setBrush(QColor(glass));
    p.drawEllipse(QPointF(6.75, 6.75), 4.5, 4.5);
}

void paintDownload(QPainter &p, const Ink &ink)
{
    QPainterPath tray;
    tray.moveTo(2.0, 10.0);
    tray.lineTo(2.0, 14.0);
    tray.lineTo(14.0, 14.0);
    tray.lineTo(14.0, 10.0);
    strokeLine(p, tray, slate.fill, ink.line);

    // The arrow's tip ends at 11, above the tray's floor at 14, and its head from 3.5 to 12.5 fits
    // between the tray's sides at 2 and 14.
    fillShape(p, polygonPath({{6.5, 1.5}, {9.5, 1.5}, {9.5, 6.0}, {12.5, 6.0}, {8.0, 11.0}, {3.5, 6.0}, {6.5, 6.0}}),
              teal, ink);
}

void paintGear(QPainter &p, const Ink &ink)
{
    const QPointF centre(8.0, 8.0);
    QPainterPath gear;
    gear.addEllipse(centre, 5.0, 5.0);
    QPainterPath tooth;
    // The tooth is built around the origin, pointing up. Its inner end at 3.3 lies well inside the
    // disc of radius 5, so that the union leaves no gap.
    tooth.addRoundedRect(QRectF(-1.4, -7.3, 2.8, 4.0), 0.6, 0.6);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        // QTransform applies the last call first: the tooth turns about the origin and then moves
        // to the centre. Swapping the two calls would swing the centre itself around.
        turn.translate(centre.x(), centre.y());
        turn.rotate(45.0 * i);
        // Uniting the shapes gives a single outline, so no edge is drawn where a tooth meets the
        // disc.
        gear = gear.united(turn.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(centre, 2.2, 2.2);
    fillShape(p, gear.subtracted(hole), slate, ink);
}

void paintTag(QPainter &p, const Ink &ink)
{
    // Drawn lying flat around the origin with its point to the right. The turn of 135 degrees is
    // clockwise on screen, which brings the point from (6.5, 0) to about (3.4, 12.6) at the lower
    // left and the hole to the upper right.
    QPainterPath tag = polygonPath({{-6.5, -3.6}, {2.4, -3.6}, {6.5, 0.0}, {2.4, 3.6}, {-6.5, 3.6}});
    QPainterPath hole;
    hole.addEllipse(QPointF(-3.8, 0.0), 1.3, 1.3);
    QTransform turn;
    turn.translate(8.0, 8.0);
    turn.rotate(135.0);
    fillShape(p, turn.map(tag.subtracted(hole)), amber, ink);
}

void paintRefresh(QPainter &p, const Ink &ink)
{
    const QPointF centre(8.0, 8.5);
    const qreal radius = 5.0;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Clockwise from two o'clock round to twelve, where the head points
    // right across the gap: a level head stays crisp at 16 px.
    QPainterPath arc;
    // Qt counts arc angles anticlockwise from three o'clock, so a negative sweep runs clockwise:
    // 30 less 300 is -270, the same place as 90, the top of the circle.
    arc.arcMoveTo(circle, 30.0);
    arc.arcTo(circle, 30.0, -300.0);
    strokeLine(p, arc, blue.fill, ink.line);

    // The head's base lies 0.8 to the left of the arc's end, so that it covers the round cap of
    // the line.
    const QPointF top(centre.x(), centre.y() - radius);
    fillShape(p, polygonPath({top + QPointF(3.0, 0.0), top + QPointF(-0.8, -3.0), top + QPointF(-0.8, 3.0)}), blue,
              ink);
}

void paintOpenFolder(QPainter &p, const Ink &ink)
{
    QPainterPath back;
    back.addRoundedRect(QRectF(1.5, 4.0, 11.5, 9.5), cornerRadius * 0.8, cornerRadius * 0.8);
    QPainterPath tab;
    // The tab reaches down to 5.5, past the back's top at 4.0, so that the union forms one
    // outline.
    tab.addRoundedRect(QRectF(1.5, 2.5, 5.5, 3.0), cornerRadius * 0.7, cornerRadius * 0.7);
    fillShape(p, back.united(tab), amberDeep, ink);

    fillShape(p, polygonPath({{4.2, 7.0}, {15.0, 7.0}, {12.6, 13.5}, {1.5, 13.5}}), amber, ink);
}

void paintFlag(QPainter &p, const Ink &ink)
{
    QPainterPath cloth;
    cloth.moveTo(4.5, 2.5);
    cloth.cubicTo(7.0, 0.6, 10.0, 4.6, 13.5, 2.8);
    cloth.lineTo(13.5, 9.2);
    cloth.cubicTo(10.0, 11.0, 7.0, 7.0, 4.5, 8.9);
    cloth.closeSubpath();
    fillShape(p, cloth, green, ink);

    // Drawn after the cloth to hide its left edge: the cloth starts at 4.5, under the pole's
    // stroke around 4.0.
    QPainterPath pole;
    pole.moveTo(4.0, 2.0);
    pole.lineTo(4.0, 14.5);
    strokeLine(p, pole, slate.fill, ink.line);
}

void paintSpeedometer(QPainter &p, const Ink &ink)
{
    const QPointF centre(8.0, 9.5);
    const qreal radius = 6.0;
    const QRectF dial(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    QPainterPath scale;
    // The scale runs clockwise from 210 degrees at the lower left to -30 at the lower right,
    // leaving the bottom open.
    scale.arcMoveTo(dial, 210.0);
    scale.arcTo(dial, 210.0, -240.0);
    strokeLine(p, scale, slate.fill, ink.line);

    QPainterPath reached;
    reached.arcMoveTo(dial, 210.0);
    // Ends at 210 less 165, which is 45 degrees, the angle of the needle. Change the two together.
    reached.arcTo(dial, 210.0, -165.0);
    strokeLine(p, reached, teal.fill, ink.line);

    const qreal needleAngle = qDegreesToRadians(45.0);
    QPainterPath needle;
    needle.moveTo(centre);
    // The sine is negated because y grows downwards. At 4.6 the needle stops short of the scale at
    // radius 6.
    needle.lineTo(centre + QPointF(std::cos(needleAngle), -std::sin(needleAngle)) * 4.6);
    strokeLine(p, needle, coral.fill, ink.line * 0.8);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(slate.fill));
    p.drawEllipse(centre, 1.5, 1.5);
}

// Callers pick a picture by its position, so reordering changes what an index means. The size has
// to match the entries: a larger number would leave null painters that imageListCount still
// counts.
constexpr std::array<Painter, 9> imageList{
    paintPlay, paintPause, paintStop, paintMagnifier, paintDownload, paintGear, paintTag, paintRefresh, paintOpenFolder,
};

QImage transparentImage(const QSize &pixels)
{
    // A new QImage has undefined pixels, so the fill is needed before anything is blended onto it.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPixmap renderSmall(Painter paint, int logicalSize, int pixels)
{
    QImage image = transparentImage(QSize(pixels, pixels));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = pixels / grid;
    p.scale(scale, scale);
    // For a 24 px picture this is 16 / 24, about 0.67 units. At 24 pixels the scale is 1.5 and an
    // edge comes out 1 pixel wide; at 48 pixels the scale is 3 and it is 2.
    const qreal unitsPerLogicalPixel = grid / logicalSize;
    paint(p, Ink{1.0 * unitsPerLogicalPixel, 2.0 * unitsPerLogicalPixel});
    p.end();
    return QPixmap::fromImage(image);
}

QIcon smallIcon(Painter paint, int logicalSize)
{
    QIcon icon;
    icon.addPixmap(renderSmall(paint, logicalSize, logicalSize));
    // Keeps the logical size while doubling the pixels, so that strokes grow with the shape.
    icon.addPixmap(renderSmall(paint, logicalSize, 2 * logicalSize));
    return icon;
}

// The application icon lives in a 64-unit box; resources/icons/wavecrate.svg
// draws the same shapes and must follow any change here (the icon test
// compares the two).
constexpr std::array<qreal, 5> waveHeights{14.0, 24.0, 34.0, 20.0, 12.0};

void paintApplicationIcon(QPainter &p)
{
    QLinearGradient body(QPointF(4, 4), QPointF(60, 60));
    body.setColorAt(0.0, QColor(brandTeal));
    body.setColorAt(1.0, QColor(brandBlue));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 13, 13);

    p.setBrush(QColor(Qt::white));
    const qreal barWidth = 6.0;
    const qreal pitch = 9.0;
    // Centres the five bars on 32: the left edge is 32 - 18 - 3 = 11, the bars start at 11, 20,
    // 29, 38 and 47, and the last ends at 53.
    const qreal left = 32.0 - pitch * 2 - barWidth / 2;
    for (std::size_t i = 0; i < waveHeights.size(); ++i) {
        const qreal h = waveHeights[i];
        // The bars are centred on 27 rather than 32 to leave room for the strip below: the tallest
        // spans 10 to 44 and the strip starts at 48.
        p.drawRoundedRect(QRectF(left + pitch * qreal(i), 27.0 - h / 2, barWidth, h), 3, 3);
    }

    p.setBrush(QColor(amber.fill));
    p.drawRoundedRect(QRectF(14, 48, 36, 5), 2.5, 2.5);
}

// Where the sound waves of a backdrop run: they rise from a thin line at
// start to their full amplitude over fadeIn, and their wavelengths scale with
// unit so that every banner has waves of the same shape.
struct WaveBand
{
    qreal start;
    qreal middle;
    qreal amplitude;
    qreal unit;
    // Used as a divisor, so it must be greater than zero.
    qreal fadeIn;
};

// The banners share a night-blue backdrop crossed by soft sound waves, so that
// the strip looks the same against a light or a dark window.
void paintBackdrop(QPainter &p, const QRectF &area, const WaveBand &band)
{
    QLinearGradient sky(area.topLeft(), area.topRight());
    sky.setColorAt(0.0, QColor(nightLeft));
    sky.setColorAt(1.0, QColor(nightRight));
    p.fillRect(area, sky);

    struct Wave
    {
        // Wavelength and phase differ from wave to wave so that the crests do not line up; scale
        // is a share of the band's amplitude.
        qreal wavelength;
        qreal phase;
        qreal scale;
        int alpha;
    };
    const std::array<Wave, 4> waves{{
        {band.unit * 2.6, 0.0, 1.0, 110},
        {band.unit * 1.9, 1.3, 0.75, 80},
        {band.unit * 3.4, 2.4, 0.55, 60},
        {band.unit * 1.4, 4.0, 0.4, 45},
    }};
    const qreal step = 2.0;
    for (const Wave &wave : waves) {
        QPainterPath path;
        // If the band starts beyond the right edge, as in a narrow banner, the loop adds no points
        // and no wave shows.
        path.moveTo(band.start, band.middle);
        // The walk is along the band's x, in steps that need not divide it.
        // NOLINTNEXTLINE(bugprone-float-loop-counter)
        for (qreal x = band.start + step; x <= area.right() + step; x += step) {
            // Squared below, so the waves swell gently: halfway through fadeIn they reach a
            // quarter of their height.
            const qreal envelope = std::min(1.0, (x - band.start) / band.fadeIn);
            // The phase is measured from the area's left edge, not from band.start, so moving the
            // start does not shift the crests.
            const qreal swing = std::sin(2 * std::numbers::pi * (x - area.left()) / wave.wavelength + wave.phase);
            path.lineTo(x, band.middle + swing * band.amplitude * wave.scale * envelope * envelope);
        }
        QColor colour(waveLight);
        colour.setAlpha(wave.alpha);
        QColor faded = colour;
        faded.setAlpha(0);
        // The colour fades in over the same stretch as the height. Beyond its end the gradient
        // keeps the last colour, so the rest of the wave has its full alpha.
        QLinearGradient fade(QPointF(band.start, 0), QPointF(band.start + band.fadeIn, 0));
        fade.setColorAt(0.0, faded);
        fade.setColorAt(1.0, colour);
        p.setPen(QPen(QBrush(fade), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    QLinearGradient accent(area.topLeft(), area.topRight());
    accent.setColorAt(0.0, QColor(brandTeal));
    accent.setColorAt(1.0, QColor(brandBlue));
    // Painted last so that the strip covers any wave reaching the bottom.
    p.fillRect(QRectF(area.left(), area.bottom() - 2.0, area.width(), 2.0), accent);
}

QFont wordmarkFont(qreal pixelSize)
{
    QFont font;
    font.setFamilies({u"Segoe UI"_s, u"Cantarell"_s, u"Noto Sans"_s, u"DejaVu Sans"_s});
    // A font's pixel size has to be positive, and a very low banner could round it to 0.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::DemiBold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void paintIconIn(QPainter &p, const QRectF &box)
{
    // Saving and restoring keeps the scaling, pen and brush of the icon away from what the caller
    // draws next. A box that is not square would distort the icon.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 64.0, box.height() / 64.0);
    paintApplicationIcon(p);
    p.restore();
}

// The application icon followed by the word "Wavecrate", sized from the icon.
class Mark final
{
public:
    Mark(qreal iconSize, qreal textSize)
        : m_iconSize(iconSize)
        , m_font(wordmarkFont(textSize))
    {
    }

    qreal width() const { return m_iconSize + gap() + QFontMetricsF(m_font).horizontalAdvance(word()); }

    void paint(QPainter &p, qreal left, qreal middle) const
    {
        paintIconIn(p, QRectF(left, middle - m_iconSize / 2, m_iconSize, m_iconSize));
        // Centring the capitals rather than the whole line box keeps the word
        // level with the icon in any font.
        p.setFont(m_font);
        p.setPen(QColor(wordmark));
        // The point given to drawText is the start of the baseline, hence half the capital height
        // below the middle.
        p.drawText(QPointF(left + m_iconSize + gap(), middle + QFontMetricsF(m_font).capHeight() / 2), word());
    }

private:
    static QString word() { return u"Wavecrate"_s; }
    qreal gap() const { return m_iconSize * 0.3; }

    qreal m_iconSize;
    QFont m_font;
};

// The scene is a plain function pointer, so the lambdas passed in cannot capture and work
// everything out from the area.
QPixmap renderScene(const QSize &size, qreal dpr, void (*paint)(QPainter &, const QRectF &))
{
    // An empty size would give a null image that cannot be painted on.
    const QSize logical = size.expandedTo(QSize(1, 1));
    QImage image = transparentImage((QSizeF(logical) * dpr).toSize());
    // Set before the painter opens, so that scenes draw in logical units. With a ratio of 1.5, 475
    // x 185 becomes an image of 713 x 278 pixels.
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(QPointF(0, 0), QSizeF(logical)));
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

int imageListCount()
{
    return int(imageList.size());
}

QIcon imageListIcon(int index)
{
    // An index out of range gives a null icon instead of reading past the list.
    if (index < 0 || index >= imageListCount())
        return {};
    return smallIcon(imageList[std::size_t(index)], 16);
}

QIcon searchCounterGlyph()
{
    return smallIcon(paintMagnifier, 24);
}

QIcon downloadsCounterGlyph()
{
    return smallIcon(paintDownload, 24);
}

QIcon finishedCounterGlyph()
{
    return smallIcon(paintFlag, 24);
}

QIcon speedGlyph()
{
    return smallIcon(paintSpeedometer, 16);
}

QPixmap banner(const QSize &size, qreal dpr)
{
    return renderScene(size, dpr, [](QPainter &p, const QRectF &area) {
        // Measured before the backdrop is painted, because the waves start one banner height after
        // the wordmark ends. For a height of 60 the icon is 36, the text 25 and the fade 120 long.
        const Mark mark(area.height() * 0.6, area.height() * 0.42);
        const qreal left = area.left() + area.height() * 0.25;
        const qreal h = area.height();
        paintBackdrop(p, area, {left + mark.width() + h, area.center().y(), h * 0.28, h, h * 2.0});
        mark.paint(p, left, area.center().y());
    });
}

QPixmap aboutBanner(qreal dpr)
{
    return renderScene(QSize(475, 185), dpr, [](QPainter &p, const QRectF &area) {
        // The waves run low so that they pass under the mark: they are centred on 148 and swing by
        // at most 20, while the icon, centred on 77.7, ends near 110.
        paintBackdrop(p, area, {area.left(), area.height() * 0.8, 20.0, 89.0, area.width() * 0.5});
        const Mark mark(64.0, 44.0);
        mark.paint(p, area.center().x() - mark.width() / 2, area.height() * 0.42);
    });
}

QPixmap settingsHeaderPicture(qreal dpr)
{
    return renderScene(QSize(203, 73), dpr, [](QPainter &p, const QRectF &area) {
        const qreal h = area.height();
        paintBackdrop(p, area, {area.left() + area.width() * 0.1, area.center().y(), h * 0.28, h, h * 1.5});
        const qreal iconSize = 44.0;
        // Gives equal space above, below and to the right of the icon: (73 - 44) / 2 = 14.5.
        const qreal margin = (area.height() - iconSize) / 2;
        paintIconIn(p, QRectF(area.right() - iconSize - margin, area.top() + margin, iconSize, iconSize));

        // The left end fades out so that the picture melts into whatever
        // colour the dialog's header strip has.
        QLinearGradient melt(area.topLeft(), QPointF(area.left() + area.width() * 0.35, area.top()));
        melt.setColorAt(0.0, Qt::transparent);
        melt.setColorAt(1.0, Qt::black);
        // Keeps the picture only as far as the gradient is opaque; black matters for its alpha
        // alone. This has to come last, since anything drawn later would escape the fade.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(area, melt);
    });
}

// Works on a QImage and draws no text, because the program that writes the icon files calls it
// without creating a QGuiApplication, which QPixmap and fonts need.
QImage applicationIconImage(int pixels)
{
    QImage image = transparentImage(QSize(pixels, pixels));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 64.0, pixels / 64.0);
    paintApplicationIcon(p);
    p.end();
    return image;
}

QIcon applicationIcon()
{
    QIcon icon;
    // Every size is drawn from the shapes rather than scaled from a bigger picture, which keeps
    // the small ones sharper.
    for (int pixels : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(applicationIconImage(pixels)));
    return icon;
}

} // namespace Pictures
