#pragma once

#include <QList>
#include <QLocale>
#include <QString>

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
