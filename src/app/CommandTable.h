#pragma once

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QObject;

// The named commands that menus, pop-up menus and buttons share. Each is one
// QAction carrying its caption, category and image; a command whose handler
// has not been bound stays disabled rather than doing nothing when chosen.
class CommandTable final
{
public:
    struct Definition
    {
        QString name;
        QString category;
        const char *caption; // translated when the command is made
        int image; // position in the image list, or -1
    };

    explicit CommandTable(QObject *owner);

    static const std::vector<Definition> &definitions();

    QAction *operator[](const QString &name) const;
    void bind(const QString &name, std::function<void()> handler) const;

private:
    std::vector<QAction *> m_actions;
};
