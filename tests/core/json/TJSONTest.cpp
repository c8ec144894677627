#include <limits>

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "LocalTimeZone.h"
#include "json/JSONFormatSettings.h"
#include "json/TJSON.h"

using namespace Qt::StringLiterals;

namespace {

// Local time five and a half hours east of UTC, set before anything reads
// the zone, so the dateTime case shows a real conversion on any machine.
const bool ZoneSet = [] {
    // The sign in a POSIX zone string is what must be added to local time to reach UTC, so minus
    // 05:30 puts local time ahead of UTC.
    setLocalTimeZone("XST-05:30");
    return true;
}();

std::unique_ptr<TJSON> parse(const QString &json)
{
    std::unique_ptr<TJSON> root = TJSON::Parse(json);
    // gtest reports the exception as a failure of the one test, where using a null root would end
    // the whole run.
    if (!root)
        throw std::logic_error("no tree");
    return root;
}

// big is 2^53 + 1, the first whole number a double cannot hold, and huge is beyond the signed
// 64-bit range. Together they show whether digits survive until a caller picks a type.
const QString Scalars = uR"({"num":42,"neg":-7,"big":9007199254740993,"huge":99999999999999999999,
    "real":1.5,"null":null,"empty":"","text":"x1","yes":"TRUE","no":false,"one":1,"zero":0,
    "half":"0.5","obj":{},"list":[]})"_s;

TEST(TJSONRead, AsStringGivesTheHeldText)
{
    const auto root = parse(Scalars);
    const TJSONItems &items = root->Items();
    EXPECT_EQ(items[u"num"].AsString(), u"42"_s);
    EXPECT_EQ(items[u"real"].AsString(), u"1.5"_s);
    EXPECT_EQ(items[u"null"].AsString(), QString());
    EXPECT_TRUE(items[u"null"].Value().IsNull());
    // An empty JSON string is held as Null, so after parsing it cannot be told from a literal
    // null.
    EXPECT_TRUE(items[u"empty"].Value().IsNull());
    // Containers have no text of their own and answer with a fixed marker, whatever they hold.
    EXPECT_EQ(items[u"obj"].AsString(), u"{JSON_OBJECT}"_s);
    EXPECT_EQ(items[u"list"].AsString(), u"{JSON_LIST}"_s);
    EXPECT_EQ(root->AsString(), u"{JSON_OBJECT}"_s);
    EXPECT_EQ(TJSON().AsString(), QString());
    // A node that was never given a value is Empty, a state apart from the Null that a parsed null
    // gives, though both read as an empty string.
    EXPECT_TRUE(TJSON().Value().IsEmpty());
}

TEST(TJSONRead, NumbersAndBooleansConvertOrFail)
{
    const auto root = parse(Scalars);
    const TJSONItems &items = root->Items();
    EXPECT_EQ(items[u"num"].AsInteger(), 42);
    EXPECT_EQ(items[u"neg"].AsInteger(), -7);
    // Going through a double would give 9007199254740992, one less, so the digits have to be read
    // as an integer.
    EXPECT_EQ(items[u"big"].AsInt64(), Q_INT64_C(9007199254740993));
    // Halves round to the even neighbour: 1.5 gives 2, while 0.5 below gives 0. Cutting off the
    // fraction would give 1 here, and rounding halves up would give 1 there.
    EXPECT_EQ(items[u"real"].AsInteger(), 2);
    EXPECT_EQ(items[u"half"].AsInteger(), 0);
    // The words for true and false match in any case, and a number counts as true when it is not
    // zero, so 1.5 further down is true as well.
    EXPECT_TRUE(items[u"yes"].AsBoolean());
    EXPECT_FALSE(items[u"no"].AsBoolean());
    EXPECT_TRUE(items[u"one"].AsBoolean());
    EXPECT_FALSE(items[u"zero"].AsBoolean());
    EXPECT_TRUE(items[u"real"].AsBoolean());

    // Pointers to the reading methods fit one std::function type, which drops their differing
    // results. Numbers are held as text, so those too large for the asked type are reported as
    // UnicodeString, just like plain words; only null is named as Null.
    const struct
    {
        const char16_t *member;
        std::function<void(const TJSON &)> read;
        const char *message;
    } failures[] = {
        {u"null", &TJSON::AsInteger, "Could not convert variant of type (Null) into type (Integer)"},
        {u"null", &TJSON::AsInt64, "Could not convert variant of type (Null) into type (Int64)"},
        {u"null", &TJSON::AsBoolean, "Could not convert variant of type (Null) into type (Boolean)"},
        {u"text", &TJSON::AsInteger, "Could not convert variant of type (UnicodeString) into type (Integer)"},
        {u"text", &TJSON::AsBoolean, "Could not convert variant of type (UnicodeString) into type (Boolean)"},
        {u"big", &TJSON::AsInteger, "Could not convert variant of type (UnicodeString) into type (Integer)"},
        {u"huge", &TJSON::AsInt64, "Could not convert variant of type (UnicodeString) into type (Int64)"},
        {u"obj", &TJSON::AsInteger, "Could not convert variant of type (UnicodeString) into type (Integer)"},
    };
    for (const auto &row : failures) {
        try {
            row.read(items[row.member]);
            ADD_FAILURE() << "converted " << QStringView(row.member).toString().toStdString();
        } catch (const EVariantTypeCastError &error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

// Days since 30 December 1899 with the time of day as a fraction, the scale AsDateTime answers in.
// For example, 18:04:56 is 65096 seconds, which adds about 0.7534 to the day number.
double days(const QDate &date, const QTime &time)
{
    return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

TEST(TJSONRead, AsDateTimeReadsDateTimeAndXmlDateTime)
{
    ASSERT_TRUE(ZoneSet);
    const auto root = parse(uR"(["2020-01-27","12:34:56","2020-01-27T12:34:56Z",
        "2020-01-27T23:30:00.250-02:00","1899-12-29","2020-02-30","25:00:00","yesterday",null])"_s);
    const TJSONListItems &list = root->ListItems();
    EXPECT_DOUBLE_EQ(list[0].AsDateTime(), 43857.0);
    EXPECT_DOUBLE_EQ(list[1].AsDateTime(), (12 * 3600 + 34 * 60 + 56) / 86400.0);
    // 12:34:56 UTC plus five and a half hours is 18:04:56 on the same day. The bare date and bare
    // time above carry no zone and are not shifted.
    EXPECT_DOUBLE_EQ(list[2].AsDateTime(), days(QDate(2020, 1, 27), QTime(18, 4, 56)));
    // 23:30 at two hours behind UTC is 01:30 UTC on the 28th, and 07:00 local time. The date moves
    // on by a day and the 250 milliseconds are kept.
    EXPECT_DOUBLE_EQ(list[3].AsDateTime(), days(QDate(2020, 1, 28), QTime(7, 0, 0, 250)));
    EXPECT_DOUBLE_EQ(list[4].AsDateTime(), -1.0);

    // The shape of the text picks the message: what looks like a date or a time is refused as one,
    // and the rest as a date and time. Null arrives as empty text, hence the empty quotes.
    const struct
    {
        int index;
        const char *message;
    } failures[] = {
        {5, "'2020-02-30' is not a valid date"},
        {6, "'25:00:00' is not a valid time"},
        {7, "'yesterday' is not a valid date and time"},
        {8, "'' is not a valid date and time"},
    };
    for (const auto &row : failures) {
        try {
            list[row.index].AsDateTime();
            ADD_FAILURE() << "read " << row.message;
        } catch (const EConvertError &error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
    EXPECT_EQ(JSONFormatSettings().ShortDateFormat, u"yyyy-mm-dd"_s);
    EXPECT_EQ(JSONFormatSettings().LongTimeFormat, u"hh:nn:ss"_s);
}

// Gives each test a fresh list and a fresh object. The object has a member named 7, so a numeric
// key that is turned into a name has something to find.
class TJSONLookup : public testing::Test
{
protected:
    void SetUp() override
    {
        list = parse(uR"(["a","b","c","d","e"])"_s);
        object = parse(uR"({"id":"x","7":"seven"})"_s);
    }

    // Returns the message of whatever the lookup throws. A lookup that succeeds gives a text that
    // matches no expected message, so it fails the comparison instead of passing unnoticed.
    static std::string failure(const std::function<void()> &lookup)
    {
        try {
            lookup();
        } catch (const std::exception &error) {
            return error.what();
        }
        return "no failure";
    }

    std::unique_ptr<TJSON> list;
    std::unique_ptr<TJSON> object;
};

TEST_F(TJSONLookup, IntegerKeysIndexTheList)
{
    TJSON &l = *list;
    EXPECT_EQ(l[4].AsString(), u"e"_s);
    EXPECT_EQ(l[short(1)].AsString(), u"b"_s);
    EXPECT_EQ(l[static_cast<signed char>(2)].AsString(), u"c"_s);
    // An unsigned char is still an index, unlike the wider unsigned types, which the next test
    // shows being used as member names.
    EXPECT_EQ(l[static_cast<unsigned char>(3)].AsString(), u"d"_s);
    EXPECT_EQ(l.JSONByNameOrIndex(qint64(0)).AsString(), u"a"_s);
    // The by-reference flag is ignored when the key's type is judged, so this acts as a plain
    // integer key.
    EXPECT_EQ(l._(TJSONKey::OfType(varInteger | varByRef, 1)).AsString(), u"b"_s);

    EXPECT_EQ(failure([&] { l[5]; }), "Unknown index: 5");
    // 2^40 cut to 32 bits would be 0 and would quietly find the first element, so the index must
    // stay 64 bits wide through the check and the message.
    EXPECT_EQ(failure([&] { l[qint64(1) << 40]; }), "Unknown index: 1099511627776");
    // Indexes past the end and negative ones fail differently: the first as an unknown index, the
    // second as an argument out of range.
    EXPECT_EQ(failure([&] { l[-1]; }), "Argument out of range");
    EXPECT_THROW(l[5], EJSONUnknownFieldOrIndex);
    EXPECT_THROW(l[-1], EArgumentOutOfRangeException);
    EXPECT_EQ(failure([&] { parse(u"[]"_s)->JSONByNameOrIndex(0); }), "Unknown index: 0");
    // A signed integer stays an index on an object too; it is not tried as a member name.
    EXPECT_EQ(failure([&] { (*object)[0]; }), "Unknown index: 0");
}

TEST_F(TJSONLookup, TextAndUnsignedKeysNameAMember)
{
    TJSON &o = *object;
    EXPECT_EQ(o[u"id"_s].AsString(), u"x"_s);
    EXPECT_EQ(o[TJSONKey::AnsiString(u"id"_s)].AsString(), u"x"_s);
    // The number is written out as text and looked up as the name 7. On a miss the error therefore
    // speaks of a field, not an index.
    EXPECT_EQ(o[static_cast<unsigned short>(7)].AsString(), u"seven"_s);
    EXPECT_EQ(o[7u].AsString(), u"seven"_s);
    EXPECT_EQ(failure([&] { o[u"ID"_s]; }), "Unknown field: ID");
    EXPECT_EQ(failure([&] { o[8u]; }), "Unknown field: 8");
    EXPECT_EQ(failure([&] { (*list)[u"id"_s]; }), "Unknown field: id");
}

TEST_F(TJSONLookup, OtherKeyTypesAreRefusedByName)
{
    // The message names the key's base type without its array flag, so a currency array is
    // reported as varCurrency. Type codes that have no name here leave the place before the full
    // stop blank.
    const struct
    {
        TJSONKey key;
        const char *message;
    } cases[] = {
        {1.0, "Unknown field variant type: varDouble."},
        {1.0f, "Unknown field variant type: varSingle."},
        {true, "Unknown field variant type: varBoolean."},
        {TJSONKey::OfType(varEmpty), "Unknown field variant type: varEmpty."},
        {TJSONKey::OfType(varNull), "Unknown field variant type: varNull."},
        {TJSONKey::OfType(varCurrency | varArray), "Unknown field variant type: varCurrency."},
        {TJSONKey::OfType(varUInt64, 1), "Unknown field variant type: ."},
        {TJSONKey::OfType(14), "Unknown field variant type: ."},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(failure([&] { (*object)[row.key]; }), row.message);
        EXPECT_THROW((*list)[row.key], EJSONUnknownFieldOrIndex);
    }
}

TEST(TJSONContainers, MapAndListReportMissingEntries)
{
    const auto root = parse(uR"({"a":[1,2],"b":"x"})"_s);
    const TJSONItems &items = root->Items();
    EXPECT_TRUE(items.ContainsKey(u"a"));
    EXPECT_FALSE(items.ContainsKey(u"A"));
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items[u"a"].ListItems().Count(), 2);
    EXPECT_EQ(items[u"a"].ListItems()[1].AsInteger(), 2);
    try {
        // Reading a missing name throws and does not insert an entry, as operator[] of a standard
        // map would.
        items[u"missing"];
        ADD_FAILURE();
    } catch (const EListError &error) {
        EXPECT_STREQ(error.what(), "Item not found");
    }
    try {
        items[u"a"].ListItems()[2];
        ADD_FAILURE();
    } catch (const EArgumentOutOfRangeException &error) {
        EXPECT_STREQ(error.what(), "Argument out of range");
    }

    // A scalar has neither: reading them fails like a missing entry,
    // growing them is refused, and a walk over it sees nothing.
    TJSON &scalar = root->Items()[u"b"];
    EXPECT_FALSE(scalar.Items().ContainsKey(u"a"));
    EXPECT_THROW(scalar.Items()[u"a"], EListError);
    EXPECT_EQ(scalar.ListItems().Count(), 0);
    EXPECT_THROW(scalar.ListItems()[0], EArgumentOutOfRangeException);
    EXPECT_THROW(scalar.Items().Add(u"k"_s, std::make_unique<TJSON>(&scalar)), EListError);
    EXPECT_THROW(scalar.ListItems().Add(std::make_unique<TJSON>(&scalar)), EListError);
    int walked = 0;
    for (const TJSON &element : scalar) {
        Q_UNUSED(element);
        ++walked;
    }
    EXPECT_EQ(walked, 0);
    EXPECT_EQ(scalar.Items().Count(), 0);
}

TEST(TJSONContainers, BuiltByHandAndWalkedInOrder)
{
    TJSON root;
    // The kind of a node has to be set before it can take children, since a node that is neither
    // list nor object refuses Add.
    root.MakeList();
    for (int i = 0; i < 3; ++i) {
        auto element = std::make_unique<TJSON>(&root);
        element->MakeObject();
        element->Items().Add(u"n"_s, std::make_unique<TJSON>(element.get()));
        element->Items()[u"n"].SetValue(TJSONValue(QString::number(i)));
        // A name can be added only once; the second Add throws and the value set above stays, as
        // the walk below confirms.
        EXPECT_THROW(element->Items().Add(u"n"_s, std::make_unique<TJSON>(element.get())), EListError);
        root.ListItems().Add(std::move(element));
    }
    int expected = 0;
    for (const TJSON &element : std::as_const(root))
        EXPECT_EQ(element.Items()[u"n"].AsInteger(), expected++);
    EXPECT_EQ(expected, 3);
    // Deleting the middle element closes the gap, so the one holding 2 moves from index 2 to index
    // 1.
    root.ListItems().Delete(1);
    EXPECT_EQ(root[1][u"n"_s].AsInteger(), 2);
}

// Parsed nodes and nodes made by hand can share a tree; each must go back to
// where it came from when the tree is freed (the sanitizer build checks).
TEST(TJSONContainers, HandMadeNodesJoinAParsedTree)
{
    std::unique_ptr<TJSON> root = parse(uR"({"list":[1,{"a":2}]})"_s);
    TJSON &list = root->Items()[u"list"];
    auto added = std::make_unique<TJSON>(&list);
    added->MakeList();
    added->ListItems().Add(std::make_unique<TJSON>(added.get()));
    list.ListItems().Add(std::move(added));
    // The list reference is used again after this, so growing an object must leave its existing
    // nodes where they are.
    root->Items().Add(u"more"_s, std::make_unique<TJSON>(root.get()));
    // Index 1 is the parsed object, which leaves the number and the hand-made list, now at index
    // 1.
    list.ListItems().Delete(1);
    EXPECT_EQ(list.ListItems().Count(), 2);
    EXPECT_TRUE(list[1].IsList());
    root.reset();
}

// The root of one parsed tree can be added to another; freeing the outer tree
// frees the inner one with its own text, however deep it is.
TEST(TJSONContainers, ParsedTreesJoinAnother)
{
    std::unique_ptr<TJSON> root = parse(uR"({"list":[1]})"_s);
    root->Items()[u"list"].ListItems().Add(parse(u"["_s.repeated(5000) + u"\"deep\""_s + u"]"_s.repeated(5000)));
    root->Items().Add(u"more"_s, parse(uR"({"a":{"b":"c"}})"_s));
    const TJSON *deep = &root->Items()[u"list"][1];
    while (deep->IsList())
        deep = &deep->ListItems()[0];
    EXPECT_EQ(deep->AsString(), u"deep"_s);
    EXPECT_EQ(root->Items()[u"more"][u"a"_s][u"b"_s].AsString(), u"c"_s);
    root.reset();
}

// Parsed nodes take the same edits as nodes built by hand: a value given to
// an object or a list leaves its members, and an object made of a list keeps
// the list's elements beside its new map.
TEST(TJSONContainers, ParsedNodesTakeEdits)
{
    const auto root = parse(uR"({"s":"text","o":{"a":1},"l":[1,2]})"_s);
    TJSON &scalar = root->Items()[u"s"];
    scalar.SetValue(TJSONValue(u"new"_s));
    EXPECT_EQ(scalar.AsString(), u"new"_s);
    scalar.SetValue(TJSONValue::Null());
    EXPECT_TRUE(scalar.Value().IsNull());

    TJSON &object = root->Items()[u"o"];
    object.SetValue(TJSONValue(u"v"_s));
    EXPECT_TRUE(object.IsObject());
    EXPECT_EQ(object.AsString(), u"v"_s);
    EXPECT_EQ(object.Items()[u"a"].AsInteger(), 1);
    object.MakeObject();
    EXPECT_EQ(object.AsString(), u"{JSON_OBJECT}"_s);

    TJSON &list = root->Items()[u"l"];
    list.MakeObject();
    EXPECT_TRUE(list.IsObject());
    EXPECT_FALSE(list.IsList());
    EXPECT_EQ(list.AsString(), u"{JSON_OBJECT}"_s);
    EXPECT_EQ(list.ListItems().Count(), 2);
    EXPECT_EQ(list[1].AsInteger(), 2);
    list.Items().Add(u"k"_s, std::make_unique<TJSON>(&list));
    list.MakeList();
    EXPECT_TRUE(list.IsList());
    EXPECT_TRUE(list.IsObject());
    EXPECT_EQ(list.AsString(), u"{JSON_LIST}"_s);
    EXPECT_TRUE(list.Items().ContainsKey(u"k"));
}

} // namespace
