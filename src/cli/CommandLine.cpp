/*
 * Reads the arguments into a CommandLine and holds the texts for usage, help and version.
 * ParseCommandLine goes through the arguments once from left to right: an option sets a field, and
 * anything else must pass ServiceAddressOf as an address. Only after that pass are the options
 * tested against each other, as they may come in any order. Help, version and the first error end
 * the reading at once.
 */
#include "cli/CommandLine.h"

#include "cli/AddressText.h"

#include <QCoreApplication>
#include <QStringView>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The toolkit's options that QApplication takes out of the arguments by
// itself, with one dash or two; the first list takes a value, as the next
// argument or after "=".
constexpr std::array ToolkitOptionsWithValue{u"platform",        u"platformpluginpath",
                                             u"platformtheme",   u"plugin",
                                             u"qwindowgeometry", u"geometry",
                                             u"qwindowtitle",    u"title",
                                             u"qwindowicon",     u"icon",
                                             u"session",         u"display",
                                             u"style",           u"stylesheet",
                                             u"qmljsdebugger"};
constexpr std::array ToolkitFlags{u"reverse", u"widgetcount", u"nograb", u"dograb", u"sync"};

// Matches the whole name, case included. N is deduced, which lets the two lists differ in length.
template<std::size_t N>
bool isAmong(const std::array<const char16_t *, N> &names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](const char16_t *each) { return name == QStringView(each); });
}

// Starts from a fresh CommandLine, so the caller sees none of the options or addresses read before
// the error.
CommandLine usageError(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.error = error;
    return line;
}

} // namespace

// The order of the arguments decides between help and an error: "--help --bogus" gives Help, while
// "--bogus --help" stops at the unknown option. A repeated --folder keeps the last value.
CommandLine ParseCommandLine(const QStringList &arguments, const ServiceAddresses &hosts)
{
    CommandLine line;
    bool noWindow = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" is too short for an option and is tried as an address, as is everything after
        // "--".
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(u'-')) {
            if (argument == u"--"_s) {
                optionsEnded = true;
            } else if (argument == u"-h"_s || argument == u"--help"_s) {
                return {.action = CommandLine::Action::Help};
            } else if (argument == u"-v"_s || argument == u"--version"_s) {
                return {.action = CommandLine::Action::Version};
            } else if (argument == u"--download"_s) {
                line.download = true;
            } else if (argument == u"--follow"_s) {
                line.follow = true;
            } else if (argument == u"--check-followed"_s) {
                line.checkFollowed = true;
            } else if (argument == u"--no-window"_s) {
                noWindow = true;
            } else if (argument == u"--folder"_s || argument.startsWith(u"--folder="_s)) {
                // Only the first "=" splits the joined form: "--folder=/music/a=b" gives
                // "/music/a=b". In the separate form ++i takes the next argument as the value, so
                // the loop does not read it again as an address.
                const bool joined = argument.contains(u'=');
                if (!joined && i + 1 >= arguments.size())
                    return usageError(
                        QCoreApplication::translate("CommandLine", "--folder needs the folder to save into."));
                line.folder = joined ? argument.mid(argument.indexOf(u'=') + 1) : arguments[++i];
                // An empty folder stands for the one in the settings, so an empty value is refused
                // here; later it would look as if --folder had not been given.
                if (line.folder.isEmpty())
                    return usageError(
                        QCoreApplication::translate("CommandLine", "--folder needs the folder to save into."));
            } else {
                // Cuts one dash or two, then the value: "-style=fusion" and "--style=fusion" both
                // give the name "style". The views point into argument, which stays bound to the
                // option even when i moves on.
                const QStringView option = QStringView(argument).mid(argument.startsWith(u"--"_s) ? 2 : 1);
                const qsizetype equals = option.indexOf(u'=');
                const QStringView name = equals < 0 ? option : option.left(equals);
                if (isAmong(ToolkitOptionsWithValue, name)) {
                    // A value in the next argument is only stepped over, so that it is not taken
                    // for an address. With "=" the value is already here and i must stay.
                    if (equals < 0 && ++i >= arguments.size())
                        return usageError(
                            QCoreApplication::translate("CommandLine", "%1 needs a value.").arg(argument));
                } else if (!isAmong(ToolkitFlags, name) || equals >= 0) {
                    // A flag with a value, such as "-sync=1", ends here too.
                    return usageError(QCoreApplication::translate("CommandLine", "Unknown option %1.").arg(argument));
                }
            }
            continue;
        }
        const QString address = ServiceAddressOf(hosts, argument);
        if (address.isEmpty())
            return usageError(QCoreApplication::translate(
                                  "CommandLine", "%1 is not the web address of a track, a playlist or a profile.")
                                  .arg(argument));
        line.addresses << address;
    }

    // The first combination that fails gives the message. This check makes sure that a run without
    // a window has something to do.
    if (noWindow && !line.download && !line.follow && !line.checkFollowed)
        return usageError(QCoreApplication::translate(
            "CommandLine", "--no-window needs --download and the addresses to fetch, --follow or --check-followed."));
    if (line.download && line.addresses.isEmpty())
        return usageError(
            QCoreApplication::translate("CommandLine", "--download needs the address of what to download."));
    if (line.follow && line.addresses.isEmpty())
        return usageError(QCoreApplication::translate("CommandLine", "--follow needs the address of what to follow."));
    if (line.follow && line.download)
        return usageError(QCoreApplication::translate(
            "CommandLine", "--follow fetches the tracks by itself: it goes without --download."));
    // Together with the address check for --download above, this keeps --download and
    // --check-followed apart: without an address that one objects, with an address this one does.
    // Beside --follow, addresses are allowed, as they are the ones to follow.
    if (line.checkFollowed && !line.addresses.isEmpty() && !line.follow)
        return usageError(QCoreApplication::translate(
            "CommandLine", "--check-followed checks what is followed: it takes no address without --follow."));
    // The loop refuses an empty value, so a folder that is not empty means that --folder was
    // given.
    if (!line.folder.isEmpty() && !noWindow)
        return usageError(QCoreApplication::translate("CommandLine", "--folder goes with --no-window."));
    line.action = noWindow ? CommandLine::Action::NoWindow : CommandLine::Action::Window;
    return line;
}

QString UsageText()
{
    // Further forms are indented by the seven characters of "Usage: ", and HelpText relies on the
    // line break at the end to add its own form below.
    return QCoreApplication::translate("CommandLine",
                                       "Usage: wavecrate [--download | --follow] [ADDRESS...]\n"
                                       "       wavecrate --check-followed\n"
                                       "       wavecrate --no-window --download ADDRESS... [--folder FOLDER]\n"
                                       "       wavecrate --no-window [--follow ADDRESS...] [--check-followed]\n"
                                       "                 [--folder FOLDER]\n");
}

QString HelpText()
{
    return UsageText()
        + QCoreApplication::translate("CommandLine",
                                      "       wavecrate --help | --version\n"
                                      "\n"
                                      "Finds tracks in the SoundCloud catalogue and saves them as MP3 or AAC files.\n"
                                      "Without arguments it opens its window: searches, downloads and settings are\n"
                                      "made there. Each ADDRESS, the web address of a track, a playlist or an album,\n"
                                      "a profile or its likes, is listed in the window as if pasted into its search\n"
                                      "box. A Wavecrate already running for the same download list is handed them.\n"
                                      "\n"
                                      "Options:\n"
                                      "      --download       Add every listed track to the download list too.\n"
                                      "      --follow         Follow each ADDRESS, a playlist, a profile or its\n"
                                      "                       likes: its tracks are fetched, and from then on its\n"
                                      "                       new tracks, at start and every few hours.\n"
                                      "      --check-followed Check everything followed for new tracks now.\n"
                                      "      --no-window      Open no window and need no display: with --download,\n"
                                      "                       --follow or --check-followed, fetch the tracks,\n"
                                      "                       print the progress, end when done.\n"
                                      "      --folder FOLDER  With --no-window, save into FOLDER for this run.\n"
                                      "  -h, --help           Show this help and end.\n"
                                      "  -v, --version        Show the version and end.\n"
                                      "\n"
                                      "Exit status: 0 when every listed track is in the folder or was downloaded\n"
                                      "before (or the addresses were handed over), 1 when a track could not be\n"
                                      "fetched, 2 when the command line is wrong, 130 when interrupted.\n");
}

QString VersionText()
{
    // QStringLiteral needs a string literal, so WAVECRATE_VERSION must be defined with its quotes.
    return u"Wavecrate "_s + QStringLiteral(WAVECRATE_VERSION) + u'\n';
}
