/*
 * Checks how a download's file name is made and compared: from a track's title, from a Rename
 * answer and from a template with fields. Many tests are tables of input and expected name run
 * through one loop. Where names depend on each other, each result goes into a DownloadListModel,
 * so the next call meets it as taken and the order of the cases counts. Other tests put real files
 * into a QTemporaryDir, since a file, a folder or a .part work file there takes a name just as a
 * row does. No transfer runs; the list is filled by hand.
 */
#include "downloads/DownloadListModel.h"
#include "downloads/DownloadNames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The track ID stays empty unless a test compares IDs, because the naming tests only need the
// row's file name to be taken.
void addRow(DownloadListModel &downloads, const QString &fileName, const QString &trackId = {})
{
    DownloadRow row;
    row.fileName = fileName;
    row.trackId = trackId;
    downloads.append(row);
}

// Makes an empty file, which is enough because only the name matters; QFile closes it at the end
// of the scope. A failed ASSERT_TRUE returns from this helper alone, so the calling test runs on
// with the failure recorded. Sub-folders in the name must already exist.
void createFile(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
}

// The limit on names is in UTF-8 bytes, while QString::size() counts UTF-16 units: "é" is one unit
// but two bytes, and the emoji used below is two units but four bytes.
qsizetype utf8Bytes(const QString &text)
{
    return text.toUtf8().size();
}

// Each title is named against the rows made from the titles before it.
TEST(DownloadNamesTest, FileNamesFromTitles)
{
    const QString emoji = u"\U0001F600"_s;
    // The order of these cases matters. "Track" is free, "track" then clashes with it without
    // regard to case and gets 1, and "TRACK" finds both the plain name and number 1 taken and gets
    // 2. A case inserted between them can change the numbers expected further down.
    const struct
    {
        QString title;
        QString expected;
    } cases[] = {
        {u"Track"_s, u"Track.mp3"_s},
        {u"track"_s, u"track1.mp3"_s},
        {u"TRACK"_s, u"TRACK2.mp3"_s},
        {u"Mix: Part 1/2"_s, u"Mix  Part 1 2.mp3"_s},
        {u"Song.MP3"_s, u"Song.mp3"_s},
        {u"  <Live>\t"_s, u"Live.mp3"_s},
        {u"a\"b*c?d\\e|f"_s, u"a b c d e f.mp3"_s},
        {u"Beat.mp3 mix.Mp3"_s, u"Beat mix.mp3"_s},
        {u"Überlied"_s, u"Überlied.mp3"_s},
        {u"überLIED"_s, u"überLIED1.mp3"_s},
        {u"../up"_s, u"up.mp3"_s},
        {u"Smile "_s + emoji, u"Smile "_s + emoji + u".mp3"_s},
        // The base loses trailing dots and spaces only after ".mp3" is gone.
        {u"Intro .mp3"_s, u"Intro.mp3"_s},
        {u"Outro... "_s, u"Outro.mp3"_s},
        {u"Coda.mp3."_s, u"Coda.mp3"_s},
        // A title that leaves nothing is named after its track.
        {u""_s, u"Track 123.mp3"_s},
        {u"???"_s, u"Track 1231.mp3"_s},
        {u".mp3"_s, u"Track 1232.mp3"_s},
        {u" . . "_s, u"Track 1233.mp3"_s},
        // A lone surrogate has no UTF-8 form; a pair is kept whole.
        {u"a"_s + QChar(0xD800) + u"b"_s, u"a b.mp3"_s},
    };
    DownloadListModel downloads;
    for (const auto &c : cases) {
        // The empty folder argument leaves the disk out, so only the rows added so far can cause a
        // number. The ID "123" shows up only where the title leaves nothing, which is why "Track
        // 123" followed by number 1 reads "Track 1231".
        const QString name = MakeFileName(downloads, c.title, u"123"_s, {});
        EXPECT_EQ(name, c.expected) << c.title.toStdString();
        addRow(downloads, name);
    }
}

// Windows reserves these names whatever extension follows, so the underscore goes behind the part
// before the first dot: "AUX.tar" becomes "AUX_.tar.mp3", not "AUX.tar_.mp3". The last cases look
// similar but are no devices and must stay as they are: COM0, LPT10, CONSOLE, and CON behind a
// dot.
TEST(DownloadNamesTest, DeviceNamesGetAnUnderscore)
{
    const struct
    {
        QString title;
        QString expected;
    } cases[] = {
        {u"CON"_s, u"CON_.mp3"_s},         {u"prn"_s, u"prn_.mp3"_s},         {u"Aux.mp3"_s, u"Aux_.mp3"_s},
        {u"COM1"_s, u"COM1_.mp3"_s},       {u"lpt9"_s, u"lpt9_.mp3"_s},       {u"COM\u00B9"_s, u"COM\u00B9_.mp3"_s},
        {u"AUX.tar"_s, u"AUX_.tar.mp3"_s}, {u"nul.x.y"_s, u"nul_.x.y.mp3"_s}, {u"NUL .x"_s, u"NUL_ .x.mp3"_s},
        {u"CON_"_s, u"CON_.mp3"_s},        {u"COM0"_s, u"COM0.mp3"_s},        {u"LPT10"_s, u"LPT10.mp3"_s},
        {u"CONSOLE"_s, u"CONSOLE.mp3"_s},  {u"x.CON"_s, u"x.CON.mp3"_s},
    };
    // A new empty list for each case keeps numbers out of the result, so that only the underscore
    // can make a difference.
    for (const auto &c : cases)
        EXPECT_EQ(MakeFileName(DownloadListModel(), c.title, u"1"_s, {}), c.expected) << c.title.toStdString();
}

// A number must not turn a name into a device, nor undo the underscore.
TEST(DownloadNamesTest, NumberedDeviceNamesStaySafe)
{
    // "COM" alone is no device, but its first number would give COM1, so the underscore is decided
    // again after numbering. "CON_" with a number is "CON_1", which needs no second underscore.
    // The long case starts at exactly 200 bytes: the underscore pushes out one x (195 left) and
    // the number another (194 left).
    const struct
    {
        QString title;
        QStringList expected;
    } cases[] = {
        {u"COM"_s, {u"COM.mp3"_s, u"COM1_.mp3"_s, u"COM2_.mp3"_s}},
        {u"CON"_s, {u"CON_.mp3"_s, u"CON_1.mp3"_s}},
        {u"AUX."_s + QString(196, u'x'),
         {u"AUX_."_s + QString(195, u'x') + u".mp3"_s, u"AUX_."_s + QString(194, u'x') + u"1.mp3"_s}},
    };
    for (const auto &c : cases) {
        DownloadListModel downloads;
        // The expected names are the answers to the same title asked again and again, each answer
        // being listed before the next question.
        for (const QString &expected : c.expected) {
            const QString name = MakeFileName(downloads, c.title, u"1"_s, {});
            EXPECT_EQ(name, expected) << c.title.toStdString();
            addRow(downloads, name);
        }
    }
}

// Bases are cut to 200 UTF-8 bytes between characters, and a number takes
// its room from the base.
TEST(DownloadNamesTest, LongTitlesAreCutBetweenCharacters)
{
    // One emoji is a surrogate pair of two UTF-16 units and takes four UTF-8 bytes. The 51 of them
    // make 204 bytes in 102 units, so left(100) below means 50 whole emojis, which is exactly 200
    // bytes.
    const QString emoji = u"\U0001F600"_s;
    QString emojis51;
    for (int i = 0; i < 51; ++i)
        emojis51 += emoji;
    // With a number, 50 emojis plus one digit would be 201 bytes, so a whole emoji goes and 49
    // stay (197 bytes). With an "a" in front, 49 emojis already make 197 bytes, so the digit fits
    // and nothing more is cut. The "b" title is cut after 199 letters and a space; dropping that
    // space leaves just enough room for the digit.
    const struct
    {
        QString title;
        QString first;
        QString second;
    } cases[] = {
        {QString(250, u'a'), QString(200, u'a'), QString(199, u'a') + u'1'},
        {QString(150, u'é'), QString(100, u'é'), QString(99, u'é') + u'1'},
        {emojis51, emojis51.left(100), emojis51.left(98) + u'1'},
        {u'a' + emojis51, u'a' + emojis51.left(98), u'a' + emojis51.left(98) + u'1'},
        // A cut that ends in spaces drops them too.
        {QString(199, u'b') + u"  c"_s, QString(199, u'b'), QString(199, u'b') + u'1'},
        // Leading dots and spaces go before the cut.
        {u'.' + QString(250, u' ') + u'x', u"x"_s, u"x1"_s},
    };
    for (const auto &c : cases) {
        DownloadListModel downloads;
        const QString first = MakeFileName(downloads, c.title, u"9"_s, {});
        addRow(downloads, first);
        const QString second = MakeFileName(downloads, c.title, u"9"_s, {});
        EXPECT_EQ(first, c.first + u".mp3"_s) << c.title.toStdString();
        EXPECT_EQ(second, c.second + u".mp3"_s) << c.title.toStdString();
        // chopped(4) takes off ".mp3", because the 200 bytes are counted for the base without its
        // extension.
        EXPECT_LE(utf8Bytes(second.chopped(4)), 200);
    }

    // Numbers of three digits take three bytes of room.
    DownloadListModel downloads;
    // The rows fill the plain name and the numbers 1 to 99, each with the base already shortened
    // by its digits: 199 letters before one digit, 198 before two. The first free number is 100,
    // which leaves 197 letters.
    const QString title(200, u'z');
    addRow(downloads, title + u".mp3"_s);
    for (int i = 1; i < 100; ++i)
        addRow(downloads, QString(200 - QString::number(i).size(), u'z') + QString::number(i) + u".mp3"_s);
    EXPECT_EQ(MakeFileName(downloads, title, u"9"_s, {}), QString(197, u'z') + u"100.mp3"_s);
}

// What is already in the folder counts like a row: the file, a folder of
// that name, or the work file of a transfer, in any letter case.
TEST(DownloadNamesTest, NamesAlreadyOnDiskAreNumbered)
{
    // The sixth case mixes the sources: the plain name is a file, number 1 is a work file in
    // another case, number 2 is a row, so 3 is the first free one. The last case shows what does
    // not count: the bare base, another extension, and a suffix other than .part.
    const struct
    {
        QStringList onDisk;
        QStringList listed;
        QString expected;
    } cases[] = {
        {{}, {}, u"Song.mp3"_s},
        {{u"Song.mp3"_s}, {}, u"Song1.mp3"_s},
        {{u"sONG.MP3"_s}, {}, u"Song1.mp3"_s},
        {{u"Song.mp3.part"_s}, {}, u"Song1.mp3"_s},
        {{u"SONG.MP3.PART"_s}, {}, u"Song1.mp3"_s},
        {{u"Song.mp3"_s, u"song1.mp3.part"_s}, {u"Song2.mp3"_s}, u"Song3.mp3"_s},
        {{u"Song1.mp3"_s}, {u"Song.mp3"_s}, u"Song2.mp3"_s},
        {{u"Song"_s, u"Song.txt"_s, u"Song.mp3.tmp"_s}, {}, u"Song.mp3"_s},
    };
    for (const auto &c : cases) {
        // Each case gets a folder of its own, removed at the end of the round, so files of one
        // case cannot take names in the next.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const QString &name : c.onDisk)
            createFile(folder.path(), name);
        DownloadListModel downloads;
        for (const QString &name : c.listed)
            addRow(downloads, name);
        EXPECT_EQ(MakeFileName(downloads, u"Song"_s, u"1"_s, folder.path()), c.expected)
            << c.onDisk.join(u", "_s).toStdString();
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder cannot be replaced by a file of the same name, so it has to count as taken too. A
    // download folder that is missing holds nothing, and the plain name is then free.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Song.mp3"_s));
    EXPECT_EQ(MakeFileName(DownloadListModel(), u"Song"_s, u"1"_s, folder.path()), u"Song1.mp3"_s);
    EXPECT_EQ(MakeFileName(DownloadListModel(), u"Song"_s, u"1"_s, folder.filePath(u"missing"_s)), u"Song.mp3"_s);
}

// QDir of an empty path is the working folder; no folder must mean the list only.
TEST(DownloadNamesTest, NoFolderMeansTheListOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    createFile(folder.path(), u"Song.mp3"_s);
    // The working folder belongs to the whole process, so it is put back before the result is
    // checked and before the temporary folder is removed. With Song.mp3 lying in the working
    // folder, a lookup that went there by mistake would answer "Song1.mp3".
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QString name = MakeFileName(DownloadListModel(), u"Song"_s, u"1"_s, {});
    QDir::setCurrent(previous);
    EXPECT_EQ(name, u"Song.mp3"_s);
}

// Renaming a row and finishing a transfer ask about a name while the row
// itself is in the list and may be writing its work file.
TEST(DownloadNamesTest, TakenNamesLeaveOutTheIgnoredRow)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = temporary.path();
    // Mine and Theirs each have a row and a work file, while Done has a row and its finished file.
    // That separates the two reasons why a name can be taken on disk.
    createFile(folder, u"Mine.mp3.part"_s);
    createFile(folder, u"Theirs.mp3.part"_s);
    createFile(folder, u"Done.mp3"_s);
    DownloadListModel downloads;
    addRow(downloads, u"Mine.mp3"_s);
    addRow(downloads, u"Theirs.mp3"_s);
    addRow(downloads, u"Done.mp3"_s);

    // The ignored row is a position in the list: 0 is Mine, 1 is Theirs, 2 is Done, and -1 leaves
    // out none. Ignoring a row also leaves out its own work file, so "mine.MP3" is free for row 0
    // and comes back with its letter case as asked.
    const struct
    {
        QString fileName;
        int ignoredRow;
        bool taken;
        QString next;
    } cases[] = {
        {u"Mine.mp3"_s, -1, true, u"Mine1.mp3"_s},
        {u"mine.MP3"_s, 0, false, u"mine.MP3"_s},
        {u"Theirs.mp3"_s, 0, true, u"Theirs1.mp3"_s},
        {u"Theirs.mp3"_s, 1, false, u"Theirs.mp3"_s},
        {u"Mine.mp3"_s, 1, true, u"Mine1.mp3"_s},
        // The finished file is on disk whichever row asks.
        {u"Done.mp3"_s, 2, true, u"Done1.mp3"_s},
        {u"New.mp3"_s, -1, false, u"New.mp3"_s},
    };
    for (const auto &c : cases) {
        // Both functions are asked the same question and must agree: a name that is not taken is
        // returned unchanged, and a taken one gets the first free number.
        EXPECT_EQ(IsFileNameTaken(downloads, c.fileName, folder, c.ignoredRow), c.taken)
            << c.fileName.toStdString() << " ignoring " << c.ignoredRow;
        EXPECT_EQ(NextFreeFileName(downloads, c.fileName, folder, c.ignoredRow), c.next)
            << c.fileName.toStdString() << " ignoring " << c.ignoredRow;
    }

    DownloadListModel full;
    addRow(full, QString(200, u'a') + u".mp3"_s);
    addRow(full, u"COM.mp3"_s);
    // NextFreeFileName() keeps the same limits as MakeFileName(): the number takes its byte from a
    // full base, and "com" with the number 1 turns into a device name and gets its underscore.
    EXPECT_EQ(NextFreeFileName(full, QString(200, u'a') + u".mp3"_s, {}), QString(199, u'a') + u"1.mp3"_s);
    EXPECT_EQ(NextFreeFileName(full, u"com.mp3"_s, {}), u"com1_.mp3"_s);
}

// A rename answer can never leave the download folder or name a sub-folder.
TEST(DownloadNamesTest, RenameAnswersBecomePlainNames)
{
    // Only the answer and the track ID go in, so no clash can be seen here and no number is added.
    // Separators become spaces, and those at the ends fall away: "/etc/passwd" gives "etc passwd",
    // while "C:\x" keeps two spaces, one for the colon and one for the backslash. Of 300 "ü", at
    // two bytes each, 100 stay.
    const struct
    {
        QString answer;
        QString expected;
    } cases[] = {
        {u"New name"_s, u"New name.mp3"_s},
        {u"x.MP3"_s, u"x.mp3"_s},
        {u"x.mp3.mp3"_s, u"x.mp3"_s},
        {u"../x"_s, u"x.mp3"_s},
        {u"a/b"_s, u"a b.mp3"_s},
        {u"a\\b"_s, u"a b.mp3"_s},
        {u"a:b"_s, u"a b.mp3"_s},
        {u"/etc/passwd"_s, u"etc passwd.mp3"_s},
        {u"C:\\x"_s, u"C  x.mp3"_s},
        {u".."_s, u"Track 7.mp3"_s},
        {u""_s, u"Track 7.mp3"_s},
        {u"  \t "_s, u"Track 7.mp3"_s},
        {u".mp3"_s, u"Track 7.mp3"_s},
        {u"con"_s, u"con_.mp3"_s},
        {u"LPT1.mp3"_s, u"LPT1_.mp3"_s},
        {QString(300, u'x'), QString(200, u'x') + u".mp3"_s},
        {QString(300, u'ü') + u".mp3"_s, QString(100, u'ü') + u".mp3"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileNameFromAnswer(c.answer, u"7"_s), c.expected) << c.answer.toStdString();
}

// A name never hides its file (a leading dot) nor shows another order than
// it has (the bidirectional controls), whether it comes from a title or from
// the Rename prompt.
TEST(DownloadNamesTest, NoHiddenOrDisguisedNames)
{
    // Direction controls are taken out rather than turned into spaces, so letters on both sides
    // close up ("abcdef"). They must go before leading dots are dropped, or a control in front of
    // ".hidden" would shield the dot.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {u".hidden"_s, u"hidden.mp3"_s},
        {u"../escaped"_s, u"escaped.mp3"_s},
        {u" . .x. "_s, u"x.mp3"_s},
        {u"...and more"_s, u"and more.mp3"_s},
        {u"a.b"_s, u"a.b.mp3"_s},
        {u"Song \u202E3pm.exe"_s, u"Song 3pm.exe.mp3"_s},
        {u"\u200Ea\u200Fb\u202Ac\u202Bd\u202Ce\u202Df"_s, u"abcdef.mp3"_s},
        {u"\u2066x\u2067y\u2068z\u2069"_s, u"xyz.mp3"_s},
        // A control that hid a dot at the start does not save it.
        {u"\u202E.hidden"_s, u"hidden.mp3"_s},
        // Other invisible marks are not about direction: they stay.
        {u"a\u200Bb"_s, u"a\u200Bb.mp3"_s},
        {u"\u202E\u2066 ."_s, u"Track 5.mp3"_s},
    };
    for (const auto &c : cases) {
        // The same expectation is held against both ways in, so a rule added to only one of them
        // fails here.
        EXPECT_EQ(MakeFileName(DownloadListModel(), c.text, u"5"_s, {}), c.expected) << c.text.toStdString();
        EXPECT_EQ(FileNameFromAnswer(c.text, u"5"_s), c.expected) << c.text.toStdString();
    }
}

// The letter case may tell two track IDs apart, so they are compared exactly and in full: neither
// "ABC" nor the beginning "12" matches. File names are compared without case, but with their
// extension, so "Song" does not match "Song.mp3".
TEST(DownloadNamesTest, TrackIdsCompareExactlyFileNamesWithoutCase)
{
    DownloadListModel downloads;
    addRow(downloads, u"Song.mp3"_s, u"123"_s);
    addRow(downloads, u"Other.mp3"_s, u"abc"_s);

    EXPECT_TRUE(IsTrackQueued(downloads, u"123"_s));
    EXPECT_TRUE(IsTrackQueued(downloads, u"abc"_s));
    EXPECT_FALSE(IsTrackQueued(downloads, u"ABC"_s));
    EXPECT_FALSE(IsTrackQueued(downloads, u"12"_s));

    EXPECT_TRUE(IsFileNameUsed(downloads, u"song.MP3"_s));
    EXPECT_TRUE(IsFileNameUsed(downloads, u"OTHER.mp3"_s));
    EXPECT_FALSE(IsFileNameUsed(downloads, u"Song"_s));
    EXPECT_FALSE(IsFileNameUsed(DownloadListModel(), u"Song.mp3"_s));
}

} // namespace

namespace {

// The title and the artist hold characters that a file name cannot have, so a template test also
// shows that field values are cleaned. The count of 125 has three digits, which makes position 7
// come out as "007".
FileNameFields nightDrive()
{
    return {.title = u"Night/Day"_s,
            .artist = u"Aurora: Lane"_s,
            .album = u"Coast"_s,
            .id = u"42"_s,
            .date = u"2024-03-01"_s,
            .position = 7,
            .count = 125};
}

} // namespace

// The slashes written in the template divide it into levels, and a level that is empty, blank, "."
// or ".." makes it invalid, as does a drive at the front. An empty level also arises from a slash
// at either end. A lone percent sign is plain text and does no harm.
TEST(DownloadNamesTest, TemplatesThatStayInsideTheFolder)
{
    const struct
    {
        QString fileNameTemplate;
        bool valid;
    } cases[] = {
        {u"%title%"_s, true},
        {u"%artist% - %title%"_s, true},
        {u"%artist%/%album%/%n% %title%"_s, true},
        {u"100% %title%"_s, true},
        {u""_s, false},
        {u"  "_s, false},
        {u"/%title%"_s, false},
        {u"%title%/"_s, false},
        {u"%artist%//%title%"_s, false},
        {u"%artist%/ /%title%"_s, false},
        {u"../%title%"_s, false},
        {u"%artist%/../../%title%"_s, false},
        {u"./%title%"_s, false},
        {u"C:/%title%"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFileNameTemplateValid(c.fileNameTemplate), c.valid) << c.fileNameTemplate.toStdString();
}

// Each case is named in a folder of its own that holds "Night Day.mp3" and
// "Coast/Night Day.mp3", against a list with "Coast/Other.mp3".
TEST(DownloadNamesTest, NamesFromTemplates)
{
    const FileNameFields track = nightDrive();
    FileNameFields single = track;
    // Position and count of zero stand for a track outside a playlist, for which %n% leaves
    // nothing, not even the space after it.
    single.position = single.count = 0;
    FileNameFields noAlbum = track;
    noAlbum.album.clear();
    FileNameFields escaping = track;
    // Slashes in a field's value must not act as levels of the template. "/etc" is cleaned to
    // "etc", and "../.." leaves nothing, so its level disappears and the result is "etc/Night
    // Day.mp3".
    escaping.album = u"../.."_s;
    escaping.artist = u"/etc"_s;
    FileNameFields empty;
    empty.id = u"42"_s;
    FileNameFields other = track;
    other.title = u"other"_s;
    FileNameFields shortList = track;
    // A count of 9 has one digit, so position 7 is written without zeros.
    shortList.count = 9;
    FileNameFields longTitle = track;
    // The 150 letters take 300 bytes, so the title alone is already over the limit, both as a file
    // name and as a folder name.
    longTitle.title = QString(150, u'é');
    const struct
    {
        const char *what;
        QString fileNameTemplate;
        FileNameFields fields;
        QString expected;
    } cases[] = {
        {"today's names", u"%title%"_s, track, u"Night Day1.mp3"_s},
        {"each field", u"%artist% - %title% (%id%, %date%) %n%"_s, track,
         u"Aurora  Lane - Night Day (42, 2024-03-01) 007.mp3"_s},
        {"fields in any case", u"%ARTIST% - %Title%"_s, track, u"Aurora  Lane - Night Day.mp3"_s},
        {"position as wide as the count", u"%n%"_s, shortList, u"7.mp3"_s},
        {"no position outside a playlist", u"%n% %title%"_s, single, u"Night Day1.mp3"_s},
        {"a lone % stays", u"100% %title"_s, track, u"100% %title.mp3"_s},
        {"a sub-folder, clash inside it", u"%album%/%title%"_s, track, u"Coast/Night Day1.mp3"_s},
        {"a clash with the list in a sub-folder", u"%album%/%title%"_s, other, u"Coast/other1.mp3"_s},
        {"a new sub-folder", u"%artist%/%album%/%n% - %title%"_s, track, u"Aurora  Lane/Coast/007 - Night Day.mp3"_s},
        {"an empty folder field leaves no level", u"%album%/%title%"_s, noAlbum, u"Night Day1.mp3"_s},
        {"a field never climbs out", u"%artist%/%album%/%title%"_s, escaping, u"etc/Night Day.mp3"_s},
        {"nothing left", u"%album%/%n%"_s, empty, u"Track 42.mp3"_s},
        {"an invalid template names by the title", u"../%artist%"_s, track, u"Night Day1.mp3"_s},
        {"over-long", u"%title% %title%"_s, longTitle, QString(100, u'é') + u".mp3"_s},
        {"over-long folder", u"%title%/%id%"_s, longTitle, QString(100, u'é') + u"/42.mp3"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        // The sub-folder has to be there before createFile() puts a file into it, because opening
        // a file does not make folders.
        ASSERT_TRUE(QDir(folder.path()).mkdir(u"Coast"_s));
        createFile(folder.path(), u"Night Day.mp3"_s);
        createFile(folder.path(), u"Coast/Night Day.mp3"_s);
        DownloadListModel downloads;
        addRow(downloads, u"Coast/Other.mp3"_s, u"9"_s);
        FileNamePicker picker(downloads, folder.path());
        // The picker takes in both sources at once: the row "Coast/Other.mp3" makes "Coast/other"
        // take number 1, and the files on disk do the same for "Night Day", in the top folder and
        // in Coast separately.
        const QString name = picker.pick(c.fileNameTemplate, c.fields);
        EXPECT_EQ(name, c.expected);
        // The 204 bytes are the 200 of the base plus ".mp3". They hold for the last part of the
        // name alone, since the sub-folders in front have their own limit.
        EXPECT_LE(utf8Bytes(LeafNameOf(name)), 204);
        // The name counts as taken from then on.
        EXPECT_NE(picker.pick(c.fileNameTemplate, c.fields), name);
    }
}

// The default template names exactly as the title alone does.
TEST(DownloadNamesTest, TheDefaultTemplateNamesAsBefore)
{
    QTemporaryDir folder;
    createFile(folder.path(), u"Song.mp3"_s);
    DownloadListModel downloads;
    // A picker remembers what it gave out, so each way of naming needs its own; with a shared one
    // the second call would find the first one's name taken. "Song" is in the table twice to
    // compare the numbers too, with Song.mp3 already on disk.
    FileNamePicker byTitle(downloads, folder.path());
    FileNamePicker byTemplate(downloads, folder.path());
    for (const QString &title : {u"Song"_s, u"Song"_s, u"a\"b*c?d\\e|f"_s, u"  .hidden.mp3 "_s, u"CON"_s, u""_s,
                                 u"\u202Egnp.exe"_s, QString(300, u'x')}) {
        FileNameFields fields;
        fields.title = title;
        fields.id = u"5"_s;
        EXPECT_EQ(byTemplate.pick(DefaultFileNameTemplate.toString(), fields), byTitle.pick(title, u"5"_s))
            << title.toStdString();
    }
}

// A clash counts only within the same sub-folder. In A/B the names x.mp3 and, by its work file,
// x1.mp3 are taken, so the next is x2.mp3, while A/x.mp3 is free although a file of that name lies
// one level deeper.
TEST(DownloadNamesTest, NamesInSubFolders)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"A/B"_s));
    createFile(folder.path(), u"A/B/x.mp3"_s);
    createFile(folder.path(), u"A/B/x1.mp3.part"_s);
    DownloadListModel downloads;
    EXPECT_EQ(NextFreeFileName(downloads, u"A/B/x.mp3"_s, folder.path()), u"A/B/x2.mp3"_s);
    EXPECT_EQ(NextFreeFileName(downloads, u"A/x.mp3"_s, folder.path()), u"A/x.mp3"_s);
    EXPECT_TRUE(IsFileNameTaken(downloads, u"A/B/X.mp3"_s, folder.path()));
    EXPECT_TRUE(IsFileNameTaken(downloads, u"A/B/x1.mp3"_s, folder.path()));
    // The sub-folder keeps its closing slash, so that it and the leaf put together give the name
    // again; a name without a slash has an empty sub-folder.
    EXPECT_EQ(SubFolderOf(u"A/B/x.mp3"_s), u"A/B/"_s);
    EXPECT_EQ(LeafNameOf(u"A/B/x.mp3"_s), u"x.mp3"_s);
    EXPECT_EQ(SubFolderOf(u"x.mp3"_s), QString());
    // The download folder is what is left of the full path once the row's name, sub-folders
    // included, is taken off its end: "/music/A/B/x.mp3" without "A/B/x.mp3" is "/music/".
    EXPECT_EQ(DownloadFolderOf(u"/music/A/B/x.mp3"_s, u"A/B/x.mp3"_s), u"/music/"_s);
    EXPECT_EQ(DownloadFolderOf(u"/music/x.mp3"_s, u"x.mp3"_s), u"/music/"_s);
}
