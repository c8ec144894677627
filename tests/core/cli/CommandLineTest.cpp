/*
 * Runs ParseCommandLine on lists of words, with a fixed set of hosts, and compares the action,
 * addresses, download flag, folder and error it returns with a table of expected results. Each row
 * of the table becomes a test of its own, and one shared body checks them all. A separate test
 * holds the help, usage and version texts to the wording and the order they must keep.
 */
#include "cli/CommandLine.h"

#include "service/ServiceAddresses.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Hosts of the tests' own, so that the cases do not hang on the build's.
const ServiceAddresses Hosts{.apiV2Host = u"api.svc.test"_s,
                             .mobileApiHost = u"m.api.svc.test"_s,
                             .webHost = u"svc.test"_s,
                             .extraCaFile = {},
                             .assetHost = u"assets.svc.test"_s,
                             .shareHost = u"on.svc.test"_s};

using Action = CommandLine::Action;

// Rows fill this by position, so a new field belongs at the end with a default; put in the middle,
// it would shift the values of the rows below. A row that stops early expects the defaults: no
// addresses, no download, no folder.
struct Case
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    QStringList arguments;
    Action action;
    QStringList addresses = {};
    // Also false for a usage error, although --download may have been given.
    bool download = false;
    QString folder = {};
    // A word the usage error names.
    QString error = {};
};

// Serves as input and as expected result, so a row using it for both also checks that a complete
// address comes through unchanged.
const QString Track = u"https://svc.test/artist/track"_s;
const QString Playlist = u"https://svc.test/artist/sets/list"_s;

class CommandLineTest : public ::testing::TestWithParam<Case>
{};

TEST_P(CommandLineTest, ReadsTheArguments)
{
    const Case &c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments, Hosts);
    // An unexpected usage error prints its own text here, which tells why a row was refused.
    EXPECT_EQ(line.action, c.action) << line.error.toStdString();
    EXPECT_EQ(line.addresses, c.addresses);
    EXPECT_EQ(line.download, c.download);
    EXPECT_EQ(line.folder, c.folder);
    // Each UsageError row gives a word to look for, because contains() is true of an empty string
    // and would then check nothing. The other actions must leave the error empty.
    if (c.action == Action::UsageError)
        EXPECT_TRUE(line.error.contains(c.error)) << line.error.toStdString();
    else
        EXPECT_TRUE(line.error.isEmpty());
}

// Words count from left to right: -h before --bogus gives Help, while --bogus before --help is an
// error that names --bogus. After a lone -- nothing is an option any more, so --download there is
// refused as an address. The options also depend on each other: --folder needs --no-window,
// --no-window needs --download, and --download needs an address. The word in an error row shows
// which of these is reported: --no-window with --download but no address names --download.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        Case{"Nothing", {}, Action::Window}, Case{"Addresses", {Track, Playlist}, Action::Window, {Track, Playlist}},
        Case{"AddressWithoutScheme", {u"svc.test/artist/track"_s}, Action::Window, {Track}},
        Case{"AddressTrimmedOfItsFragment", {Track + u"#t=1:02"_s}, Action::Window, {Track}},
        Case{"ShareLink", {u"https://on.svc.test/AbC"_s}, Action::Window, {u"https://on.svc.test/AbC"_s}},
        Case{"Download", {u"--download"_s, Track}, Action::Window, {Track}, true},
        Case{"DownloadAfterTheAddress", {Track, u"--download"_s}, Action::Window, {Track}, true},
        Case{"NoWindow", {u"--no-window"_s, u"--download"_s, Playlist}, Action::NoWindow, {Playlist}, true},
        Case{"Folder",
             {u"--no-window"_s, u"--download"_s, Playlist, u"--folder"_s, u"/music/list"_s},
             Action::NoWindow,
             {Playlist},
             true,
             u"/music/list"_s},
        Case{"FolderJoined",
             {u"--folder=/music/my list"_s, u"--no-window"_s, u"--download"_s, Playlist},
             Action::NoWindow,
             {Playlist},
             true,
             u"/music/my list"_s},
        // The toolkit's own options pass to the window, with their values.
        Case{"ToolkitOptions",
             {u"-platform"_s, u"offscreen"_s, u"--style=Fusion"_s, u"-reverse"_s, Track},
             Action::Window,
             {Track}},
        Case{"ToolkitOptionWithTwoDashes", {u"--platform"_s, u"xcb"_s}, Action::Window},
        Case{"OptionsEnd", {u"--"_s, Track}, Action::Window, {Track}}, Case{"Help", {u"--help"_s}, Action::Help},
        Case{"HelpShort", {u"-h"_s, u"--bogus"_s}, Action::Help}, Case{"Version", {u"--version"_s}, Action::Version},
        Case{"VersionShort", {u"-v"_s}, Action::Version},
        Case{"UnknownOption", {u"--bogus"_s, u"--help"_s}, Action::UsageError, {}, false, {}, u"--bogus"_s},
        Case{"UnknownShortOption", {u"-x"_s}, Action::UsageError, {}, false, {}, u"-x"_s},
        Case{"FlagWithValue", {u"-reverse=1"_s}, Action::UsageError, {}, false, {}, u"-reverse=1"_s},
        Case{"ToolkitOptionWithoutItsValue", {u"-platform"_s}, Action::UsageError, {}, false, {}, u"-platform"_s},
        Case{"NotAnAddress", {u"coldplay"_s}, Action::UsageError, {}, false, {}, u"coldplay"_s},
        Case{"ForeignAddress",
             {u"https://elsewhere.test/artist"_s},
             Action::UsageError,
             {},
             false,
             {},
             u"elsewhere.test"_s},
        Case{"OnlyTheHost", {u"https://svc.test/"_s}, Action::UsageError, {}, false, {}, u"svc.test"_s},
        Case{"OptionAfterTheEnd", {u"--"_s, u"--download"_s}, Action::UsageError, {}, false, {}, u"--download"_s},
        Case{"DownloadWithoutAddress", {u"--download"_s}, Action::UsageError, {}, false, {}, u"--download"_s},
        Case{"NoWindowWithoutDownload", {u"--no-window"_s, Track}, Action::UsageError, {}, false, {}, u"--no-window"_s},
        Case{"NoWindowAlone", {u"--no-window"_s}, Action::UsageError, {}, false, {}, u"--no-window"_s},
        Case{"NoWindowWithoutAddress",
             {u"--no-window"_s, u"--download"_s},
             Action::UsageError,
             {},
             false,
             {},
             u"--download"_s},
        Case{"FolderWithTheWindow",
             {u"--download"_s, Track, u"--folder"_s, u"/music"_s},
             Action::UsageError,
             {},
             false,
             {},
             u"--folder"_s},
        Case{"FolderWithoutItsValue",
             {u"--no-window"_s, u"--download"_s, Track, u"--folder"_s},
             Action::UsageError,
             {},
             false,
             {},
             u"--folder"_s},
        Case{"FolderEmpty",
             {u"--no-window"_s, u"--download"_s, Track, u"--folder="_s},
             Action::UsageError,
             {},
             false,
             {},
             u"--folder"_s}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// --help names every option it takes; the usage that follows an error
// begins it.
TEST(CommandLineTexts, HelpNamesEveryOption)
{
    const QString help = HelpText();
    // Looked up in the exact spelling of the help, placeholder and short form included, so a
    // reworded option line has to be changed here too.
    for (const QString &option :
         {u"--download"_s, u"--no-window"_s, u"--folder FOLDER"_s, u"-h, --help"_s, u"-v, --version"_s})
        EXPECT_TRUE(help.contains(option)) << option.toStdString();
    // Compares with the whole usage text, so the two cannot drift apart.
    EXPECT_TRUE(help.startsWith(UsageText()));
    // Only the name and the space after it are fixed; a new version number leaves this test alone.
    EXPECT_TRUE(VersionText().startsWith(u"Wavecrate "_s));
}

} // namespace
