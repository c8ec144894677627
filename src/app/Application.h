#pragma once

#include <QApplication>

// The application object: its title is the caption of the main window and
// of every message box, and a failure that escapes an event handler ends up
// in the default error report instead of ending the program.
class Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
