#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can
// answer them instead of a person and no test ever waits on a modal window.
namespace Dialogs {

enum class Icon { Information, Warning, Question };
enum class Answer { Ok, Yes, No };

// Shows text in a modal box captioned with the application title: OK only,
// or Yes and No when askYesNo is set.
Answer message(QWidget *parent, Icon icon, const QString &text, bool askYesNo = false);

// The application's default error report: the failure's own text.
void reportError(QWidget *parent, const std::exception &error);

using Answerer = std::function<Answer(Icon icon, const QString &text)>;
// Replaces the real boxes; an empty function brings them back.
void setAnswerer(Answerer answerer);

} // namespace Dialogs
