#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// Where the program's own translations are built in.
inline constexpr QLatin1String BuiltInTranslations{":/i18n"};

// Installs the English forms of the texts that show a count
// ("wavecrate_en.qm", built in, which holds nothing else): the sources say
// "%n track(s)", and English needs its singular and plural as much as any
// language. Returns nullptr when it cannot be loaded.
QTranslator *installEnglishPlurals(QCoreApplication &application);

// Installs the English plurals, then the translations for a language, where
// there are any: Qt's for its standard dialogs and buttons and the program's
// own ("wavecrate_<language>.qm" in the folder), which answer first. Without
// one the texts stay in English. The translators belong to the application;
// deleting one uninstalls it.
QList<QTranslator *> installTranslations(QCoreApplication &application, const QLocale &locale = QLocale(),
                                         const QString &folder = BuiltInTranslations);

// The locale of a language chosen in the settings ("de", "fr", …), whose
// texts and number, date and size formats the program then uses; the
// system's for the empty choice.
QLocale languageLocale(const QString &language);

// The languages whose texts are built in ("de", "en", …), in order of their
// codes; English is among them, as the sources' language.
QStringList shippedLanguages(const QString &folder = BuiltInTranslations);

// A shipped language's name in its own words, as its speakers look for it:
// "Deutsch", "English", "Español".
QString languageName(const QString &language);
