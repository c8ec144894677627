#pragma once

#include <QString>

// How the program names itself to the desktop: its application id, which
// is its desktop entry's name and its installed icon's, and the name the
// notifications give.
inline QString DesktopEntryName()
{
    return QStringLiteral("com.nordvane.Wavecrate");
}

inline QString DesktopAppName()
{
    return QStringLiteral("Wavecrate");
}
