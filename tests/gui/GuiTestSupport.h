#pragma once

#include "app/Dialogs.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <initializer_list>
#include <utility>

// A settings store of the test's own, in a temporary folder, standing in
// for the user's per-user store while it lives. It is an INI file on every
// platform, so that no test ever reaches the Windows registry.
class ThrowawayStore final
{
public:
    ThrowawayStore()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    QString path() const { return open().fileName(); }

    void set(std::initializer_list<std::pair<QString, QVariant>> values) const
    {
        QSettings settings = open();
        for (const auto &[name, value] : values)
            settings.setValue(name, value);
    }

    QVariant value(const QString &name) const { return open().value(name); }

private:
    static QSettings open()
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Nordvane"),
                         QStringLiteral("Wavecrate"));
    }

    QTemporaryDir m_dir;
};

// Answers every message box of the program in place of a person and keeps
// what was asked.
class AnsweredDialogs final
{
public:
    struct Asked
    {
        Dialogs::Icon icon;
        QString text;
    };

    AnsweredDialogs()
    {
        Dialogs::setAnswerer([this](Dialogs::Icon icon, const QString &text) {
            asked.append({icon, text});
            return answer;
        });
    }
    ~AnsweredDialogs() { Dialogs::setAnswerer({}); }
    AnsweredDialogs(const AnsweredDialogs &) = delete;
    AnsweredDialogs &operator=(const AnsweredDialogs &) = delete;

    QList<Asked> asked;
    Dialogs::Answer answer = Dialogs::Answer::Ok;
};
