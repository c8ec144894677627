#include "app/Program.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/TfrmMain.h"
#include "app/TfrmSettings.h"
#include "session/Session.h"
#include "shell/Prompts.h"
#include "shell/SingleInstance.h"
#include "shell/TfrmAbout.h"
#include "store/DownloadStore.h"

#include <QAction>

int RunProgram(int &argc, char **argv, const ServiceAddresses &addresses)
{
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;

    Application application(argc, argv);
    // The program ends when the main window closes, not when its last window
    // disappears: hidden in the tray, the main window is still running.
    Application::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::keyForUser());
    if (instance.activateRunning())
        return 0;
    instance.listen();

    Session session(addresses);
    // After the single-instance check, which keeps a second program away
    // from the file; before the window, which the session outlives.
    if (session.keepDownloads(DownloadStore::defaultPath()) != DownloadStore::Outcome::Opened)
        qWarning("Download list: %s", qUtf8Printable(session.store()->problem()));

    DesktopPrompts prompts;
    TfrmMain frmMain(session, prompts);
    // A second start brings this window back, from the tray too.
    QObject::connect(&instance, &SingleInstance::activationRequested, &frmMain,
                     [&frmMain] { frmMain.commands().Restore->trigger(); });
    QObject::connect(&frmMain, &TfrmMain::closed, &application, [] { Application::exit(0); });
    TfrmSettings frmSettings(&frmMain);
    TfrmAbout frmAbout(&frmMain);
    frmMain.setDialogs(&frmSettings, &frmAbout);
    frmMain.show();
    return Application::exec();
}
