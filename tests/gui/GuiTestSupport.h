#pragma once

#include "shell/Prompts.h"

#include <QList>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

// A caption as the user reads it: without the "&" that marks its mnemonic.
inline QString withoutMnemonic(QString text)
{
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1))
        text.remove(at, 1);
    return text;
}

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

// Answers every message box, prompt and picker of the program in place of
// a person, keeps what was asked, and stands for the desktop (its tray, its
// "open"). An answer comes straight from the call, as a person's comes from
// the event loop: nothing waits in a loop of its own. With hold set, the
// questions with handlers wait instead until the test answers them.
class AnsweringPrompts final : public Prompts
{
public:
    struct Asked
    {
        Icon icon;
        QString text;
    };

    void message(QWidget *parent, Icon icon, const QString &text, bool askYesNo,
                 std::function<void(Answer)> answered) override
    {
        asked.append({icon, text});
        if (!answered)
            return;
        const Answer given = askYesNo ? answer : Answer::Ok;
        respond(parent, [answered = std::move(answered), given] { answered(given); });
    }

    void askText(QWidget *parent, const QString &label, const QString &offered,
                 std::function<void(const QString &)> accepted) override
    {
        textsAsked << label + QStringLiteral(": ") + offered;
        if (textAnswer)
            respond(parent, [accepted = std::move(accepted), text = *textAnswer] { accepted(text); });
    }

    void pickFolder(QWidget *parent, const QString &start, std::function<void(const QString &)> chosen) override
    {
        folderStarts << start;
        if (folderAnswer)
            respond(parent, [chosen = std::move(chosen), folder = *folderAnswer] { chosen(folder); });
    }

    void openFile(const QString &path) override { opened << path; }
    bool trayAvailable() const override { return tray; }

    // Answers the questions held so far, in the order asked; those whose
    // window has gone get no answer.
    void answerHeld()
    {
        const auto due = std::exchange(m_held, {});
        for (const auto &[parent, answer] : due) {
            if (parent)
                answer();
        }
    }
    qsizetype heldCount() const { return m_held.size(); }

    QList<Asked> asked;
    Answer answer = Answer::Ok;
    QStringList textsAsked;
    std::optional<QString> textAnswer;
    QStringList folderStarts;
    std::optional<QString> folderAnswer;
    QStringList opened;
    bool tray = true;
    bool hold = false;

private:
    void respond(QWidget *parent, std::function<void()> answer)
    {
        if (hold)
            m_held.append({QPointer<QWidget>(parent), std::move(answer)});
        else
            answer();
    }

    QList<std::pair<QPointer<QWidget>, std::function<void()>>> m_held;
};
