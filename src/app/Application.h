#pragma once

#include <QApplication>

// The application object: its title is the caption of the main window and
// of every message box, and its translations are those of the user's
// language. Each handler deals with its own failures (shows them or says
// why it ignores them); none is left to escape into the event loop.
class Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);
};
