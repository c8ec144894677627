#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

// Every picture the program shows, drawn in code so that it looks the same
// on every desktop, whatever icon theme is installed. All of them need a
// QGuiApplication.
namespace Pictures {

// Positions in the main window's image list, which commands name by index.
enum ImageIndex {
    Play,
    Pause,
    Stop,
    Search,
    Download,
    Settings,
    Tag,
    Refresh,
    OpenFolder,
};

// 16 x 16, with a 32 x 32 rendering for high-DPI screens; a null icon for an
// index outside the list.
QIcon imageListIcon(int index);
int imageListCount();

// 24 x 24 (with 48 x 48) glyphs beside the main window's counters.
QIcon searchCounterGlyph();
QIcon downloadsCounterGlyph();
QIcon finishedCounterGlyph();
// 16 x 16 (with 32 x 32), beside the bandwidth limit in the settings dialog.
QIcon speedGlyph();

// The strip across the top of the main window, drawn for its current size
// (about 925 x 89 as laid out) at the screen's device pixel ratio.
QPixmap banner(const QSize &size, qreal dpr);
// 475 x 185 device-independent pixels.
QPixmap aboutBanner(qreal dpr = 1.0);
// 203 x 73 device-independent pixels, for the right of the settings header.
QPixmap settingsHeaderPicture(qreal dpr = 1.0);

// Window and tray icon, rendered from 16 to 256 pixels.
QIcon applicationIcon();
// The same picture at one size. Unlike the rest, it needs no
// QGuiApplication: the build draws the desktop's icon files with it.
QImage applicationIconImage(int pixels);

} // namespace Pictures
