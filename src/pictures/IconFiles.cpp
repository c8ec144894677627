// Writes the application icon as the PNG files of the desktop's hicolor
// theme, <folder>/<N>x<N>/apps/<name>.png, drawn by the same code as the
// window and tray icon so that the three cannot drift apart.

#include "pictures/Pictures.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER NAME\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    // The sizes desktops ask a theme for: menus and panels (16 to 32), the
    // launcher and the task switcher (48 to 256).
    for (int pixels : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = u"%1/%2x%2/apps"_s.arg(folder).arg(pixels);
        const QString file = u"%1/%2.png"_s.arg(apps, name);
        if (!QDir().mkpath(apps) || !Pictures::applicationIconImage(pixels).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
