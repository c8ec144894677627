#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

QList<QTranslator *> installTranslations(QCoreApplication &application, const QLocale &locale, const QString &folder)
{
    QList<QTranslator *> installed;
    const auto install = [&](const QString &name, const QString &from) {
        auto *translator = new QTranslator(&application);
        if (translator->load(locale, name, u"_"_s, from) && QCoreApplication::installTranslator(translator))
            installed.append(translator);
        else
            delete translator;
    };
    install(u"qtbase"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(u"wavecrate"_s, folder);
    return installed;
}
