#pragma once

#include <QString>
#include <QStringList>

struct ServiceAddresses;

// How the program ends, for scripts and for the desktop.
namespace ExitStatus {
// The window was closed, the addresses were handed over, or every listed
// track is in the folder or was in the archive.
inline constexpr int Done = 0;
// A track could not be fetched, or the program that holds the download
// list could not take the addresses.
inline constexpr int Failed = 1;
// The command line could not be understood.
inline constexpr int Usage = 2;
// Stopped by Ctrl+C or a termination signal, the work files kept.
inline constexpr int Interrupted = 130;
} // namespace ExitStatus

// What the command line asks for.
struct CommandLine
{
    enum class Action {
        // The window, listing the addresses one after another.
        Window,
        // No window: the addresses' tracks (or the new tracks of what is
        // followed) are fetched into the folder, and the program ends when
        // they are.
        NoWindow,
        Help,
        Version,
        // The arguments could not be understood; error says why.
        UsageError,
    };

    Action action = Action::Window;
    // Each with its scheme, as ServiceAddressOf gives it.
    QStringList addresses;
    // Every listed track is added to the download list.
    bool download = false;
    // The addresses are followed: their tracks are fetched, and their new
    // ones from then on.
    bool follow = false;
    // Every followed address is checked for new tracks.
    bool checkFollowed = false;
    // Where a run without a window saves, instead of the download folder of
    // the settings; empty for those.
    QString folder;
    QString error;
};

// Reads the arguments that follow the program's name. The toolkit's own
// options (-platform NAME, -style NAME and the others) pass, for the window
// to take; anything else that begins with "-" is an unknown option.
CommandLine ParseCommandLine(const QStringList &arguments, const ServiceAddresses &hosts);

// What --help prints, the lines of usage that follow an error, and what
// --version prints; each ends with a line break.
QString HelpText();
QString UsageText();
QString VersionText();
