/*
 * Turns a fixed table of definitions into QActions and finds them again by name at run time. The
 * constructor makes one action per entry, disabled and owned by the given QObject; bind() looks an
 * action up through operator[], connects a handler and enables it. Captions are translated while
 * the actions are made, so translators must be installed before a CommandTable is constructed.
 */
#include "app/CommandTable.h"

#include "app/pictures/Pictures.h"

#include <QAction>
#include <QCoreApplication>

#include <stdexcept>

using namespace Qt::StringLiterals;

const std::vector<CommandTable::Definition> &CommandTable::definitions()
{
    // Built on the first call and shared by later ones. QT_TRANSLATE_NOOP only marks a caption for
    // the translation tools and leaves the English text in the table.
    static const std::vector<Definition> table{
        {u"Settings"_s, u"Settings"_s, QT_TRANSLATE_NOOP("CommandTable", "Settings"), Pictures::Settings},
        {u"Download"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "Add to Downloads"), Pictures::Download},
        {u"DownloadAgain"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "Download Again"), -1},
        {u"Search"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "Find Tracks"), Pictures::Search},
        {u"SelectAll"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "Select All"), -1},
        {u"SelectNone"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "Select None"), -1},
        {u"SelectDownloadFolder"_s, u"Downloader"_s, QT_TRANSLATE_NOOP("CommandTable", "Select Folder"),
         Pictures::OpenFolder},
        {u"pause"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Pause"), -1},
        {u"stop"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Cancel"), -1},
        {u"start"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Start"), -1},
        {u"restart"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Restart"), -1},
        {u"delete"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Delete"), -1},
        {u"opendownload"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Open File"), -1},
        {u"Rename"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Rename"), -1},
        {u"About"_s, u"Help"_s, QT_TRANSLATE_NOOP("CommandTable", "About Wavecrate"), -1},
        {u"Website"_s, u"Help"_s, QT_TRANSLATE_NOOP("CommandTable", "Website"), -1},
        {u"Restore"_s, u"Tray Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Restore.."), -1},
        {u"Clear"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Clear"), -1},
        {u"Facebook"_s, u"Help"_s, QT_TRANSLATE_NOOP("CommandTable", "Facebook"), -1},
        {u"StopAll"_s, u"Tray Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "Cancel all downloads"), -1},
        {u"ExitDownloader"_s, u"Downloader"_s, QT_TRANSLATE_NOOP("CommandTable", "Exit Wavecrate.."), -1},
    };
    return table;
}

CommandTable::CommandTable(QObject *owner)
{
    for (const Definition &command : definitions()) {
        auto *action = new QAction(QCoreApplication::translate("CommandTable", command.caption), owner);
        action->setObjectName(command.name);
        action->setProperty("category", command.category);
        if (command.image >= 0)
            action->setIcon(Pictures::imageListIcon(command.image));
        action->setEnabled(false);
        // The owner deletes the actions; the list holds plain pointers, which must not be used
        // after it is gone.
        m_actions.push_back(action);
    }
}

QAction *CommandTable::operator[](const QString &name) const
{
    // The match is exact and case-sensitive: "pause" is found, while "Pause" runs through the
    // whole list and throws.
    for (QAction *action : m_actions)
        if (action->objectName() == name)
            return action;
    // Throwing instead of returning null lets bind() use the result unchecked.
    throw std::out_of_range("no command named " + name.toStdString());
}

void CommandTable::bind(const QString &name, std::function<void()> handler) const
{
    QAction *action = (*this)[name];
    // The lambda drops the checked flag that triggered() carries. Binding the same name again adds
    // a connection, so both handlers would run.
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    action->setEnabled(true);
}
