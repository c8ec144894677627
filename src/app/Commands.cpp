/*
 * Builds one QAction for each row of a fixed table, so that everything showing a command shares
 * its caption, icon and enabled state. The constructor stores each new action in the member its
 * row points to; bind then attaches a handler and enables the action. Construct this after the
 * translations are installed, because each caption is translated once, on creation.
 */
#include "app/Commands.h"

#include "pictures/Pictures.h"

#include <QAction>
#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;

// The span points into a static table built on the first call, so it stays valid after the return.
std::span<const Commands::Definition> Commands::definitions()
{
    // A new member needs a row here, since the constructor sets only the members listed. Member
    // and name may differ: deleteRows is named "delete", a C++ keyword that no member can have.
    // QT_TRANSLATE_NOOP only marks a caption for the translation tools and leaves the literal
    // unchanged.
    static const std::array table{
        Definition{&Commands::Settings, u"Settings"_s, u"Settings"_s, QT_TRANSLATE_NOOP("CommandTable", "&Settings"),
                   Pictures::Settings},
        Definition{&Commands::Download, u"Download"_s, u"Search"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "&Add to Downloads"), Pictures::Download},
        Definition{&Commands::DownloadAgain, u"DownloadAgain"_s, u"Search"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Download A&gain"), -1},
        Definition{&Commands::Search, u"Search"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "&Find Tracks"),
                   Pictures::Search},
        Definition{&Commands::SelectAll, u"SelectAll"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "&Select All"),
                   -1},
        Definition{&Commands::SelectNone, u"SelectNone"_s, u"Search"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Select &None"), -1},
        Definition{&Commands::SelectDownloadFolder, u"SelectDownloadFolder"_s, u"Downloader"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Select F&older"), Pictures::OpenFolder},
        Definition{&Commands::pause, u"pause"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "&Pause"), -1},
        Definition{&Commands::stop, u"stop"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "&Cancel"), -1},
        Definition{&Commands::start, u"start"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "&Start"), -1},
        Definition{&Commands::restart, u"restart"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Res&tart"), -1},
        Definition{&Commands::deleteRows, u"delete"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "&Delete"), -1},
        Definition{&Commands::opendownload, u"opendownload"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "&Open File"), -1},
        Definition{&Commands::showinfolder, u"showinfolder"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Show &in Folder"), -1},
        Definition{&Commands::StartAll, u"StartAll"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Start &All"), -1},
        Definition{&Commands::RetryFailed, u"RetryFailed"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Retry &Failed"), -1},
        Definition{&Commands::Rename, u"Rename"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "&Rename"),
                   -1},
        Definition{&Commands::About, u"About"_s, u"Help"_s, QT_TRANSLATE_NOOP("CommandTable", "&About Wavecrate"), -1},
        Definition{&Commands::Website, u"Website"_s, u"Help"_s, QT_TRANSLATE_NOOP("CommandTable", "&Website"), -1},
        Definition{&Commands::Restore, u"Restore"_s, u"Tray Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "&Restore.."),
                   -1},
        Definition{&Commands::Clear, u"Clear"_s, u"Downloads Popup"_s, QT_TRANSLATE_NOOP("CommandTable", "C&lear"), -1},
        Definition{&Commands::ClearFinished, u"ClearFinished"_s, u"Downloads Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Clear Fi&nished"), -1},
        Definition{&Commands::Facebook, u"Facebook"_s, u"Help"_s, QT_TRANSLATE_NOOP("CommandTable", "&Facebook"), -1},
        Definition{&Commands::StopAll, u"StopAll"_s, u"Tray Popup"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Cancel &all downloads"), -1},
        Definition{&Commands::ExitDownloader, u"ExitDownloader"_s, u"Downloader"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "E&xit Wavecrate.."), -1},
        Definition{&Commands::OpenDownloadFolder, u"OpenDownloadFolder"_s, u"Downloader"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Open Download Fold&er"), Pictures::OpenFolder},
        Definition{&Commands::Listen, u"Listen"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "&Listen"), -1},
        Definition{&Commands::Follow, u"Follow"_s, u"Search"_s, QT_TRANSLATE_NOOP("CommandTable", "Follo&w"), -1},
        Definition{&Commands::Following, u"Following"_s, u"Downloader"_s,
                   QT_TRANSLATE_NOOP("CommandTable", "Follo&wing…"), -1},
    };
    return table;
}

Commands::Commands(QObject *owner)
{
    for (const Definition &command : definitions()) {
        // The context must match the one in the table's QT_TRANSLATE_NOOP, or the lookup fails and
        // the caption stays in English. The owner, as parent, deletes the action.
        auto *action = new QAction(QCoreApplication::translate("CommandTable", command.caption), owner);
        action->setObjectName(command.name);
        action->setProperty("category", command.category);
        // Zero counts as a position; only a negative image, such as the -1 of Listen, leaves the
        // action without an icon.
        if (command.image >= 0)
            action->setIcon(Pictures::imageListIcon(command.image));
        action->setEnabled(false);
        // For the row that holds &Commands::Search, this sets Search to the new action.
        this->*command.member = action;
    }
}

// Bind a command once: a second call adds a connection beside the first, and one click then runs
// both handlers. The handler must not be empty, since calling an empty std::function throws.
void Commands::bind(QAction *command, std::function<void()> handler)
{
    // The action is also the context object, so the connection and the handler stored in it end
    // with the action; whatever the handler refers to must live that long. The lambda drops the
    // checked flag that triggered carries.
    QObject::connect(command, &QAction::triggered, command, [handler = std::move(handler)] { handler(); });
    command->setEnabled(true);
}
