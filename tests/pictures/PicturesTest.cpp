/*
 * Checks the pictures drawn in code by their sizes and by whether anything was drawn at all, not
 * by their exact content. The _data slots build tables of pictures with the sizes they should
 * have, and Qt Test runs the slot of the same name without that suffix once per row. One further
 * slot compares the image list's icons with one another.
 */
#include "pictures/Pictures.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Not blank: some pixel is visible and not all visible pixels are the same.
bool isDrawn(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool visible = false;
    QRgb first = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // A wholly transparent pixel is skipped whatever colour it holds, so a single pixel
            // value on a clear ground does not count as drawn.
            if (qAlpha(pixel) == 0)
                continue;
            if (visible && pixel != first)
                return true;
            visible = true;
            first = pixel;
        }
    }
    return false;
}

} // namespace

class PicturesTest final : public QObject
{
    Q_OBJECT

private slots:
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void imageListEntriesDiffer();
    void scenesHaveTheirSizes_data();
    void scenesHaveTheirSizes();
};

void PicturesTest::iconsHaveTheirSizes_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QList<int>>("sizes");

    // Pins the count before the loop, which would otherwise just add fewer rows if an entry went
    // missing.
    QCOMPARE(Pictures::imageListCount(), 9);
    for (int i = 0; i < Pictures::imageListCount(); ++i)
        QTest::addRow("image list %d", i) << Pictures::imageListIcon(i) << QList<int>{16, 32};
    QTest::newRow("search counter") << Pictures::searchCounterGlyph() << QList<int>{24, 48};
    QTest::newRow("downloads counter") << Pictures::downloadsCounterGlyph() << QList<int>{24, 48};
    QTest::newRow("finished counter") << Pictures::finishedCounterGlyph() << QList<int>{24, 48};
    QTest::newRow("speed") << Pictures::speedGlyph() << QList<int>{16, 32};
    QTest::newRow("application") << Pictures::applicationIcon() << QList<int>{16, 24, 32, 48, 64, 128, 256};
}

void PicturesTest::iconsHaveTheirSizes()
{
    QFETCH(QIcon, icon);
    QFETCH(QList<int>, sizes);

    QList<QSize> expected;
    for (int size : sizes)
        expected.append(QSize(size, size));
    // The comparison takes order into account: the sizes have to come back ascending, with none
    // extra.
    QCOMPARE(icon.availableSizes(), expected);
    for (const QSize &size : expected) {
        const QPixmap pixmap = icon.pixmap(size);
        QCOMPARE(pixmap.size(), size);
        QVERIFY2(isDrawn(pixmap.toImage()), qPrintable(QString::number(size.width())));
    }
}

void PicturesTest::imageListEntriesDiffer()
{
    QList<QImage> images;
    for (int i = 0; i < Pictures::imageListCount(); ++i)
        images.append(Pictures::imageListIcon(i).pixmap(16, 16).toImage());
    for (int i = 0; i < images.size(); ++i) {
        // Starting at i + 1 compares a pair once and no icon with itself; nine icons make 36
        // pairs.
        for (int j = i + 1; j < images.size(); ++j)
            QVERIFY2(images[i] != images[j], qPrintable(u"%1 and %2"_s.arg(i).arg(j)));
    }
    // One step outside the range at either end gives a null icon, not a neighbouring entry.
    QVERIFY(Pictures::imageListIcon(-1).isNull());
    QVERIFY(Pictures::imageListIcon(Pictures::imageListCount()).isNull());
}

void PicturesTest::scenesHaveTheirSizes_data()
{
    QTest::addColumn<QPixmap>("pixmap");
    QTest::addColumn<QSize>("logicalSize");
    QTest::addColumn<qreal>("dpr");

    QTest::newRow("banner") << Pictures::banner(QSize(925, 89), 1.0) << QSize(925, 89) << 1.0;
    QTest::newRow("banner, high DPI") << Pictures::banner(QSize(640, 89), 2.0) << QSize(640, 89) << 2.0;
    QTest::newRow("about") << Pictures::aboutBanner() << QSize(475, 185) << 1.0;
    QTest::newRow("about, high DPI") << Pictures::aboutBanner(1.5) << QSize(475, 185) << 1.5;
    QTest::newRow("settings header") << Pictures::settingsHeaderPicture() << QSize(203, 73) << 1.0;
    QTest::newRow("settings header, high DPI") << Pictures::settingsHeaderPicture(2.0) << QSize(203, 73) << 2.0;
}

void PicturesTest::scenesHaveTheirSizes()
{
    QFETCH(QPixmap, pixmap);
    QFETCH(QSize, logicalSize);
    QFETCH(qreal, dpr);

    QCOMPARE(pixmap.devicePixelRatio(), dpr);
    // The rounding matters at a ratio of 1.5: a width of 475 is 712.5 device pixels, which no
    // pixmap can have. Whether it is 712 or 713, dividing by 1.5 gives 474.67 or 475.33, and both
    // round to 475.
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), logicalSize);
    QVERIFY(isDrawn(pixmap.toImage()));
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
