#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <QThread>

#include "TreeText.h"
#include "json/TJSON.h"

using namespace Qt::StringLiterals;

namespace {

// Test names carry the row's text spelt with letters and digits only, the
// structural characters as O C L R K M, quotes as Q and backslashes as E,
// which keeps them distinct, readable and safe for CTest.
void printText(const char16_t *text, std::ostream *out)
{
    // Each UTF-16 unit adds one character, so {"a":1} becomes OQaQK1C and only an empty text
    // reaches the "empty" fallback. Rows that differ only after their first 48 units would print
    // alike.
    std::string name;
    for (const QChar c : QStringView(text).left(48)) {
        switch (c.unicode()) {
        case u'{': name += 'O'; break;
        case u'}': name += 'C'; break;
        case u'[': name += 'L'; break;
        case u']': name += 'R'; break;
        case u':': name += 'K'; break;
        case u',': name += 'M'; break;
        case u'"': name += 'Q'; break;
        case u'\\': name += 'E'; break;
        // The limit of 128 is needed because isLetterOrNumber also accepts letters such as é.
        default: name += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
        }
    }
    *out << (name.empty() ? std::string("empty") : name);
}

struct ShapeCase
{
    const char16_t *json;
    // The tree in TreeText's notation: keys are bare, scalar values are quoted without escaping,
    // and null is bare, which tells it from the string "null". Members appear in key order, not in
    // the order of the text.
    const char16_t *shape;
    friend void PrintTo(const ShapeCase &row, std::ostream *out) { printText(row.json, out); }
};

class ParseShape : public testing::TestWithParam<ShapeCase>
{};

// Every table runs through both entry points: the text as UTF-16 and the
// same text as UTF-8 bytes must give the same tree or the same failure.
TEST_P(ParseShape, BuildsTheTreeTheTextDescribes)
{
    const QString json = QStringView(GetParam().json).toString();
    // Both parses finish before the first check. The list's elements are const and a unique_ptr
    // cannot be copied, hence the reference.
    for (const std::unique_ptr<TJSON> &root : {TJSON::Parse(json), TJSON::ParseUtf8(json.toUtf8())}) {
        // Has to be fatal, since the checks below dereference root.
        ASSERT_TRUE(root) << json.toStdString();
        EXPECT_EQ(root->Parent(), nullptr);
        EXPECT_EQ(TreeText(*root), QStringView(GetParam().shape).toString()) << json.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ParseShape,
    testing::Values(
        ShapeCase{u"{}", u"{}"}, ShapeCase{u"[]", u"[]"}, ShapeCase{u"[{}]", u"[{}]"}, ShapeCase{u"[[]]", u"[[]]"},
        ShapeCase{u"{\"a\":1,\"b\":\"x\"}", u"{a:\"1\",b:\"x\"}"},
        ShapeCase{u"{\"x\":{\"a\":{},\"b\":1}}", u"{x:{a:{},b:\"1\"}}"},
        ShapeCase{u"{\"a\":{\"b\":[1,{\"c\":[]}]},\"d\":true}", u"{a:{b:[\"1\",{c:[]}]},d:\"true\"}"},
        ShapeCase{u"[[1],[2]]", u"[[\"1\"],[\"2\"]]"},
        // A list whose only element is null or "" comes out empty, but not
        // when there are more, or when the element is a container.
        ShapeCase{u"[null]", u"[]"}, ShapeCase{u"[\"\"]", u"[]"}, ShapeCase{u"[null,null]", u"[null,null]"},
        ShapeCase{u"[1,]", u"[\"1\",null]"}, ShapeCase{u"[,]", u"[null,null]"}, ShapeCase{u"{\"k\":null}", u"{k:null}"},
        ShapeCase{u"{\"k\":\"\"}", u"{k:null}"}, ShapeCase{u"{\"k\":}", u"{k:null}"},
        ShapeCase{u"{\"k\":\"null\"}", u"{k:\"null\"}"},
        ShapeCase{u"{\"n\":-1.5e3,\"t\":true,\"f\":false}", u"{f:\"false\",n:\"-1.5e3\",t:\"true\"}"},
        ShapeCase{u"{\"k\":\"\\\"q\\\" \\\\ \\/ \\u0041\"}", u"{k:\"\"q\" \\ / A\"}"},
        ShapeCase{u"{\"k\":\"a\\\\\"}", u"{k:\"a\\\"}"}, ShapeCase{u"{\"k\":\"\\x\"}", u"{k:null}"},
        ShapeCase{u"{\"k\":\"\\b\\f\\n\\r\\t\"}", u"{k:\"\b\f\n\r\t\"}"},
        ShapeCase{u"{\"k\":\"\\ud83c\\udfb5\"}", u"{k:\"\U0001F3B5\"}"},
        ShapeCase{u"{\"\\u0041\\\"b\":1}", u"{A\"b:\"1\"}"},
        // Structural characters inside strings are text.
        ShapeCase{u"{\"{[:,]}\":\"]},[{:\"}", u"{{[:,]}:\"]},[{:\"}"},
        ShapeCase{u"{\"k\":\"  v  \"}", u"{k:\"  v  \"}"},
        ShapeCase{u" \r\n\t{ \"a\" :\t[ 1 , \"two\" ] }\n ", u"{a:[\"1\",\"two\"]}"},
        // Unquoted and adjacent texts are tolerated as tokens.
        ShapeCase{u"{a:b}", u"{a:\"b\"}"}, ShapeCase{u"{\"a\":\"x\"\"y\"}", u"{a:\"xy\"}"},
        ShapeCase{u"{\"a\":\"b\", \"A\":\"c\"}", u"{A:\"c\",a:\"b\"}"}, ShapeCase{u"\uFEFF{}", u"{}"},
        ShapeCase{u"{\"t\":\"Gr\u00FC\u00DFe \u266B \U0001F3B5\"}", u"{t:\"Gr\u00FC\u00DFe \u266B \U0001F3B5\"}"},
        // A lone element that decodes to nothing is Null too, and goes.
        ShapeCase{u"[\"\\x\"]", u"[]"}, ShapeCase{u"[\"\"\"\"]", u"[]"}, ShapeCase{u"[\"\\u0041\"]", u"[\"A\"]"},
        ShapeCase{u"[\"\\x\",1]", u"[null,\"1\"]"},
        // The same name in other objects is no duplicate.
        ShapeCase{u"{\"x\":{\"a\":1},\"y\":{\"a\":{\"a\":2}},\"a\":3}", u"{a:\"3\",x:{a:\"1\"},y:{a:{a:\"2\"}}}"}));

struct NothingCase
{
    const char16_t *json;
    friend void PrintTo(const NothingCase &row, std::ostream *out) { printText(row.json, out); }
};

class ParseNothing : public testing::TestWithParam<NothingCase>
{};

// These texts give a null pointer, not an exception. What counts is an opening bracket: a lone ]
// gives nothing, but ],{} in the failure table throws.
TEST_P(ParseNothing, GivesNoTreeWithoutABracketOutsideStrings)
{
    EXPECT_EQ(TJSON::Parse(QStringView(GetParam().json).toString()), nullptr);
    EXPECT_EQ(TJSON::ParseUtf8(QStringView(GetParam().json).toString().toUtf8()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNothing,
                         testing::Values(NothingCase{u""}, NothingCase{u"   \n\t"}, NothingCase{u"123"},
                                         NothingCase{u"null"}, NothingCase{u"\"text\""}, NothingCase{u"\"{[\""},
                                         NothingCase{u"1,2"}, NothingCase{u"]"}));

struct FailureCase
{
    const char16_t *json;
    // Being a std::string makes EXPECT_EQ compare characters; two char pointers would be compared
    // by address.
    std::string message;
    friend void PrintTo(const FailureCase &row, std::ostream *out) { printText(row.json, out); }
};

class ParseFailure : public testing::TestWithParam<FailureCase>
{};

// Each failure must free what was built so far; the sanitizer build's leak
// check covers that for every row.
TEST_P(ParseFailure, RefusesTheText)
{
    const QString json = QStringView(GetParam().json).toString();
    // The two lambdas have different types, so std::function lets them share an array. Any tree
    // they get is dropped at once.
    const std::function<void()> parsers[] = {[&] { TJSON::Parse(json); }, [&] { TJSON::ParseUtf8(json.toUtf8()); }};
    for (const auto &parse : parsers) {
        try {
            parse();
            ADD_FAILURE() << "parsed: " << json.toStdString();
        } catch (const EJSONParseError &error) {
            // Either exception type is accepted for any row, so the table fixes the message but
            // not the type.
            EXPECT_EQ(error.what(), GetParam().message) << json.toStdString();
        } catch (const EListError &error) {
            EXPECT_EQ(error.what(), GetParam().message) << json.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFailure,
    testing::Values(FailureCase{u"{\"a\":1,\"a\":2}", "Duplicates not allowed"},
                    FailureCase{u"{\"x\":[{\"a\":1,\"b\":{},\"a\":{\"c\":[1]}}]}", "Duplicates not allowed"},
                    // A name is the same however it is written.
                    FailureCase{u"{\"a\":1,a:2}", "Duplicates not allowed"},
                    FailureCase{u"{\"a\":1,\"\\u0061\":2}", "Duplicates not allowed"},
                    FailureCase{u"{\"a\":{\"a\":1},\"a\":2}", "Duplicates not allowed"},
                    FailureCase{u"{\"k\":\"\\u00G1\"}", "Invalid unicode \\u00G1"},
                    FailureCase{u"{\"\\uZZ\":1}", "Invalid unicode \\uZZ\""},
                    FailureCase{u"[\\u]", "Invalid unicode \\u"},
                    FailureCase{u"[1,{\"a\":[\"\\u12\"]}]", "Invalid unicode \\u12\""},
                    FailureCase{u"],{}", "Unexpected \"]\" at position 1"},
                    FailureCase{u"x{}", "Unexpected text before \"{\" at position 2"},
                    FailureCase{u"[1:2]", "Unexpected \":\" at position 3"},
                    FailureCase{u"{\"a\":\"b\":\"c\"}", "Unexpected \":\" at position 9"},
                    FailureCase{u"{\"a\":{\"b\":1} \"c\":2}", "Unexpected \":\" at position 17"},
                    FailureCase{u"{\"a\":1 \"c\":2}", "Unexpected \":\" at position 11"},
                    FailureCase{u"{\"a\"}", "Unexpected text before \"}\" at position 5"},
                    FailureCase{u"{,}", "Unexpected \",\" at position 2"},
                    FailureCase{u"{\"a\":1,}", "Unexpected \"}\" at position 8"},
                    FailureCase{u"{\"a\":1]", "Unexpected \"]\" at position 7"},
                    FailureCase{u"[1}", "Unexpected \"}\" at position 3"},
                    FailureCase{u"[[1] 2]", "Unexpected text before \"]\" at position 7"},
                    FailureCase{u"{\"a\":1 {}}", "Unexpected text before \"{\" at position 8"},
                    FailureCase{u"[{}{}]", "Unexpected \"{\" at position 4"},
                    FailureCase{u"[", "Unexpected end of text at position 2"},
                    FailureCase{u"{\"a\":[1,{\"b\":2}", "Unexpected end of text at position 16"},
                    FailureCase{u"{\"a\":\"}", "Unexpected end of text at position 8"},
                    FailureCase{u"{}}", "Unexpected text after the end of the document at position 3"},
                    FailureCase{u"[],", "Unexpected text after the end of the document at position 3"},
                    FailureCase{u"{}[]", "Unexpected \"[\" at position 3"},
                    FailureCase{u"{} x", "Unexpected text after the end of the document at position 5"},
                    FailureCase{u"[] \"tail", "Unexpected end of text at position 9"},
                    // Positions count UTF-16 units whichever form the text came in.
                    FailureCase{u"{\"\u00E9\U0001F3B5\":1]", "Unexpected \"]\" at position 9"},
                    FailureCase{u"\uFEFF\uFEFF{}", "Unexpected text before \"{\" at position 3"}));

QString repeated(QStringView piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text.append(piece);
    return text;
}

// The parse and the free run on a thread with a stack of 1 MiB, the size a
// Windows main thread gets: two hundred thousand levels need several MiB of
// stack from any recursive parser or destructor (a return address and a frame
// pointer alone are 16 bytes a level), whether the text completes or breaks
// off, so the test fails the same way on every platform.
TEST(ParseDepth, DeepNestingParsesAndFreesWithoutRecursion)
{
    // At 16 bytes a level this is 3.2 million bytes, about three times the thread's stack.
    constexpr int Depth = 200000;
    // The thread writes its results here and they are checked after wait(). They start at failing
    // values, so a step that did not run cannot pass.
    int depth = 0;
    QString innermost;
    bool unclosedListsThrow = false;
    bool unclosedObjectThrows = false;
    bool closedObjectsParse = false;
    const auto parseAndFree = [&] {
        const QString lists = repeated(u"[", Depth) + u'1' + repeated(u"]", Depth);
        std::unique_ptr<TJSON> root = TJSON::Parse(lists);
        const TJSON *node = root.get();
        // Walks down in a loop, counting one level for each single-element list. It ends on the
        // scalar 1, or early on a list of another size, which leaves innermost unset.
        while (node && node->IsList() && node->ListItems().Count() == 1) {
            node = &node->ListItems()[0];
            ++depth;
        }
        if (node && !node->IsList())
            innermost = node->AsString();
        // Frees the tree on the small stack before the next ones are built; node points into it
        // and must not be used afterwards.
        root.reset();

        // The exception has to be caught here because it must not leave the thread's function.
        const auto throwsParseError = [](const QString &json) {
            try {
                TJSON::Parse(json);
            } catch (const EJSONParseError &) {
                return true;
            }
            return false;
        };
        unclosedListsThrow = throwsParseError(repeated(u"[", Depth));
        // One closing brace too few leaves just the outermost object open, so the parser has to
        // discard an almost complete tree.
        unclosedObjectThrows = throwsParseError(repeated(u"{\"a\":", Depth) + u'1' + repeated(u"}", Depth - 1));
        closedObjectsParse = TJSON::Parse(repeated(u"{\"a\":", Depth) + u'1' + repeated(u"}", Depth)) != nullptr;
    };
    std::unique_ptr<QThread> thread(QThread::create(parseAndFree));
    // The stack size only takes effect when set before start(), and the thread object must not be
    // destroyed while it runs, which wait() ensures.
    thread->setStackSize(1024 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait());

    EXPECT_EQ(depth, Depth);
    EXPECT_EQ(innermost, u"1"_s);
    EXPECT_TRUE(unclosedListsThrow);
    EXPECT_TRUE(unclosedObjectThrows);
    EXPECT_TRUE(closedObjectsParse);
}

// Past a few dozen members lookups go through a hash index; it must agree
// with the members and still refuse a late duplicate.
TEST(ParseWideObject, ManyMembersStayReachableAndUnique)
{
    QString json = u"{"_s;
    constexpr int Members = 5000;
    for (int i = 0; i < Members; ++i)
        json += u"\"m%1\":%1,"_s.arg(i);
    json += u"\"last\":[]}"_s;
    const std::unique_ptr<TJSON> root = TJSON::Parse(json);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->Items().Count(), Members + 1);
    for (int i = 0; i < Members; i += 97)
        EXPECT_EQ(root->Items()[u"m%1"_s.arg(i)].AsInteger(), i);
    EXPECT_TRUE(root->Items().ContainsKey(u"last"));
    EXPECT_FALSE(root->Items().ContainsKey(u"m5000"));

    json.chop(1);
    EXPECT_THROW(TJSON::Parse(json + u",\"m4321\":0}"_s), EListError);
    EXPECT_THROW(TJSON::ParseUtf8((json + u",\"\\u006d4321\":0}"_s).toUtf8()), EListError);

    // Names too long to be kept once per document are compared all the same.
    const QString longName = u"n"_s.repeated(100);
    EXPECT_THROW(TJSON::Parse(u"{\"%1\":1,\"%1\":2}"_s.arg(longName)), EListError);
    EXPECT_EQ(TJSON::Parse(u"{\"%1\":1,\"%1x\":2}"_s.arg(longName))->Items().Count(), 2);
}

// A tree keeps the text its scalars are slices of: it outlives the caller's
// text, whether it shared it or copied it, and a later change to that text
// does not reach it. The values are read only after the change.
TEST(ParseLifetime, TreeKeepsItsOwnText)
{
    const char raw[] = R"({"k":"v\u00e9\n","n":12,"l":["a\\b",null],"s":"plain"})";
    const QString expected = u"{k:\"v\u00E9\n\",l:[\"a\\b\",null],n:\"12\",s:\"plain\"}"_s;
    std::vector<std::unique_ptr<TJSON>> roots;
    {
        QByteArray shared(raw);
        roots.push_back(TJSON::ParseUtf8(shared));
        shared[6] = 'X';
        QByteArray viewed(raw);
        roots.push_back(TJSON::ParseUtf8(QByteArrayView(viewed)));
        viewed.fill('x');
        char buffer[sizeof raw];
        std::memcpy(buffer, raw, sizeof raw);
        roots.push_back(TJSON::ParseUtf8(QByteArray::fromRawData(buffer, sizeof raw - 1)));
        std::memset(buffer, 'x', sizeof raw - 1);
        QString text = QString::fromUtf8(raw);
        roots.push_back(TJSON::Parse(text));
        text[6] = u'X';
        QString viewedText = QString::fromUtf8(raw);
        roots.push_back(TJSON::Parse(QStringView(viewedText)));
        viewedText.fill(u'x');
    }
    for (const std::unique_ptr<TJSON> &root : roots) {
        ASSERT_TRUE(root);
        EXPECT_EQ(TreeText(*root), expected);
    }
}

// Keys and values are texts of their own once read: they outlive the tree.
TEST(ParseLifetime, KeysAndValuesOutliveTheTree)
{
    const QString longName = u"long"_s.repeated(30);
    QStringList keys;
    QStringList values;
    {
        const std::unique_ptr<TJSON> root = TJSON::ParseUtf8(
            u"{\"id\":1,\"title\":\"Song\",\"\\u00e9t\\u00e9\":\"summer\\n\",\"%1\":[]}"_s.arg(longName).toUtf8());
        ASSERT_TRUE(root);
        keys = root->Items().Keys();
        for (const TJSONItems::Entry &entry : root->Items())
            values.append(entry.Value->AsString());
    }
    keys.sort();
    values.sort();
    EXPECT_EQ(keys, (QStringList{u"id"_s, longName, u"title"_s, u"\u00E9t\u00E9"_s}));
    EXPECT_EQ(values, (QStringList{u"1"_s, u"Song"_s, u"summer\n"_s, u"{JSON_LIST}"_s}));
}

// Values are decoded at their first read; later reads give the same text,
// and a value that decodes to nothing reads as Null.
TEST(ParseLazyValues, FirstReadDecodesAndLaterReadsAgree)
{
    const QString json =
        uR"({"e":"\u0041\"\\\/\b","x":"\x","pair":"\ud83c\udfb5","lone":"\ud83c","n":-12,"q":"a""b"})"_s;
    for (const std::unique_ptr<TJSON> &root : {TJSON::Parse(json), TJSON::ParseUtf8(json.toUtf8())}) {
        ASSERT_TRUE(root);
        const TJSONItems &items = root->Items();
        const TJSON &escaped = items[u"e"];
        const QString first = escaped.AsString();
        EXPECT_EQ(first, u"A\"\\/\b"_s);
        EXPECT_EQ(escaped.AsString(), first);
        EXPECT_EQ(&escaped.Value(), &escaped.Value());
        EXPECT_TRUE(escaped.Value().IsText());
        EXPECT_TRUE(items[u"x"].Value().IsNull());
        EXPECT_EQ(items[u"x"].AsString(), QString());
        EXPECT_THROW(items[u"x"].AsInteger(), EVariantTypeCastError);
        EXPECT_EQ(items[u"pair"].AsString(), u"\U0001F3B5"_s);
        EXPECT_EQ(items[u"lone"].AsString(), QString(QChar(0xD83C)));
        EXPECT_EQ(items[u"n"].AsInteger(), -12);
        EXPECT_EQ(items[u"n"].AsString(), u"-12"_s);
        EXPECT_EQ(items[u"q"].AsString(), u"ab"_s);
    }
}

// Bytes that are no UTF-8 read as QString::fromUtf8 reads them, in names,
// values and error messages alike.
TEST(ParseUtf8Bytes, InvalidSequencesReadAsDecodedText)
{
    const QByteArray texts[] = {
        "{\"k\":\"a\x80\"}", // a lone continuation byte
        "{\"k\":\"a\xC3\"}", // a sequence cut short by the quote
        "{\"k\":\"\xC0\xAF\"}", // an overlong form
        "{\"k\":\"\xED\xA0\x80\"}", // a surrogate written out
        "{\"\xFFz\":1,\"z\":2}", // in a name
        "{\"\xF0\x9F\x8E\":[\xFE\xFF]}", // a name cut short, a bare value
        "{\"\xFF\":1]", // the error's position counts UTF-16 units
        "{\"k\":\"\\u12\xFF\"}", // an escape's message names the units as decoded
        "[\"\xEF\xBB\xBF\"]", // a byte order mark as the only value
    };
    const auto read = [](const std::function<std::unique_ptr<TJSON>()> &parse) {
        try {
            const std::unique_ptr<TJSON> root = parse();
            return root ? TreeText(*root) : u"no tree"_s;
        } catch (const JSONError &error) {
            return QString::fromUtf8(error.what());
        }
    };
    for (const QByteArray &text : texts) {
        const QString bytes = read([&] { return TJSON::ParseUtf8(text); });
        EXPECT_EQ(bytes, read([&] { return TJSON::Parse(QString::fromUtf8(text)); })) << text.toHex().constData();
        EXPECT_EQ(bytes, read([&] { return TJSON::ParseUtf8(QByteArrayView(text)); })) << text.toHex().constData();
    }
}

TEST(DecodeToken, FollowsTheEscapeTable)
{
    const struct
    {
        const char16_t *token;
        const char16_t *value;
    } cases[] = {
        {u"null", u""},
        {u"\"null\"", u"null"},
        {u"Null", u"Null"},
        {u"\"a\\\\\\nb\"", u"a\\\nb"},
        {u"\\\\\\\\", u"\\\\"},
        {u"\\\\n", u"\\n"},
        {u"\\u41", u"A"},
        {u"\\u004", u"\u0004"},
        {u"\\u00e9x", u"\u00E9x"},
        {u"\\u0041\\u0042", u"AB"},
        {u"a\"b\"c", u"abc"},
        {u"\\q\\'", u""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DecodeToken(QStringView(row.token).toString()), QStringView(row.value).toString())
            << QStringView(row.token).toString().toStdString();
    EXPECT_THROW(DecodeToken(u"\\u"), EJSONParseError);
    EXPECT_THROW(DecodeToken(u"\\u12 4"), EJSONParseError);
}

} // namespace
