#include "shell/Translations.h"

#include <functional>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

QTranslator *install(QCoreApplication &application, const std::function<bool(QTranslator &)> &load)
{
    auto *translator = new QTranslator(&application);
    if (load(*translator) && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

QTranslator *installEnglishPlurals(QCoreApplication &application)
{
    return install(application,
                   [](QTranslator &translator) { return translator.load(u"wavecrate_en"_s, BuiltInTranslations); });
}

QList<QTranslator *> installTranslations(QCoreApplication &application, const QLocale &locale, const QString &folder)
{
    QList<QTranslator *> installed;
    // The last translator installed is asked first: the English plurals go
    // in first, so that a language answers for every text it has and a text
    // it lacks still gets its English singular or plural.
    QTranslator *english = installEnglishPlurals(application);
    if (english)
        installed.append(english);
    const auto add = [&](const QString &name, const QString &from) {
        QTranslator *translator = install(application, [&](QTranslator &each) {
            return each.load(locale, name, u"_"_s, from) && (!english || each.filePath() != english->filePath());
        });
        if (translator)
            installed.append(translator);
    };
    add(u"qtbase"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    add(u"wavecrate"_s, folder);
    return installed;
}
