#pragma once

#include <QCoreApplication>
#include <QString>

// The names under which the program keeps its settings and its download
// list (QSettings, QStandardPaths): the window's and a run without one
// must use the same, and set them before either place is asked for, before
// any application object exists.
inline void SetProgramIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Nordvane"));
    // The title is the application's name; the display name stays unset, as
    // some platforms append it to every window caption.
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly Wavecrate"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
}
