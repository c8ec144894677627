/*
 * Checks how a track's JSON becomes a Track, how texts, tags and sort orders are derived from it,
 * and how TrackResultsModel shows and orders such tracks. Tests of reading go through read(),
 * which writes a JSON object from default members plus changes and hands the parsed tree to
 * ReadTrack with the hosts in ApiHosts. Tests of the model mostly skip JSON: trackOf() makes a
 * nearly empty Track, byColumn() turns the model's own compare into a sort order, and ids() reads
 * the resulting row order back. The process-wide time zone is set during static initialisation, so
 * the expected local times hold whatever the machine's zone is.
 */
#include "catalogue/Track.h"
#include "catalogue/TrackResultsModel.h"
#include "catalogue/TrackTags.h"

#include "LocalTimeZone.h"
#include "json/JSONErrors.h"
#include "json/TJSON.h"
#include "service/ServiceAddresses.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPersistentModelIndex>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One hour east of UTC, set before anything reads the zone.
const bool ZoneSet = [] {
    // In this POSIX notation the number is what is added to local time to get UTC, so the minus
    // sign means east: 20:39 UTC is 21:39 here.
    setLocalTimeZone("XST-01");
    return true;
}();

// The locales are spelled out rather than taken from the system, so the expected texts and orders
// don't depend on the machine's settings.
QLocale british()
{
    return {QLocale::English, QLocale::UnitedKingdom};
}
QLocale german()
{
    return {QLocale::German, QLocale::Germany};
}
QLocale american()
{
    return {QLocale::English, QLocale::UnitedStates};
}

// A text that yields no tree throws std::logic_error, which is not a JSONError. A typo in a test's
// JSON therefore can't pass for the JSONError that a test expects from ReadTrack.
std::unique_ptr<TJSON> parse(const QString &json)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(json);
    if (!root)
        throw std::logic_error("no tree");
    return root;
}

using Members = std::vector<std::pair<const char *, const char *>>;

// The hosts that the tracks' transcodings name: "https://api/...".
const ServiceAddresses ApiHosts = ServiceAddresses::singleHost(u"api"_s, {});

// A track object with the members every listed track has (and no
// transcoding), changed as given: a member given as nullptr is left out.
Track read(const Members &changes = {})
{
    // The values are raw JSON, pasted into the object as they stand, so a string has to bring its
    // own quotes while a number or null has none.
    QList<std::pair<QString, QString>> members{
        {u"id"_s, u"1"_s},
        {u"title"_s, u"\"t\""_s},
        {u"description"_s, u"\"d\""_s},
        {u"duration"_s, u"1000"_s},
        {u"genre"_s, u"\"g\""_s},
        {u"likes_count"_s, u"0"_s},
        {u"display_date"_s, u"\"2020-01-27T20:39:07Z\""_s},
        {u"artwork_url"_s, u"null"_s},
        {u"media"_s, u"{\"transcodings\":[]}"_s},
    };
    // A changed member is removed and appended again rather than edited in place. If the changes
    // name one member twice, the second erases the first, so the later one wins and the object
    // holds no duplicate names.
    for (const auto &[name, value] : changes) {
        const QString key = QString::fromUtf8(name);
        const auto at = std::find_if(members.begin(), members.end(), [&](const auto &m) { return m.first == key; });
        if (at != members.end())
            members.erase(at);
        // nullptr and "null" differ: nullptr drops the member from the object, "null" writes it
        // with the JSON value null. ReadTrack is expected to treat the two as separate cases.
        if (value)
            members.append({key, QString::fromUtf8(value)});
    }
    QStringList json;
    for (const auto &[name, value] : members)
        json << u"\""_s + name + u"\":"_s + value;
    // The parsed tree is a temporary that dies at the end of this statement, so the returned Track
    // must own its values and keep no reference into the tree.
    return ReadTrack(*parse(u"{"_s + json.join(u',') + u"}"_s), ApiHosts);
}

// The offset comes from the text: "Z" gives UTC, "+05:00" gives that offset. An empty text gives
// an invalid QDateTime, which the cases use for "no date".
QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

// The members not set here keep Track's defaults, so the cells of a model test show just what that
// test filled in.
Track trackOf(const QString &id, qint64 likes = 0)
{
    Track track;
    track.id = id;
    track.likes = likes;
    return track;
}

// The model is captured by reference and asked at each comparison, so the order follows the locale
// and audio format it has while sorting. The returned function must not outlive the model.
TrackResultsModel::Compare byColumn(const TrackResultsModel &model, TrackResultsModel::Column column, bool descending)
{
    return [=, &model](const Track &a, const Track &b) { return model.compare(a, b, column, descending); };
}

// Rows are named by their tracks' ids, so one list comparison checks the whole order and the row
// count too.
QStringList ids(const TrackResultsModel &model)
{
    QStringList list;
    for (int i = 0; i < model.rowCount(); ++i)
        list << model.row(i).id;
    return list;
}

// Hours are not wrapped into days and may outgrow two digits: 90'000'000 ms are 90'000 s, shown as
// 25:00:00. A negative duration loses its sign: -61'500 ms show as 00:01:01.
TEST(TrackResultTexts, DurationShowsWholeHours)
{
    const struct
    {
        qint64 milliseconds;
        QChar separator;
        const char *expected;
    } cases[] = {
        {3'723'456, u':', "01:02:03"},  {90'000'000, u':', "25:00:00"}, {360'000'000, u':', "100:00:00"},
        {0, u':', "00:00:00"},          {59'999, u':', "00:00:59"}, // milliseconds are dropped, not rounded
        {86'399'999, u'.', "23.59.59"}, {-61'500, u':', "00:01:01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackDurationText(c.milliseconds, c.separator), QString::fromUtf8(c.expected)) << c.milliseconds;
}

// The shift to local time may change the day and the year: 23:30:59.999 UTC on 31 December is
// 00:30 on 1 January. With an offset of +05:00, 20:39:07 is 15:39:07 UTC and so 16:39 here. A date
// before 1970 works like the others, and an invalid one gives an empty text.
TEST(TrackResultTexts, DateIsLocalTimeInTheLocalesShortFormat)
{
    const struct
    {
        const char *displayDate;
        QLocale locale;
        const char *expected;
    } cases[] = {
        {"2020-01-27T20:39:07Z", british(), "27/01/2020 21:39"},
        {"2020-01-27T20:39:07Z", german(), "27.01.20 21:39"},
        {"2019-12-31T23:30:59.999Z", british(), "01/01/2020 00:30"},
        {"2020-01-27T20:39:07+05:00", british(), "27/01/2020 16:39"},
        {"1850-06-01T10:00:00Z", british(), "01/06/1850 11:00"},
        {"", british(), ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TrackDateText(utc(QString::fromUtf8(c.displayDate)), c.locale), QString::fromUtf8(c.expected))
            << c.displayDate;
    }
}

// The first "-large.jpg" or "-large.png" in the address is replaced, whichever of the two it is,
// and a later one in the query stays. Letter case is ignored when matching, but the new ending is
// written in lower case. Another ending such as ".gif" leaves the address as it was.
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
        {"https://i1/a-large.png", "https://i1/a-t500x500.png"},
        {"https://i1/a-large.png?b-large.jpg", "https://i1/a-t500x500.png?b-large.jpg"},
        {"https://i1/a-large.gif", "https://i1/a-large.gif"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackArtworkAddress(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

TEST(TrackResultTexts, SeparatorsComeFromTheLocalesShortFormats)
{
    // The locale is written out because the variable hides the function german() from its own
    // initialiser on; calling german() here would not compile. The same goes for american below.
    const DateTimeSeparators german = UserDateTimeSeparators(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.date, u'.');
    EXPECT_EQ(german.time, u':');
    const DateTimeSeparators american = UserDateTimeSeparators(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.date, u'/');
    EXPECT_EQ(american.time, u':');
}

// One track with nearly every member filled in is compared as a whole. The second transcoding has
// no format object and is still read as a progressive MP3, and the order of the transcodings is
// kept.
TEST(TrackTest, ReadOnceIntoTypedValues)
{
    const Track track = read({
        {"id", "123456789"},
        {"title", R"("Wave \"One\"")"},
        {"description", "null"},
        {"duration", "3723456"},
        {"genre", R"("")"},
        {"likes_count", "10"},
        {"playback_count", "2000"},
        {"created_at", R"("2020-01-26T10:00:00Z")"},
        {"release_date", R"("2019-05-03")"},
        {"artwork_url", R"("https://i1/1-large.jpg")"},
        {"permalink_url", R"("https://soundcloud.com/a/b")"},
        {"user", R"({"username":"dj a"})"},
        {"publisher_metadata", R"({"artist":" The Artist ","album_title":"LP"})"},
        {"media", R"({"transcodings":[
            {"url":"https://api/media/1/stream/hls","format":{"protocol":"hls","mime_type":"audio/mpeg"}},
            {"url":"https://api/media/1/stream/progressive"}]})"},
    });
    // What is not set here must come out as Track's default: the null description and the empty
    // genre are read as if nothing had been given.
    Track expected;
    expected.id = u"123456789"_s;
    expected.title = u"Wave \"One\""_s;
    expected.user = u"dj a"_s;
    expected.durationMs = 3'723'456;
    expected.likes = 10;
    expected.playbacks = 2000;
    expected.created = utc(u"2020-01-26T10:00:00Z"_s);
    expected.displayDate = utc(u"2020-01-27T20:39:07Z"_s);
    // A release date without a time stands for midnight UTC, so its day doesn't depend on the
    // local zone.
    expected.releaseDate = QDateTime(QDate(2019, 5, 3), QTime(0, 0), Qt::UTC);
    // Both addresses are kept: the enlarged one is derived from the text, the listed one is what
    // the service gave.
    expected.artworkAddress = u"https://i1/1-t500x500.jpg"_s;
    expected.listedArtworkAddress = u"https://i1/1-large.jpg"_s;
    // The blanks around the artist in the JSON are trimmed.
    expected.labelArtist = u"The Artist"_s;
    expected.album = u"LP"_s;
    expected.webAddress = u"https://soundcloud.com/a/b"_s;
    expected.stream = {{{u"https://api/media/1/stream/hls"_s, StreamKind::HlsMp3},
                        {u"https://api/media/1/stream/progressive"_s, StreamKind::ProgressiveMp3}},
                       TrackOffer::Usable};
    EXPECT_EQ(track, expected);

    // What the list shows of it.
    TrackResultsModel model;
    model.setLocale(british());
    // One text per column, in the order of the Column values. A new column needs its text at the
    // same place here, or the loop below compares the wrong cells and reads past the end of the
    // list.
    const QStringList cells{u"123456789"_s, QString(), u"dj a"_s, u"Wave \"One\""_s,     QString(),
                            u"01:02:03"_s,  QString(), u"10"_s,   u"27/01/2020 21:39"_s, u"MP3 128"_s};
    for (int column = 0; column < TrackResultsModel::ColumnCount; ++column)
        EXPECT_EQ(model.cell(track, TrackResultsModel::Column(column)), cells[column]) << column;
}

// Members that a track can do without fall back to a "nothing" value instead of failing: -1 for
// counts, an invalid date, an empty name. A playback count of "many" is therefore accepted here,
// while the same text as likes makes ReadTrack throw in a test further down.
TEST(TrackTest, OptionalValuesMayBeNullMissingOrUnreadable)
{
    const QDateTime shown = utc(u"2020-01-27T20:39:07Z"_s);
    const struct
    {
        const char *name;
        Members members;
        QString user;
        // -1 stands for hidden likes and is also the result for a number below the 64-bit range. A
        // number above it is held at 2^63 - 1, whether written in digits or as 1.5e40, and a
        // fraction is rounded to the nearest whole number: 12.75 gives 13.
        qint64 likes;
        QDateTime displayDate;
        // {} is the result of the empty transcodings list that read() supplies. A snipped
        // transcoding is not offered either, but leaves PreviewOnly behind as the reason.
        TrackStream stream;
    } cases[] = {
        {"null",
         {{"user", "null"}, {"publisher_metadata", "null"}, {"release_date", "null"}, {"playback_count", "null"}},
         {},
         0,
         shown,
         {}},
        {"hidden likes, no date", {{"likes_count", "null"}, {"display_date", "null"}}, {}, -1, {}, {}},
        {"unreadable",
         {{"user", R"({"username":"u"})"}, {"playback_count", R"("many")"}, {"release_date", R"("soon")"}},
         u"u"_s,
         0,
         shown,
         {}},
        {"HLS only",
         {{"media",
           R"({"transcodings":[{"url":"https://api/media/1/stream/hls","format":{"protocol":"hls","mime_type":"audio/mpeg"}}]})"}},
         {},
         0,
         shown,
         {{{u"https://api/media/1/stream/hls"_s, StreamKind::HlsMp3}}, TrackOffer::Usable}},
        {"a preview",
         {{"media", R"({"transcodings":[{"url":"https://api/media/1/preview/progressive","snipped":true}]})"}},
         {},
         0,
         shown,
         {{}, TrackOffer::PreviewOnly}},
        {"likes past 64 bits", {{"likes_count", "18446744073709551616"}}, {}, 9223372036854775807, shown, {}},
        {"likes past 64 bits, written with an exponent",
         {{"likes_count", "1.5e40"}},
         {},
         9223372036854775807,
         shown,
         {}},
        {"likes below -64 bits", {{"likes_count", "-99999999999999999999"}}, {}, -1, shown, {}},
        {"likes with a fraction", {{"likes_count", "12.75"}}, {}, 13, shown, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Track track = read(c.members);
        EXPECT_EQ(track.user, c.user);
        EXPECT_EQ(track.likes, c.likes);
        EXPECT_EQ(track.displayDate, c.displayDate);
        EXPECT_EQ(track.stream, c.stream);
        // These two are the same for the whole table, because no case gives a readable playback
        // count or release date.
        EXPECT_EQ(track.playbacks, -1);
        EXPECT_FALSE(track.releaseDate.isValid());
    }
}

// The stream address request carries the client ID, so a transcoding is
// usable only where the client ID may go: HTTPS on an API host and port.
TEST(TrackTest, ATranscodingOffTheApiHostsIsUnusable)
{
    const struct
    {
        const char *url;
        bool usable;
    } cases[] = {
        {"https://api/media/1/stream/progressive", true},
        {"https://API:443/media/1/stream/progressive", true},
        {"http://api/media/1/stream/progressive", false},
        {"https://api:8443/media/1/stream/progressive", false},
        {"https://elsewhere/media/1/stream/progressive", false},
        {"https://api.elsewhere/media/1/stream/progressive", false},
        {"https://api@elsewhere/media/1/stream/progressive", false},
        {"https://elsewhere/api/media/1/stream/progressive", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // Members holds bare pointers, so these bytes have to live until read() has copied them
        // into the object.
        const QByteArray media = R"({"transcodings":[{"url":")" + QByteArray(c.url) + R"(","snipped":false}]})";
        const Track track = read({{"media", media.constData()}});
        EXPECT_EQ(track.stream.isUsable(), c.usable);
        EXPECT_EQ(track.stream.offer, c.usable ? TrackOffer::Usable : TrackOffer::ForeignTranscodingHost);
        // Being marked as foreign is not enough: the address must be gone from the offers, so code
        // that walks them without looking at the reason still finds nothing to request.
        if (!c.usable) {
            EXPECT_TRUE(track.stream.offers.isEmpty());
        }
    }
}

TEST(TrackTest, AMissingOrUnreadableMemberMakesNoTrack)
{
    // Required members are stricter than optional ones. Likes and the display date may be null,
    // but a value of the wrong kind throws; the duration may not even be null.
    const struct
    {
        const char *name;
        Members members;
    } cases[] = {
        {"no duration", {{"duration", nullptr}}},
        {"null duration", {{"duration", "null"}}},
        {"text duration", {{"duration", R"("long")"}}},
        {"no id", {{"id", nullptr}}},
        {"text likes", {{"likes_count", R"("many")"}}},
        {"no media", {{"media", nullptr}}},
        {"likes neither a number nor null", {{"likes_count", R"({"n":1})"}}},
        {"a date that is none", {{"display_date", R"("27/01/2020")"}}},
    };
    for (const auto &c : cases)
        EXPECT_THROW(read(c.members), JSONError) << c.name;
    // Valid JSON whose root is an array instead of an object is refused in the same way.
    EXPECT_THROW(ReadTrack(*parse(u"[1]"_s), ApiHosts), JSONError);
}

// The label's artist and album win over the uploader; the release day wins
// over the day shown, as it stands in the text; what is missing or null
// leaves its tag empty.
TEST(TrackTagsTest, MadeFromTheTrack)
{
    struct Case
    {
        const char *name;
        Members members;
        TrackTags expected;
    };
    // The tags are filled in by position, and the values are all texts, so exchanging two of them
    // would still compile. The title, genre and addresses are the same in all cases; the artist,
    // album and date are what a case decides.
    const auto expect = [](QString artist, QString album, QString date) {
        return TrackTags{u"Nachtflug – 夜"_s,
                         std::move(artist),
                         std::move(album),
                         u"Techno"_s,
                         std::move(date),
                         u"https://soundcloud.com/a/b"_s,
                         u"https://i1/1-t500x500.jpg"_s,
                         u"https://i1/1-large.jpg"_s};
    };
    // An empty artist counts as missing and an unreadable release date as none, so both fall back.
    // The last case has half past midnight at +02:00, which is 22:30 UTC on the day before; the
    // tag must still say 2019-05-03, the day written in the text.
    const QList<Case> cases{
        {"publisher's artist and album, release date",
         {{"publisher_metadata", R"({"artist":"The Artist","album_title":"LP"})"},
          {"release_date", R"("2019-05-03T00:00:00Z")"}},
         expect(u"The Artist"_s, u"LP"_s, u"2019-05-03"_s)},
        {"publisher without artist",
         {{"publisher_metadata", R"({"album_title":"LP","artist":""})"}},
         expect(u"dj a"_s, u"LP"_s, u"2020-01-27"_s)},
        {"null publisher and release date",
         {{"publisher_metadata", "null"}, {"release_date", "null"}},
         expect(u"dj a"_s, {}, u"2020-01-27"_s)},
        {"unreadable release date", {{"release_date", R"("soon")"}}, expect(u"dj a"_s, {}, u"2020-01-27"_s)},
        {"release day east of UTC",
         {{"release_date", R"("2019-05-03T00:30:00+02:00")"}},
         expect(u"dj a"_s, {}, u"2019-05-03"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The display date is chosen close to midnight: 23:39:07 UTC on the 27th is already 00:39
        // on the 28th in the test's zone. The tags expect the 27th, so the fallback date must not
        // be turned into local time first.
        Members members{{"title", R"("Nachtflug – 夜")"},
                        {"genre", R"("Techno")"},
                        {"display_date", R"("2020-01-27T23:39:07Z")"},
                        {"permalink_url", R"("https://soundcloud.com/a/b")"},
                        {"artwork_url", R"("https://i1/1-large.jpg")"},
                        {"user", R"({"username":"dj a"})"}};
        // The case's members go behind the common ones, so that read() lets them win should both
        // name the same member.
        members.insert(members.end(), c.members.begin(), c.members.end());
        EXPECT_EQ(MakeTrackTags(read(members)), c.expected);
    }

    // Without an uploader, a label, dates or addresses the title is the one tag left. Nothing such
    // as a placeholder name or today's date may fill the gaps.
    const Track bare = read({{"user", "null"}, {"display_date", "null"}, {"title", R"("t")"}, {"genre", R"("")"}});
    TrackTags titleOnly;
    titleOnly.title = u"t"_s;
    EXPECT_EQ(MakeTrackTags(bare), titleOnly);
}

// Capitals are what the folding leads to, and that shows with characters between the two
// alphabets: _ lies behind Z but before a. Beyond ASCII the plain character values decide, so é
// (U+00E9) comes behind É (U+00C9).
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
        // The size of the result carries no promise, so it is reduced to -1, 0 or 1 before
        // comparing. Each pair is also compared the other way round, since a sort goes wrong if
        // both orders claim to be the smaller one.
        const int order = CompareResultTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = CompareResultTexts(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// Ids made of digits compare as numbers without being converted, so length is no limit and leading
// zeros don't count. "12a" and the empty id are not numbers and go behind those that are; two
// other texts compare without regard to ASCII letter case.
TEST(CompareTrackIdsTest, NumbersByValueOfAnyLength)
{
    const struct
    {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"9", "10", -1},    {"100", "99", 1},
        {"007", "7", 0},    {"123456789012345678901234567890", "9223372036854775807", 1}, // past any integer type
        {"0", "1", -1},     {"12", "12a", -1}, // numbers before other text
        {"abc", "ABD", -1}, {"", "1", 1},
    };
    for (const auto &c : cases) {
        const int order = CompareTrackIds(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = CompareTrackIds(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// The id, duration, likes and date columns order by value where their texts
// would order otherwise; the others order by their text.
TEST(TrackResultsModelTest, ValueColumnsSortByValue)
{
    // The rows are made so that value and text disagree. As texts, "100:00:00" would come before
    // "25:00:00" and the id "100" before "9".
    const auto make = [](const char *id, qint64 durationMs, qint64 likes, const char *date, const char *title) {
        Track track = trackOf(QString::fromUtf8(id), likes);
        track.durationMs = durationMs;
        track.displayDate = utc(QString::fromUtf8(date));
        track.title = QString::fromUtf8(title);
        return track;
    };
    TrackResultsModel model;
    model.append(make("100", 360'000'000, 100, "2021-02-03T10:00:00Z", "b")); // 100 h
    model.append(make("9", 32'400'000, 9, "2020-01-27T10:00:00Z", "A")); // 9 h
    model.append(make("10", 90'000'000, -1, "", "c")); // 25 h, hidden likes, no date
    const struct
    {
        TrackResultsModel::Column column;
        // The ids in the expected order. Hidden likes (-1) and a missing date count as the
        // smallest values, which is why the track "10" leads in both columns.
        QStringList ascending;
    } cases[] = {
        {TrackResultsModel::Id, {u"9"_s, u"10"_s, u"100"_s}},
        {TrackResultsModel::Duration, {u"9"_s, u"10"_s, u"100"_s}},
        {TrackResultsModel::Likes, {u"10"_s, u"9"_s, u"100"_s}},
        {TrackResultsModel::Date, {u"10"_s, u"9"_s, u"100"_s}},
        {TrackResultsModel::Title, {u"9"_s, u"100"_s, u"10"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        model.sortBy(byColumn(model, c.column, false));
        EXPECT_EQ(ids(model), c.ascending);
        // No two rows tie in the tested columns, so descending must be the exact reverse.
        model.sortBy(byColumn(model, c.column, true));
        EXPECT_EQ(ids(model), (QStringList{c.ascending[2], c.ascending[1], c.ascending[0]}));
    }
}

// Words order as the user's language orders them, accents and letter case
// beside their plain letters; the place, the artist and the format by value.
TEST(TrackResultsModelTest, WordsSortByTheUsersCollationAndNewColumnsByValue)
{
    const struct
    {
        const char *name;
        QLocale locale;
        TrackResultsModel::Column column;
        // For the title cases the title also serves as the id, so the expected order can be read
        // as words. The artist case uses numbers as titles, and ids() returns those.
        std::vector<std::pair<QString, QString>> titleAndArtist;
        // By character values Éclair would come behind Fable, and eel behind every capitalised
        // word. The collation looks at the letters first: Ea, Ec, ee, F. In the same way Örsted
        // falls between Ober and Zeller.
        QStringList ascending;
    } cases[] = {
        {"title, English",
         american(),
         TrackResultsModel::Title,
         {{u"Fable"_s, {}}, {u"\u00c9clair"_s, {}}, {u"Eagle"_s, {}}, {u"eel"_s, {}}},
         {u"Eagle"_s, u"\u00c9clair"_s, u"eel"_s, u"Fable"_s}},
        {"title, French",
         QLocale(QLocale::French, QLocale::France),
         TrackResultsModel::Title,
         {{u"Fable"_s, {}}, {u"\u00e9t\u00e9"_s, {}}, {u"Eagle"_s, {}}},
         {u"Eagle"_s, u"\u00e9t\u00e9"_s, u"Fable"_s}},
        {"artist",
         german(),
         TrackResultsModel::Artist,
         {{u"1"_s, u"\u00d6rsted"_s}, {u"2"_s, u"Zeller"_s}, {u"3"_s, u"Ober"_s}, {u"4"_s, u"abba"_s}},
         {u"4"_s, u"3"_s, u"1"_s, u"2"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TrackResultsModel model;
        // The locale has to be set before sortBy, since the comparison uses the collation the
        // model has at that moment.
        model.setLocale(c.locale);
        for (const auto &[title, artist] : c.titleAndArtist) {
            Track track = trackOf(title);
            track.title = title;
            track.user = artist;
            model.append(track);
        }
        model.sortBy(byColumn(model, c.column, false));
        EXPECT_EQ(ids(model), c.ascending);
    }

    TrackResultsModel model;
    // Position and offers are set directly, without ReadTrack, so the sort keys of these two
    // columns can be chosen freely.
    const auto placed = [](const char *id, int position, QList<StreamOffer> offers) {
        Track track = trackOf(QString::fromUtf8(id));
        track.setPosition = position;
        track.stream.offers = std::move(offers);
        return track;
    };
    const StreamOffer mp3{u"https://api/p"_s, StreamKind::ProgressiveMp3};
    const StreamOffer aac160{u"https://api/a160"_s, StreamKind::HlsAac160};
    const StreamOffer aac96{u"https://api/a96"_s, StreamKind::HlsAac96};
    model.append(placed("a", 10, {aac96}));
    model.append(placed("b", 9, {mp3, aac160}));
    model.append(placed("c", 100, {aac160}));
    model.append(placed("d", 2, {}));
    // As texts these positions would run 10, 100, 2, 9; by value they run 2, 9, 10, 100.
    model.sortBy(byColumn(model, TrackResultsModel::Position, false));
    EXPECT_EQ(ids(model), (QStringList{u"d"_s, u"b"_s, u"a"_s, u"c"_s}));
    // The track "b" offers both an MP3 and AAC 160 and is placed by the MP3, because that is what
    // the model's initial setting would save.
    model.sortBy(byColumn(model, TrackResultsModel::Format, false));
    EXPECT_EQ(ids(model), (QStringList{u"d"_s, u"b"_s, u"a"_s, u"c"_s})); // none, MP3 128, AAC 96, AAC 160
    model.setAudioFormat(AudioFormat::Mp3Only);
    model.sortBy(byColumn(model, TrackResultsModel::Format, false));
    // As MP3s: the one that comes as an MP3 before the converted, by rate.
    EXPECT_EQ(ids(model), (QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s}));
}

// The Format column says what a download saves under the setting, and
// changes with it.
TEST(TrackResultsModelTest, TheFormatColumnFollowsTheSetting)
{
    const StreamOffer mp3{u"https://api/p"_s, StreamKind::ProgressiveMp3};
    const StreamOffer hlsMp3{u"https://api/h"_s, StreamKind::HlsMp3};
    const StreamOffer aac160{u"https://api/a160"_s, StreamKind::HlsAac160};
    const StreamOffer aac96{u"https://api/a96"_s, StreamKind::HlsAac96};
    const struct
    {
        const char *name;
        // The order of the offers doesn't decide: with AAC 96 listed before AAC 160, the higher
        // rate is still the one shown.
        QList<StreamOffer> offers;
        QStringList shown; // under Mp3First, BestQuality, Mp3Only
    } cases[] = {
        {"MP3 and AAC", {hlsMp3, aac160, mp3}, {u"MP3 128"_s, u"AAC 160"_s, u"MP3 128"_s}},
        {"AAC only", {aac96, aac160}, {u"AAC 160"_s, u"AAC 160"_s, u"MP3 (from AAC 160)"_s}},
        {"the small AAC only", {aac96}, {u"AAC 96"_s, u"AAC 96"_s, u"MP3 (from AAC 96)"_s}},
        {"MP3 on HLS only", {hlsMp3}, {u"MP3 128"_s, u"MP3 128"_s, u"MP3 128"_s}},
        {"nothing", {}, {QString(), QString(), QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TrackResultsModel model;
        Track track = trackOf(u"1"_s);
        track.stream.offers = c.offers;
        model.append(track);
        const QModelIndex format = model.index(0, TrackResultsModel::Format);
        int changes = 0;
        // A signal counts when its column range includes Format, so the model is free to announce
        // a wider range than the one column.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
            changes += from.column() <= TrackResultsModel::Format && to.column() >= TrackResultsModel::Format;
        });
        int expectedChanges = 0;
        for (const AudioFormat setting : {AudioFormat::Mp3First, AudioFormat::BestQuality, AudioFormat::Mp3Only}) {
            // The current setting must be read before it is replaced. Setting the value the model
            // already has must announce nothing, while a real change is announced even when the
            // text stays the same, as for the track without offers.
            expectedChanges += setting != model.audioFormat();
            model.setAudioFormat(setting);
            // The setting's numeric value picks the expected text, so the texts in the table must
            // stand in the order of the AudioFormat values.
            EXPECT_EQ(model.data(format).toString(), c.shown[int(setting)]) << AudioFormatName(setting).toStdString();
        }
        EXPECT_EQ(changes, expectedChanges);
    }
}

TEST(TrackResultsModelTest, SortingMovesRowsAndKeepsPersistentIndexesOnTheirRows)
{
    TrackResultsModel model;
    for (const auto &[id, likes] : {std::pair{u"a"_s, 9}, {u"b"_s, 10}, {u"c"_s, 9}, {u"d"_s, 2}})
        model.append(trackOf(id, likes));
    const QPersistentModelIndex c = model.index(2, 0);

    model.sortBy(byColumn(model, TrackResultsModel::Likes, false));
    EXPECT_EQ(ids(model), (QStringList{u"d"_s, u"a"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(c.row(), 2);

    // a and c both have 9 likes. Their tie must not be turned round with the direction: a stays
    // before c in both orders, although b and d change ends.
    model.sortBy(byColumn(model, TrackResultsModel::Likes, true));
    EXPECT_EQ(ids(model), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"d"_s})); // equal rows keep their order
    EXPECT_EQ(c.row(), 2);
    EXPECT_EQ(model.data(c).toString(), u"c"_s);
}

// Each control character or line separator becomes one space of its own, so "\r\n" leaves two
// spaces and the tab and U+2028 one each. The tooltip returns the description untouched, line
// breaks included.
TEST(TrackResultsModelTest, EachRowShowsOnOneLineAndItsTooltipKeepsTheText)
{
    TrackResultsModel model;
    Track track = trackOf(u"a"_s, 1);
    track.description = u"First line\r\nsecond\tline\u2028third"_s;
    model.append(track);
    const QModelIndex description = model.index(0, TrackResultsModel::Description);
    EXPECT_EQ(model.data(description).toString(), u"First line  second line third"_s);
    EXPECT_EQ(model.data(description, Qt::ToolTipRole).toString(), track.description);
}

TEST(TrackResultsModelTest, RowsInsertedInOrderGoBehindTheirEquals)
{
    TrackResultsModel model;
    // Inserting relies on the rows already being in the order of the comparison passed, so the
    // list is built with the same descending order that the later insertions use.
    for (const int likes : {7, 5, 3})
        model.insertInOrder(trackOf(u"x"_s + QString::number(likes), likes),
                            byColumn(model, TrackResultsModel::Likes, true));
    // y5 ties with x5 and has to land behind it, so tracks with equal keys stay in the order of
    // their arrival. y10 beats the first row and goes to the front.
    model.insertInOrder(trackOf(u"y5"_s, 5), byColumn(model, TrackResultsModel::Likes, true));
    model.insertInOrder(trackOf(u"y10"_s, 10), byColumn(model, TrackResultsModel::Likes, true));
    EXPECT_EQ(ids(model), (QStringList{u"y10"_s, u"x7"_s, u"x5"_s, u"y5"_s, u"x3"_s}));
}

// A track the archive holds is marked before its id, with its file name in
// the tooltip; the id's order and the other cells stay the track's own, and
// a track downloaded while listed takes its mark at once.
TEST(TrackResultsModelTest, DownloadedTracksAreMarkedWithTheirFileName)
{
    // The archive is declared before the model because the model keeps a function that refers to
    // it; locals are destroyed in reverse order, so the set outlives that function.
    QSet<QString> archive{u"2"_s};
    TrackResultsModel model;
    for (const QString &id : {u"1"_s, u"2"_s, u"10"_s})
        model.append(trackOf(id));
    // This is a plain index, tied to row 1 and not to the track, so it is used only before the
    // sort at the end.
    const QModelIndex second = model.index(1, TrackResultsModel::Id);
    EXPECT_EQ(model.data(second).toString(), u"2"_s);

    // The first function says whether the archive holds an id, the second gives the file name for
    // the tooltip.
    model.setDownloaded({[&archive](const QString &id) { return archive.contains(id); },
                         [](const QString &id) { return u"Track "_s + id + u".mp3"_s; }});
    EXPECT_EQ(model.data(second).toString(), u"\u2713 2"_s);
    EXPECT_EQ(model.data(second, Qt::ToolTipRole).toString(), u"Downloaded before as Track 2.mp3"_s);
    EXPECT_EQ(model.data(model.index(1, TrackResultsModel::Title)).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, TrackResultsModel::Id)).toString(), u"1"_s);
    EXPECT_FALSE(model.isDownloaded(2));

    std::vector<int> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&changed](const QModelIndex &from, const QModelIndex &) { changed.push_back(from.row()); });
    // The archive gets the id before the model is told, so a lookup made while the model announces
    // the change already finds the track.
    archive.insert(u"10"_s);
    model.markDownloaded(u"10"_s);
    // Exactly one signal, for the row of that track; the other rows are not announced again.
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_TRUE(model.isDownloaded(2));

    // The mark is part of the shown text but not of the sort key. Sorted by what is shown, the
    // marked "2" and "10" would no longer compare as numbers.
    model.sortBy(byColumn(model, TrackResultsModel::Id, false));
    EXPECT_EQ(ids(model), (QStringList{u"1"_s, u"2"_s, u"10"_s}));
}

} // namespace
