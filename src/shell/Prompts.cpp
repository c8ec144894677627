/*
 * Carries out the program's requests with Qt's dialogs and desktop services. The three dialog
 * methods share one path: create the dialog on the heap, connect the answer's handler, then pass
 * it to opened(), which shows it and returns at once. The dialog is also the connection's context,
 * so a handler never outlives it.
 */
#include "shell/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {

QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Goes with its parent, or once answered; open() makes it window-modal.
template<typename Dialog>
Dialog *opened(Dialog *dialog)
{
    // Without this, each answered dialog would stay in memory until its parent is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace

// Relies on the default arguments declared in Prompts: a single OK button and no handler. The text
// is read as UTF-8, so what() has to supply that for characters beyond ASCII.
void Prompts::reportError(QWidget *parent, const std::exception &error)
{
    message(parent, Icon::Warning, QString::fromUtf8(error.what()));
}

void DesktopPrompts::message(QWidget *parent, Icon icon, const QString &text, bool askYesNo,
                             std::function<void(Answer)> answered)
{
    auto *box = new QMessageBox(boxIcon(icon), QApplication::applicationName(), text,
                                askYesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // Keeps text that looks like markup, such as a name containing "<b>", from being rendered as
    // rich text.
    box->setTextFormat(Qt::PlainText);
    if (answered) {
        QObject::connect(box, &QDialog::finished, box, [box, askYesNo, answered = std::move(answered)] {
            const QMessageBox::StandardButton button = box->standardButton(box->clickedButton());
            // Only a click on Yes counts as Yes, so a box closed in another way still gives an
            // answer: No to a question, Ok otherwise.
            if (button == QMessageBox::Yes)
                answered(Answer::Yes);
            else
                answered(askYesNo ? Answer::No : Answer::Ok);
        });
    }
    opened(box);
}

void DesktopPrompts::askText(QWidget *parent, const QString &label, const QString &offered,
                             std::function<void(const QString &)> accepted)
{
    auto *prompt = new QInputDialog(parent);
    prompt->setWindowTitle(QApplication::applicationName());
    prompt->setLabelText(label);
    prompt->setTextEchoMode(QLineEdit::Normal);
    prompt->setTextValue(offered);
    QObject::connect(prompt, &QInputDialog::textValueSelected, prompt, std::move(accepted));
    opened(prompt);
}

void DesktopPrompts::pickFolder(QWidget *parent, const QString &start, std::function<void(const QString &)> chosen)
{
    auto *picker = new QFileDialog(parent, QApplication::applicationName(), start);
    picker->setFileMode(QFileDialog::Directory);
    picker->setOption(QFileDialog::ShowDirsOnly);
    QObject::connect(picker, &QFileDialog::fileSelected, picker, [chosen = std::move(chosen)](const QString &folder) {
        if (!folder.isEmpty())
            chosen(folder);
    });
    opened(picker);
}

void DesktopPrompts::openFile(const QString &path)
{
    // Built as a file URL, so that a "#" or "%" in the path stays part of the name.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopPrompts::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
