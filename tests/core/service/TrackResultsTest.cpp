/*
 * Checks how a track's JSON turns into the texts of a result row and into tags, and how the model
 * keeps its rows in order. The text functions are tested alone first, then the makers that take a
 * whole track, then the comparison and the model operations that rely on it. Rows are compared by
 * their displayed texts, which explains orders that look odd for numbers and dates. The expected
 * local times depend on the process's time zone, which is set during static initialisation, before
 * any test runs.
 */
#include "service/TrackResultsModel.h"

#include "LocalTimeZone.h"
#include "json/JSONErrors.h"
#include "json/TJSON.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPersistentModelIndex>

using namespace Qt::StringLiterals;

namespace {

// One hour east of UTC, set before anything reads the zone.
const bool ZoneSet = [] {
    // In a POSIX zone string the number is what must be added to reach UTC, so -01 lies east of
    // it. The string has no summer-time part, so the offset is one hour all year.
    setLocalTimeZone("XST-01");
    return true;
}();

// The date separator comes first, then the time separator. Passing them in keeps the expected
// texts independent of the machine's locale.
constexpr DateTimeSeparators Slash{u'/', u':'};

// A mistyped literal stops the test here with an exception, so callers can dereference the result
// without a check.
std::unique_ptr<TJSON> parse(const QString &json)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(json);
    if (!root)
        throw std::logic_error("no tree");
    return root;
}

// Fills only what the model tests need: likes to sort by and an ID to recognise the row by.
TrackResultRow rowOf(const QString &id, const QString &likes = {})
{
    TrackResultRow row;
    row.id = id;
    row.likes = likes;
    return row;
}

TrackResultsModel::Compare byColumn(TrackResultsModel::Column column, bool descending)
{
    // The column and direction are captured by value, so the comparison stays usable after this
    // function has returned.
    return [=](const TrackResultRow &a, const TrackResultRow &b) {
        return TrackResultsModel::compare(a, b, column, descending);
    };
}

QStringList ids(const TrackResultsModel &model)
{
    QStringList list;
    for (int i = 0; i < model.rowCount(); ++i)
        list << model.row(i).id;
    return list;
}

// 3,723,456 ms are 3,723 whole seconds, which is 3,600 + 2 × 60 + 3 and so 01:02:03. 86,399,999 ms
// is the last moment before the display starts again at zero.
TEST(TrackResultTexts, DurationIsTimeOfDayOfTheMilliseconds)
{
    const struct
    {
        int milliseconds;
        QChar separator;
        const char *expected;
    } cases[] = {
        {3'723'456, u':', "01:02:03"},  {90'000'000, u':', "01:00:00"}, // 25 hours: whole days are not shown
        {0, u':', "00:00:00"},          {59'999, u':', "00:00:59"}, // milliseconds are dropped, not rounded
        {86'399'999, u'.', "23.59.59"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackDurationText(c.milliseconds, c.separator), QString::fromUtf8(c.expected)) << c.milliseconds;
}

// The offset in the text is applied before the local one: 20:39 at +05:00 is 15:39 UTC and 16:39
// here. 23:30:59 UTC on New Year's Eve falls into the next year, and its seconds are cut off, not
// rounded.
TEST(TrackResultTexts, DateIsLocalTimeWithTheUsersSeparators)
{
    const struct
    {
        const char *displayDate;
        DateTimeSeparators separators;
        const char *expected;
    } cases[] = {
        {"2020-01-27T20:39:07Z", Slash, "27/01/2020 21:39"},
        {"2020-01-27T20:39:07Z", {u'.', u'.'}, "27.01.2020 21.39"},
        {"2019-12-31T23:30:59.999Z", Slash, "01/01/2020 00:30"},
        {"2020-01-27T20:39:07+05:00", Slash, "27/01/2020 16:39"},
        {"1850-06-01T10:00:00Z", Slash, "01/06/1850 11:00"},
        {"", Slash, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackDateText(QString::fromUtf8(c.displayDate), c.separators), QString::fromUtf8(c.expected))
            << c.displayDate;
    // An empty date gives an empty text, but one that is not in ISO form is an error.
    EXPECT_THROW(TrackDateText(u"27/01/2020"_s, Slash), EConvertError);
}

// Only the first "-large.jpg" is replaced, whatever its case, so the same text in the query
// survives. Other file types keep their address.
TEST(TrackResultTexts, ArtworkAskesForTheLargerPicture)
{
    const struct
    {
        const char *given;
        const char *expected;
    } cases[] = {
        {"https://i1/a-large.jpg", "https://i1/a-t500x500.jpg"},
        {"https://i1/a-LARGE.JPG", "https://i1/a-t500x500.jpg"},
        {"https://i1/a-large.jpg?x-large.jpg", "https://i1/a-t500x500.jpg?x-large.jpg"},
        {"https://i1/a-large.png", "https://i1/a-large.png"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackArtworkAddress(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

// The locales are named explicitly, so the result does not depend on the machine's settings.
TEST(TrackResultTexts, SeparatorsComeFromTheLocalesShortFormats)
{
    const DateTimeSeparators german = UserDateTimeSeparators(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.date, u'.');
    EXPECT_EQ(german.time, u':');
    const DateTimeSeparators american = UserDateTimeSeparators(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.date, u'/');
    EXPECT_EQ(american.time, u':');
}

TEST(TrackResultRowTest, MadeFromTheTrackObject)
{
    const auto track = parse(uR"({"kind":"track","id":123456789,"title":"Wave \"One\"","description":null,
        "duration":3723456,"genre":"","likes_count":10,"display_date":"2020-01-27T20:39:07Z",
        "artwork_url":"https://i1/1-large.jpg","media":{"transcodings":[]}})"_s);
    const TrackResultRow row = MakeTrackResultRow(*track, u"https://api/media/1/stream/progressive"_s, Slash);
    EXPECT_EQ(row.id, u"123456789"_s);
    EXPECT_EQ(row.title, u"Wave \"One\""_s);
    // Null members and empty ones both end up as empty text; QString treats the two as equal here.
    EXPECT_EQ(row.description, QString());
    EXPECT_EQ(row.duration, u"01:02:03"_s);
    EXPECT_EQ(row.genre, QString());
    EXPECT_EQ(row.likes, u"10"_s);
    EXPECT_EQ(row.date, u"27/01/2020 21:39"_s);
    EXPECT_EQ(row.artworkAddress, u"https://i1/1-t500x500.jpg"_s);
    // The track's transcoding list is empty, so this address can only be the one passed in by the
    // caller.
    EXPECT_EQ(row.transcodingAddress, u"https://api/media/1/stream/progressive"_s);

    // A null date or artwork is acceptable and leaves its field empty, unlike a null duration,
    // which makes the whole row fail in a later test.
    const auto nullArtwork = parse(uR"({"id":1,"title":"t","description":"d","duration":1,"genre":"g",
        "likes_count":0,"display_date":null,"artwork_url":null})"_s);
    const TrackResultRow bare = MakeTrackResultRow(*nullArtwork, u"x"_s, Slash);
    EXPECT_EQ(bare.artworkAddress, QString());
    EXPECT_EQ(bare.date, QString());
}

// The label's artist and album win over the uploader; the release day wins
// over the day shown; what is missing or null leaves its tag empty.
TEST(TrackTagsTest, MadeFromTheTrackObject)
{
    struct Case
    {
        const char *name;
        QString members;
        TrackTags expected;
    };
    // The time is chosen late in the day: in the test's zone it is already 28 January. The tags
    // below expect 2020-01-27, so the day is taken as written and not converted to local time as
    // in the result row.
    const QString base = uR"("title":"Nachtflug – 夜","genre":"Techno","display_date":"2020-01-27T23:39:07Z",
        "permalink_url":"https://soundcloud.com/a/b","artwork_url":"https://i1/1-large.jpg","user":{"username":"dj a"})"_s;
    const auto expect = [](QString artist, QString album, QString date) {
        // The values go in by position, so their order must follow the fields of TrackTags. The
        // larger picture comes first and the address as given last.
        return TrackTags{u"Nachtflug – 夜"_s,
                         std::move(artist),
                         std::move(album),
                         u"Techno"_s,
                         std::move(date),
                         u"https://soundcloud.com/a/b"_s,
                         u"https://i1/1-t500x500.jpg"_s,
                         u"https://i1/1-large.jpg"_s};
    };
    // An empty artist counts as missing and falls back to the uploader. A release date that cannot
    // be read falls back to the display date instead of failing.
    const QList<Case> cases{
        {"publisher's artist and album, release date",
         uR"("publisher_metadata":{"artist":"The Artist","album_title":"LP"},"release_date":"2019-05-03T00:00:00Z")"_s,
         expect(u"The Artist"_s, u"LP"_s, u"2019-05-03"_s)},
        {"publisher without artist", uR"("publisher_metadata":{"album_title":"LP","artist":""})"_s,
         expect(u"dj a"_s, u"LP"_s, u"2020-01-27"_s)},
        {"null publisher and release date", uR"("publisher_metadata":null,"release_date":null)"_s,
         expect(u"dj a"_s, {}, u"2020-01-27"_s)},
        {"unreadable release date", uR"("release_date":"soon")"_s, expect(u"dj a"_s, {}, u"2020-01-27"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto track = parse(u"{"_s + base + u","_s + c.members + u"}"_s);
        EXPECT_EQ(MakeTrackTags(*track), c.expected);
    }

    const auto bare = parse(uR"({"id":1,"title":"t","artwork_url":null,"user":null,"display_date":null})"_s);
    // Every field but the title keeps its default, so a null user, date or picture must leave
    // nothing behind.
    TrackTags titleOnly;
    titleOnly.title = u"t"_s;
    EXPECT_EQ(MakeTrackTags(*bare), titleOnly);
}

TEST(TrackResultRowTest, AMissingOrUnreadableMemberMakesNoRow)
{
    // Holds every member a row needs except the duration, so each case built on it fails for the
    // duration alone.
    const QString complete = uR"("id":1,"title":"t","description":"d","genre":"g","likes_count":0,
        "display_date":"2020-01-27T20:39:07Z","artwork_url":null)"_s;
    for (const QString &json : {u"{"_s + complete + u"}"_s, // no duration
                                u"{"_s + complete + u",\"duration\":null}"_s, // null duration
                                u"{"_s + complete + u",\"duration\":\"long\"}"_s, // text duration
                                u"{\"title\":\"t\",\"duration\":1}"_s, // no id
                                u"[1]"_s}) { // not an object
        // Parsing stays outside the expectation: the texts are valid JSON, and the error has to
        // come from making the row.
        const auto track = parse(json);
        EXPECT_THROW(MakeTrackResultRow(*track, u"x"_s, Slash), JSONError) << json.toStdString();
    }
}

TEST(CompareResultTextsTest, FoldsOnlyAsciiLettersAndPutsPrefixesFirst)
{
    const struct
    {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"10", "9", -1}, // text, not numbers
        {"abc", "ABC", 0},
        {"abc", "ABD", -1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"_", "a", 1}, // a folds to A, which is below _
        {"é", "É", 1}, // no folding beyond ASCII
        {"27/01/2020", "03/02/2021", 1},
    };
    for (const auto &c : cases) {
        // Only the sign of the result has a meaning, so it is reduced to -1, 0 or 1. The swapped
        // call must give the opposite sign, since sorting relies on a consistent order. Dates
        // compare from the day onwards, which puts 27/01/2020 behind 03/02/2021.
        const int order = CompareResultTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = CompareResultTexts(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(TrackResultsModelTest, SortingMovesRowsAndKeepsPersistentIndexesOnTheirRows)
{
    TrackResultsModel model;
    for (const auto &[id, likes] : {std::pair{u"a"_s, u"9"_s}, {u"b"_s, u"10"_s}, {u"c"_s, u"9"_s}, {u"d"_s, u"2"_s}})
        model.append(rowOf(id, likes));
    // Taken before sorting, so the model itself has to move it along with its row.
    const QPersistentModelIndex c = model.index(2, 0);

    // As texts, "10" comes before "2" and "2" before "9", which gives b, d, a, c.
    model.sortBy(byColumn(TrackResultsModel::Likes, false));
    EXPECT_EQ(ids(model), (QStringList{u"b"_s, u"d"_s, u"a"_s, u"c"_s}));
    EXPECT_EQ(c.row(), 3);

    // Descending is not the ascending list reversed: a and c both have "9", and a stays in front.
    model.sortBy(byColumn(TrackResultsModel::Likes, true));
    EXPECT_EQ(ids(model), (QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s})); // equal rows keep their order
    EXPECT_EQ(c.row(), 1);
    EXPECT_EQ(model.data(c).toString(), u"c"_s);
}

TEST(TrackResultsModelTest, EachRowShowsOnOneLineAndItsTooltipKeepsTheText)
{
    TrackResultsModel model;
    TrackResultRow row = rowOf(u"a"_s, u"1"_s);
    row.description = u"First line\r\nsecond\tline\u2028third"_s;
    model.append(row);
    const QModelIndex description = model.index(0, TrackResultsModel::Description);
    // Each control or line-separating character becomes one blank, so "\r\n" leaves two and the
    // tab and U+2028 one each.
    EXPECT_EQ(model.data(description).toString(), u"First line  second line third"_s);
    EXPECT_EQ(model.data(description, Qt::ToolTipRole).toString(), row.description);
}

TEST(TrackResultsModelTest, RowsInsertedInOrderGoBehindTheirEquals)
{
    TrackResultsModel model;
    for (const QString &likes : {u"7"_s, u"5"_s, u"3"_s})
        model.insertInOrder(rowOf(u"x"_s + likes, likes), byColumn(TrackResultsModel::Likes, true));
    // The new row goes in front of the first one that sorts after it: y5 passes x7 and its equal
    // x5 and stops before x3. The same comparison is used for each insertion, as the rows already
    // there must be in its order for the place to be right.
    model.insertInOrder(rowOf(u"y5"_s, u"5"_s), byColumn(TrackResultsModel::Likes, true));
    model.insertInOrder(rowOf(u"y9"_s, u"9"_s), byColumn(TrackResultsModel::Likes, true));
    EXPECT_EQ(ids(model), (QStringList{u"y9"_s, u"x7"_s, u"x5"_s, u"y5"_s, u"x3"_s}));
}

} // namespace
