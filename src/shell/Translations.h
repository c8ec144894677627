#pragma once

#include <QList>
#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

// Where the program's own translations are built in.
inline constexpr QLatin1String BuiltInTranslations{":/i18n"};

// Installs the translations for a language, where there are any: the
// program's own ("wavecrate_<language>.qm" in the folder) and Qt's for its
// standard dialogs and buttons. Without one the texts stay as written. The
// translators belong to the application; deleting one uninstalls it.
QList<QTranslator *> installTranslations(QCoreApplication &application, const QLocale &locale = QLocale(),
                                         const QString &folder = BuiltInTranslations);
