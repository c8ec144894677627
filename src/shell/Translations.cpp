#include "shell/Translations.h"

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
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

QLocale languageLocale(const QString &language)
{
    return language.isEmpty() ? QLocale::system() : QLocale(language);
}

QStringList shippedLanguages(const QString &folder)
{
    const QString prefix = u"wavecrate_"_s;
    QStringList languages;
    for (const QString &file : QDir(folder).entryList({prefix + u"*.qm"_s}, QDir::Files, QDir::Name))
        languages << file.mid(prefix.size()).chopped(3);
    return languages;
}

QString languageName(const QString &language)
{
    // CLDR names these by their default dialects ("American English",
    // "español de España"); the choice is the language.
    static const QHash<QString, QString> plain{{u"en"_s, u"English"_s}, {u"es"_s, u"Español"_s}};
    if (const auto known = plain.constFind(language); known != plain.constEnd())
        return *known;
    const QString name = QLocale(language).nativeLanguageName();
    return name.left(1).toUpper() + name.mid(1);
}
