#include "app/Program.h"

#include "app/Application.h"
#include "app/Commands.h"
#include "app/TfrmMain.h"
#include "app/TfrmSettings.h"
#include "cli/CommandLine.h"
#include "cli/ProgramIdentity.h"
#include "cli/SingleInstance.h"
#include "cli/StopSignals.h"
#include "cli/TerminalRun.h"
#include "desktop/DesktopNotifications.h"
#include "desktop/QueueActivity.h"
#include "desktop/SleepInhibitor.h"
#include "follow/Following.h"
#include "session/AddressBatch.h"
#include "session/Session.h"
#include "settings/ProxyPasswordKeeper.h"
#include "settings/SettingsStore.h"
#include "shell/Prompts.h"
#include "shell/TfrmAbout.h"
#include "shell/Translations.h"
#include "store/DownloadStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A later start waits this long for the program that holds the list to
// answer: it may still be starting, under a heavy load.
constexpr std::chrono::seconds HandoverPatience{10};
// And this long for the desktop to show why it could not.
constexpr std::chrono::seconds NoticePatience{3};

QStringList programArguments(int argc, char **argv)
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page; the wide command line holds any name.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
#endif
    return arguments;
}

void print(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text), stream);
    std::fflush(stream);
}

void useLanguage(QCoreApplication &application)
{
    // Read once, before any text is made: a new choice applies at the next
    // start.
    const QLocale locale = languageLocale(StoredLanguage());
    QLocale::setDefault(locale);
    installTranslations(application, locale);
}

SingleInstance::Request requestOf(const CommandLine &line)
{
    using Mode = SingleInstance::Request::Mode;
    SingleInstance::Request request;
    if (line.follow)
        request.mode = Mode::Follow;
    else if (line.checkFollowed)
        request.mode = Mode::CheckFollowed;
    else if (!line.addresses.isEmpty())
        request.mode = line.download ? Mode::Download : Mode::List;
    request.addresses = line.addresses;
    return request;
}

// What the window does with a start's command line, its own or a later
// one's.
void serve(const SingleInstance::Request &request, Session &session, Following &following)
{
    using Mode = SingleInstance::Request::Mode;
    switch (request.mode) {
    case Mode::Show: return;
    case Mode::List:
    case Mode::Download:
        if (!request.addresses.isEmpty())
            session.addressBatch().add(request.addresses,
                                       request.mode == Mode::Download ? AddressBatch::Mode::Download
                                                                      : AddressBatch::Mode::List);
        return;
    case Mode::Follow:
        // What cannot be followed is said in the status bar.
        for (const QString &address : request.addresses)
            following.follow(address);
        return;
    case Mode::CheckFollowed: following.checkAll(); return;
    }
}

// The program holding the list is handed the command line; this process
// needs no display for it.
int handOver(int &argc, char **argv, const SingleInstance &instance, const CommandLine &line)
{
    QCoreApplication application(argc, argv);
    useLanguage(application);
    const SingleInstance::Request request = requestOf(line);
    const SingleInstance::Handover outcome = instance.handOver(request, HandoverPatience);
    const QString process = QString::number(instance.holder());
    QString problem;
    switch (outcome) {
    case SingleInstance::Handover::Accepted:
        if (line.action == CommandLine::Action::NoWindow)
            print(stdout,
                  QCoreApplication::translate("Program",
                                              "Wavecrate is running for this download list (process %1): "
                                              "the addresses were handed to its window.\n")
                      .arg(process));
        return ExitStatus::Done;
    case SingleInstance::Handover::Refused:
        problem = QCoreApplication::translate("Program",
                                              "Wavecrate is fetching into this download list without a window "
                                              "(process %1). Start it again once that run has ended.")
                      .arg(process);
        break;
    case SingleInstance::Handover::NoAnswer:
        problem =
            QCoreApplication::translate(
                "Program", "Wavecrate is already running for this download list, but does not answer (process %1).")
                .arg(process);
        break;
    }
    print(stderr, problem + u'\n');
    if (line.action == CommandLine::Action::Window) {
        // A start from the desktop's menu has no terminal to read.
        DesktopNotifications notice;
        QObject::connect(&notice, &DesktopNotifications::shown, &application, &QCoreApplication::quit);
        QObject::connect(&notice, &DesktopNotifications::notShown, &application, &QCoreApplication::quit);
        QTimer::singleShot(NoticePatience, &application, &QCoreApplication::quit);
        notice.show(QCoreApplication::applicationName(), problem);
        QCoreApplication::exec();
    }
    return ExitStatus::Failed;
}

int runWithoutWindow(int &argc, char **argv, const ServiceAddresses &addresses, SingleInstance &instance,
                     const CommandLine &line, const QString &storePath)
{
    QCoreApplication application(argc, argv);
    useLanguage(application);
    // Later starts are told that this run has no window to list in.
    instance.listen(false);
    Session session(addresses);
    TerminalRun run(session,
                    {.addresses = line.follow ? QStringList() : line.addresses,
                     .follow = line.follow ? line.addresses : QStringList(),
                     .checkFollowed = line.checkFollowed,
                     .folder = line.folder,
                     .storePath = storePath});
    StopSignals stops;
    QObject::connect(&stops, &StopSignals::stopRequested, &run, &TerminalRun::interrupt);
    QObject::connect(&run, &TerminalRun::finished, &application, [](int status) { QCoreApplication::exit(status); });
    QTimer::singleShot(0, &run, &TerminalRun::start);
    return QCoreApplication::exec();
}

int runWindow(int &argc, char **argv, const ServiceAddresses &addresses, SingleInstance &instance,
              const CommandLine &line, const QString &storePath)
{
    Application application(argc, argv);
    // The program ends when the main window closes, not when its last window
    // disappears: hidden in the tray, the main window is still running.
    Application::setQuitOnLastWindowClosed(false);
    // Before the window exists: a start meanwhile waits in the socket's
    // queue until the event loop runs.
    instance.listen(true);

    Session session(addresses);
    // The store opens on a worker and its list comes back in parts, so that
    // a list of any length holds the window for moments only; what adds to
    // the list waits for it meanwhile (Session::areDownloadsReady).
    session.keepDownloadsInBackground(storePath);
    QObject::connect(session.store(), &DownloadStore::opened, [&session](DownloadStore::Outcome outcome) {
        if (outcome != DownloadStore::Outcome::Opened)
            qWarning("Download list: %s", qUtf8Printable(session.store()->problem()));
    });
    // While rows download, the computer stays awake.
    QueueActivity activity(session.downloads(), session.queue());
    SleepInhibitor inhibitor;
    QObject::connect(&activity, &QueueActivity::started, &inhibitor, [&inhibitor] { inhibitor.setActive(true); });
    QObject::connect(&activity, &QueueActivity::ended, &inhibitor, [&inhibitor] { inhibitor.setActive(false); });

    // What is followed is checked at start, and every few hours after.
    Following following(session);
    session.whenDownloadsReady(&following, [&following] { following.load(); });

    DesktopPrompts prompts;
    TfrmMain frmMain(session, prompts);
    frmMain.setFollowing(following);
    ServeLaterStarts(instance, frmMain, session, following);
    QObject::connect(&frmMain, &TfrmMain::closed, &application, [] { Application::exit(0); });
    TfrmSettings frmSettings(&frmMain);
    TfrmAbout frmAbout(&frmMain);
    frmMain.setDialogs(&frmSettings, &frmAbout);
    frmMain.show();
    // The first requests wait for the proxy's password, which the keyring
    // gives after the settings, and for the list with what is followed.
    const auto startWork = [&session, &following, request = requestOf(line)] {
        following.startTurns();
        if (request.mode != SingleInstance::Request::Mode::Show)
            serve(request, session, following);
    };
    const auto whenReady = [&session, &frmMain, startWork] { session.whenDownloadsReady(&frmMain, startWork); };
    if (ProxyPasswordKeeper &keeper = session.proxyPasswordKeeper(); keeper.loading())
        QObject::connect(&keeper, &ProxyPasswordKeeper::loaded, &frmMain, whenReady, Qt::SingleShotConnection);
    else
        whenReady();
    return Application::exec();
}

} // namespace

void ServeLaterStarts(SingleInstance &instance, TfrmMain &window, Session &session, Following &following)
{
    QObject::connect(&instance, &SingleInstance::requested, &window,
                     [&window, &session, &following](const SingleInstance::Request &request) {
                         // From the tray too.
                         window.commands().Restore->trigger();
                         session.whenDownloadsReady(
                             &window, [request, &session, &following] { serve(request, session, following); });
                     });
}

int RunProgram(int &argc, char **argv, const ServiceAddresses &addresses)
{
    // Answered before any application object exists: none of it needs a
    // display, and an unknown option opens no window.
    const CommandLine line = ParseCommandLine(programArguments(argc, argv), addresses);
    switch (line.action) {
    case CommandLine::Action::Help: print(stdout, HelpText()); return ExitStatus::Done;
    case CommandLine::Action::Version: print(stdout, VersionText()); return ExitStatus::Done;
    case CommandLine::Action::UsageError:
        print(stderr,
              u"wavecrate: "_s + line.error + u'\n' + UsageText()
                  + QCoreApplication::translate("Program", "Try \"wavecrate --help\" for more.\n"));
        return ExitStatus::Usage;
    case CommandLine::Action::Window:
    case CommandLine::Action::NoWindow: break;
    }

    SetProgramIdentity();
    // The lock comes before anything of the store or the settings is read.
    const QString storePath = DownloadStore::defaultPath();
    SingleInstance instance(storePath);
    if (!instance.lock() && instance.heldByAnother())
        return handOver(argc, argv, instance, line);
    if (line.action == CommandLine::Action::NoWindow)
        return runWithoutWindow(argc, argv, addresses, instance, line, storePath);
    return runWindow(argc, argv, addresses, instance, line, storePath);
}
