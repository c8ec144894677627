/*
 * Runs a table of stored rows through StoredRowProblem, which must return an empty text for a row
 * that is accepted and a reason for one that is not. Each case fills the name and the two paths of
 * a DownloadRow and says which answer is expected. Where both paths are empty, the answer must
 * also equal that of FileNameProblem, which keeps the two functions in step on names.
 */
#include "downloads/DownloadFiles.h"

#include "downloads/DownloadListModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct StoredCase
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // A relative path with "/" between its parts. Empty parts, "." and "..", backslashes, colons,
    // control characters and parts that end in a dot or a space have the row refused.
    QString fileName;
    // Empty, or a full path that ends in "/", the whole file name and ".part". For
    // "Album/Track.mp3" the path "/music/Track.mp3.part" is refused, because "Album/" is missing
    // from it.
    QString workFile;
    // Follows the same rule without ".part", and may lie in another folder than the work file.
    QString finishedFile;
    bool accepted;
};

// Rows as a store may hold them: written by this program, or by another
// hand that wants a file outside the download folder written, tagged,
// renamed or removed.
const StoredCase storedCases[] = {
    {"PlainName", u"Track.mp3"_s, {}, {}, true},
    {"OwnFiles", u"Track.mp3"_s, u"/music/Track.mp3.part"_s, u"/music/Track.mp3"_s, true},
    {"SubFolders", u"Artist/Album/Track.mp3"_s, u"/music/Artist/Album/Track.mp3.part"_s,
     u"/music/Artist/Album/Track.mp3"_s, true},
    // The download folder changed between the two.
    {"FilesInTwoFolders", u"Track.mp3"_s, u"/new/Track.mp3.part"_s, u"/old/Track.mp3"_s, true},
    {"LeadingDot", u".Track.mp3"_s, {}, {}, true},
    {"NonLatin", u"Ünïcødé – トラック.mp3"_s, u"/music/Ünïcødé – トラック.mp3.part"_s, {}, true},

    {"Empty", {}, {}, {}, false},
    {"Parent", u"../x.mp3"_s, {}, {}, false},
    {"ParentInside", u"a/../../x.mp3"_s, {}, {}, false},
    {"Current", u"./x.mp3"_s, {}, {}, false},
    {"Absolute", u"/home/user/.bashrc"_s, {}, {}, false},
    {"EmptyPart", u"a//x.mp3"_s, {}, {}, false},
    {"TrailingDelimiter", u"a/"_s, {}, {}, false},
    {"Backslashes", u"a\\..\\..\\x.mp3"_s, {}, {}, false},
    {"Drive", u"C:x.mp3"_s, {}, {}, false},
    {"DrivePath", u"C:/Windows/x.mp3"_s, {}, {}, false},
    {"Stream", u"x.mp3:hidden"_s, {}, {}, false},
    {"ControlCharacter", u"x\n.mp3"_s, {}, {}, false},
    {"NulCharacter", QString(u"x.mp3\0/../../y"_s), {}, {}, false},
    // Windows drops a part's trailing dots and spaces: ".. " is "..".
    {"ParentWithASpace", u".. /x.mp3"_s, {}, {}, false},
    {"TrailingDot", u"a./x.mp3"_s, {}, {}, false},

    {"WorkFileOfAnotherName", u"Track.mp3"_s, u"/music/Other.mp3.part"_s, {}, false},
    {"WorkFileWithoutSuffix", u"Track.mp3"_s, u"/music/Track.mp3"_s, {}, false},
    {"WorkFileEndingInTheName", u"Track.mp3"_s, u"/music/My Track.mp3.part"_s, {}, false},
    {"RelativeWorkFile", u"Track.mp3"_s, u"Track.mp3.part"_s, {}, false},
    {"WorkFileThroughParent", u"Track.mp3"_s, u"/music/../etc/Track.mp3.part"_s, {}, false},
    {"WorkFileWithDoubledDelimiter", u"Track.mp3"_s, u"/music//Track.mp3.part"_s, {}, false},
    {"WorkFileOutsideItsSubFolder", u"Album/Track.mp3"_s, u"/music/Track.mp3.part"_s, {}, false},
    {"FinishedFileOfAnother", u"Track.mp3"_s, {}, u"/etc/passwd"_s, false},
    {"FinishedFileIsTheWorkFile", u"Track.mp3"_s, {}, u"/music/Track.mp3.part"_s, false},
    {"FinishedFileRelative", u"Track.mp3"_s, {}, u"music/Track.mp3"_s, false},
};

class StoredRowProblemTest : public ::testing::TestWithParam<StoredCase>
{};

TEST_P(StoredRowProblemTest, AcceptsOnlyARowsOwnFilesInsideAFolder)
{
    const StoredCase &c = GetParam();
    DownloadRow row;
    row.fileName = c.fileName;
    row.workFile = c.workFile;
    row.finishedFile = c.finishedFile;
    const QString problem = StoredRowProblem(row);
    EXPECT_EQ(problem.isEmpty(), c.accepted) << problem.toStdString();
    if (c.workFile.isEmpty() && c.finishedFile.isEmpty()) {
        EXPECT_EQ(FileNameProblem(c.fileName), problem);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredRowProblemTest, ::testing::ValuesIn(storedCases),
                         [](const ::testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

} // namespace
