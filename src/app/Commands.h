#pragma once

#include <QString>

#include <functional>
#include <span>

class QAction;
class QObject;

// The commands that menus, pop-up menus and buttons share, one typed member
// each, so that a misspelt command does not build. Each is one QAction
// carrying its caption, category and image, named after its member; a
// command whose handler has not been bound stays disabled rather than doing
// nothing when chosen.
struct Commands
{
    explicit Commands(QObject *owner);

    QAction *Settings = nullptr;
    QAction *Download = nullptr;
    QAction *DownloadAgain = nullptr;
    QAction *Search = nullptr;
    QAction *SelectAll = nullptr;
    QAction *SelectNone = nullptr;
    QAction *SelectDownloadFolder = nullptr;
    QAction *pause = nullptr;
    QAction *stop = nullptr;
    QAction *start = nullptr;
    QAction *restart = nullptr;
    QAction *deleteRows = nullptr;
    QAction *opendownload = nullptr;
    QAction *showinfolder = nullptr;
    QAction *StartAll = nullptr;
    QAction *RetryFailed = nullptr;
    QAction *Rename = nullptr;
    QAction *About = nullptr;
    QAction *Website = nullptr;
    QAction *Restore = nullptr;
    QAction *Clear = nullptr;
    QAction *ClearFinished = nullptr;
    QAction *Facebook = nullptr;
    QAction *StopAll = nullptr;
    QAction *ExitDownloader = nullptr;
    QAction *OpenDownloadFolder = nullptr;
    QAction *Listen = nullptr;
    QAction *Follow = nullptr;
    QAction *Following = nullptr;

    struct Definition
    {
        QAction *Commands::*member;
        QString name;
        QString category;
        const char *caption; // translated when the command is made
        int image; // position in the image list, or -1
    };
    static std::span<const Definition> definitions();

    // Runs handler when the command is chosen, and enables it.
    static void bind(QAction *command, std::function<void()> handler);
};
