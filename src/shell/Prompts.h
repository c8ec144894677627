#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// Every message box, prompt and picker of the program, and what it asks of
// the desktop, goes through one object the window is given: the desktop's
// (DesktopPrompts), or a test's that answers in place of a person. Each
// opens window-modal over parent and returns at once, without an event loop
// of its own; the answer arrives later through its handler, and never once
// parent has gone.
class Prompts
{
public:
    enum class Icon { Information, Warning, Question };
    enum class Answer { Ok, Yes, No };

    Prompts() = default;
    virtual ~Prompts() = default;
    Prompts(const Prompts &) = delete;
    Prompts &operator=(const Prompts &) = delete;

    // Text in a box captioned with the application title: OK only, or Yes
    // and No when askYesNo is set (a box closed otherwise answers No).
    virtual void message(QWidget *parent, Icon icon, const QString &text, bool askYesNo = false,
                         std::function<void(Answer)> answered = {}) = 0;
    // The one-line text prompt: accepted gets the text on OK only.
    virtual void askText(QWidget *parent, const QString &label, const QString &offered,
                         std::function<void(const QString &)> accepted) = 0;
    // The folder picker, opening at start: chosen gets a folder only.
    virtual void pickFolder(QWidget *parent, const QString &start, std::function<void(const QString &)> chosen) = 0;
    // The shell's "open" of a file or a folder.
    virtual void openFile(const QString &path) = 0;
    // Whether the desktop has a system tray to minimise into; asked at each
    // use, as a tray may come and go.
    virtual bool trayAvailable() const = 0;

    // The default error report: the failure's own text.
    void reportError(QWidget *parent, const std::exception &error);
};

// The desktop's boxes and pickers.
class DesktopPrompts final : public Prompts
{
public:
    void message(QWidget *parent, Icon icon, const QString &text, bool askYesNo,
                 std::function<void(Answer)> answered) override;
    void askText(QWidget *parent, const QString &label, const QString &offered,
                 std::function<void(const QString &)> accepted) override;
    void pickFolder(QWidget *parent, const QString &start, std::function<void(const QString &)> chosen) override;
    void openFile(const QString &path) override;
    bool trayAvailable() const override;
};
