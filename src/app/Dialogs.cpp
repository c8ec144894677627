/*
 * Sends errors and questions through message(), which asks the function set by setAnswerer if
 * there is one and otherwise runs a modal QMessageBox.
 */
#include "app/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace Dialogs {
namespace {

Answerer &answerer()
{
    static Answerer instance;
    return instance;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Answer message(QWidget *parent, Icon icon, const QString &text, bool askYesNo)
{
    // The answerer is not told askYesNo, so it must itself give an answer that fits the call.
    if (answerer())
        return answerer()(icon, text);

    QMessageBox box(boxIcon(icon), QApplication::applicationName(), text,
                    askYesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // The default, AutoText, would render a text that looks like HTML.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // For a question, any result but Yes counts as No.
    default: return askYesNo ? Answer::No : Answer::Ok;
    }
}

void reportError(QWidget *parent, const std::exception &error)
{
    message(parent, Icon::Warning, QString::fromUtf8(error.what()));
}

void setAnswerer(Answerer replacement)
{
    answerer() = std::move(replacement);
}

} // namespace Dialogs
