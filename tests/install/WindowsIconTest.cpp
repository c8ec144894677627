// wavecrate.exe and its installer carry the icon file that the build draws
// (resources/windows/WindowsIcon.cpp). Read back by Qt's own ICO reader, a
// reader written from the format's description and not from that writer,
// every size must be the drawn icon to the pixel.

#include "pictures/Pictures.h"

#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace Qt::StringLiterals;

class WindowsIconTest final : public QObject
{
    Q_OBJECT

private slots:
    void everySizeIsTheDrawnIcon();
};

void WindowsIconTest::everySizeIsTheDrawnIcon()
{
    QImageReader reader(QStringLiteral(WINDOWS_ICON_FILE), "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    // What Explorer, the taskbar and the title bar ask for at 100 to 250 %
    // scale, and the large tiles.
    const QList<int> sides{16, 20, 24, 32, 40, 48, 64, 256};
    QCOMPARE(reader.imageCount(), sides.size());
    for (int i = 0; i < sides.size(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!read.isNull(), qPrintable(u"image %1: %2"_s.arg(i).arg(reader.errorString())));
        QCOMPARE(read.size(), QSize(sides[i], sides[i]));
        const QImage drawn = Pictures::applicationIconImage(sides[i]).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < read.height(); ++y) {
            for (int x = 0; x < read.width(); ++x) {
                if (read.pixel(x, y) != drawn.pixel(x, y))
                    QFAIL(qPrintable(u"%1 px at %2,%3: #%4 in the file, #%5 drawn"_s.arg(sides[i])
                                         .arg(x)
                                         .arg(y)
                                         .arg(read.pixel(x, y), 8, 16, QLatin1Char('0'))
                                         .arg(drawn.pixel(x, y), 8, 16, QLatin1Char('0'))));
            }
        }
    }
}

QTEST_MAIN(WindowsIconTest)
#include "WindowsIconTest.moc"
