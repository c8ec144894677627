// Writes the application icon as a Windows icon file, drawn by the code that
// draws the window's icon: the sizes that Explorer, the taskbar and the
// installer ask for in one .ico. The small sizes are 32-bit bitmaps, which
// every reader of the format takes (NSIS among them); 256 is PNG, as Windows
// stores that size itself. Qt's own ICO writer writes one size per file.

#include "pictures/Pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

constexpr int Sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
constexpr int DirectorySize = 6;
constexpr int EntrySize = 16;
constexpr int BitmapHeaderSize = 40;

void put16(QByteArray &out, int value)
{
    char bytes[2];
    qToLittleEndian(static_cast<quint16>(value), bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, qint64 value)
{
    char bytes[4];
    qToLittleEndian(static_cast<quint32>(value), bytes);
    out.append(bytes, 4);
}

// A BITMAPINFOHEADER, the colour rows bottom-up in BGRA, then the mask: one
// bit a pixel, set where it is fully transparent, rows padded to 32 bits.
QByteArray bitmapOf(const QImage &drawn)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    const int maskRow = (side + 31) / 32 * 4;
    QByteArray out;
    put32(out, BitmapHeaderSize);
    put32(out, side);
    // The colour rows and the mask's rows, one above the other.
    put32(out, 2 * side);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<qint64>(side) * side * 4 + static_cast<qint64>(maskRow) * side);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (int y = side - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < side; ++x)
            put32(out, line[x]);
    }
    for (int y = side - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < side; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray pngOf(const QImage &drawn)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    drawn.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
        return 2;
    }
    std::vector<QByteArray> images;
    for (int pixels : Sizes) {
        const QImage drawn = Pictures::applicationIconImage(pixels);
        images.push_back(pixels >= 256 ? pngOf(drawn) : bitmapOf(drawn));
    }

    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<int>(images.size()));
    qint64 offset = DirectorySize + EntrySize * static_cast<qint64>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side of 256 is written as 0: the field is one byte.
        const int side = Sizes[i] % 256;
        out.append(static_cast<char>(side));
        out.append(static_cast<char>(side));
        out.append('\0');
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, images[i].size());
        put32(out, offset);
        offset += images[i].size();
    }
    for (const QByteArray &image : images)
        out.append(image);

    const QString name = QString::fromLocal8Bit(argv[1]);
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        return 1;
    }
    return 0;
}
