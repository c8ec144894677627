#include "app/Application.h"

#include "cli/ProgramIdentity.h"
#include "desktop/DesktopNames.h"
#include "settings/SettingsStore.h"
#include "shell/Translations.h"

#include <QLocale>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    SetProgramIdentity();
    // The name of the installed desktop entry, by which Wayland desktops give
    // the window its entry's icon and name.
    setDesktopFileName(DesktopEntryName());
    // The language chosen in the settings, or the system's: read once,
    // before any window, so that every text and every number, date and size
    // is in that language; a new choice applies at the next start.
    const QLocale locale = languageLocale(StoredLanguage());
    QLocale::setDefault(locale);
    installTranslations(*this, locale);
}
