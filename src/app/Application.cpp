#include "app/Application.h"

#include "settings/SettingsStore.h"
#include "shell/Translations.h"

#include <QLocale>

using namespace Qt::StringLiterals;

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(u"Nordvane"_s);
    // The title is the application's name; the display name stays unset, as
    // some platforms append it to every window caption.
    setApplicationName(u"Tessaly Wavecrate"_s);
    setApplicationVersion(u"1.0.0.0"_s);
    // The name of the installed desktop entry, by which Wayland desktops give
    // the window its entry's icon and name.
    setDesktopFileName(u"com.nordvane.Wavecrate"_s);
    // The language chosen in the settings, or the system's: read once,
    // before any window, so that every text and every number, date and size
    // is in that language; a new choice applies at the next start.
    const QLocale locale = languageLocale(StoredLanguage());
    QLocale::setDefault(locale);
    installTranslations(*this, locale);
}
