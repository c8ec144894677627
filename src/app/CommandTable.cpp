#include "app/CommandTable.h"

#include "app/pictures/Pictures.h"

#include <QAction>

#include <stdexcept>

using namespace Qt::StringLiterals;

const std::vector<CommandTable::Definition> &CommandTable::definitions()
{
    static const std::vector<Definition> table{
        {u"Settings"_s, u"Settings"_s, u"Settings"_s, Pictures::Settings},
        {u"Download"_s, u"Search"_s, u"Add to Downloads"_s, Pictures::Download},
        {u"Search"_s, u"Search"_s, u"Find Tracks"_s, Pictures::Search},
        {u"SelectAll"_s, u"Search"_s, u"Select All"_s, -1},
        {u"SelectNone"_s, u"Search"_s, u"Select None"_s, -1},
        {u"SelectDownloadFolder"_s, u"Downloader"_s, u"Select Folder"_s, Pictures::OpenFolder},
        {u"pause"_s, u"Downloads Popup"_s, u"Pause"_s, -1},
        {u"stop"_s, u"Downloads Popup"_s, u"Cancel"_s, -1},
        {u"start"_s, u"Downloads Popup"_s, u"Start"_s, -1},
        {u"restart"_s, u"Downloads Popup"_s, u"Restart"_s, -1},
        {u"delete"_s, u"Downloads Popup"_s, u"Delete"_s, -1},
        {u"opendownload"_s, u"Downloads Popup"_s, u"Open File"_s, -1},
        {u"Rename"_s, u"Downloads Popup"_s, u"Rename"_s, -1},
        {u"About"_s, u"Help"_s, u"About Wavecrate"_s, -1},
        {u"Website"_s, u"Help"_s, u"Website"_s, -1},
        {u"Restore"_s, u"Tray Popup"_s, u"Restore.."_s, -1},
        {u"Clear"_s, u"Downloads Popup"_s, u"Clear"_s, -1},
        {u"Facebook"_s, u"Help"_s, u"Facebook"_s, -1},
        {u"StopAll"_s, u"Tray Popup"_s, u"Cancel all downloads"_s, -1},
        {u"ExitDownloader"_s, u"Downloader"_s, u"Exit Wavecrate.."_s, -1},
    };
    return table;
}

CommandTable::CommandTable(QObject *owner)
{
    for (const Definition &command : definitions()) {
        auto *action = new QAction(command.caption, owner);
        action->setObjectName(command.name);
        action->setProperty("category", command.category);
        if (command.image >= 0)
            action->setIcon(Pictures::imageListIcon(command.image));
        action->setEnabled(false);
        m_actions.push_back(action);
    }
}

QAction *CommandTable::operator[](const QString &name) const
{
    for (QAction *action : m_actions)
        if (action->objectName() == name)
            return action;
    throw std::out_of_range("no command named " + name.toStdString());
}

void CommandTable::bind(const QString &name, std::function<void()> handler) const
{
    QAction *action = (*this)[name];
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    action->setEnabled(true);
}
