#include "shell/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

// The window tests see the texts as an English user does: the sources say
// "%n track(s)", and the program loads the English forms at start under
// every language. A test whose application could not load them fails at once
// rather than comparing against the sources' forms.
static void installEnglishPluralsForTests()
{
    if (!installEnglishPlurals(*QCoreApplication::instance()))
        qFatal("The English plurals are not built in.");
}
Q_COREAPP_STARTUP_FUNCTION(installEnglishPluralsForTests)
