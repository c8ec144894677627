/*
 * Scans the arguments for a help or version option, prints the answer and hands back exit code 0,
 * or nullopt when neither is there.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <string_view>

std::optional<int> answerCommandLine(int argc, const char *const *argv)
{
    // Starts at 1 because argv[0] is by convention the program's own name. The first match wins:
    // "-v --help" prints the version only.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs("Usage: wavecrate [--help | --version]\n"
                       "\n"
                       "Finds tracks in the SoundCloud catalogue and saves them as MP3 files.\n"
                       "Start it without arguments: searches, downloads and settings are in its window.\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help     Show this help and end.\n"
                       "  -v, --version  Show the version and end.\n",
                       stdout);
            return 0;
        }
        if (argument == "--version" || argument == "-v") {
            std::fputs("Wavecrate " WAVECRATE_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}
