#include "json/TJSON.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QStringDecoder>

#include "json/JSONNamePool.h"
#include "json/TJSONDocument.h"

using namespace Qt::StringLiterals;

namespace {

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(char16_t c)
{
    if (c <= u'9')
        return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

template<typename Char>
const Char *findQuoteOrBackslash(const Char *from, const Char *end);

// Decodes in place: the result is never longer than the token, and each
// character is read before anything is written over it.
QString decodeEscapes(QString result)
{
    constexpr char16_t None = 0xFFFF;
    char16_t *const first = reinterpret_cast<char16_t *>(result.data());
    const QStringView token(first, result.size());
    char16_t *out = first;
    char16_t previous = None;
    char16_t beforePrevious = None;
    int skip = 0;
    const qsizetype size = token.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = token[i].unicode();
        if (skip > 0) {
            --skip;
            continue;
        }
        if (previous != u'\\' || beforePrevious == u'\\') {
            if (c != u'"' && c != u'\\')
                *out++ = c;
        } else {
            switch (c) {
            case u'"':
            case u'\\':
            case u'/': *out++ = c; break;
            case u'b': *out++ = 0x08; break;
            case u'f': *out++ = 0x0C; break;
            case u'n': *out++ = 0x0A; break;
            case u'r': *out++ = 0x0D; break;
            case u't': *out++ = 0x09; break;
            case u'u': {
                const QStringView digits = token.mid(i + 1, 4);
                bool valid = !digits.isEmpty();
                char16_t unit = 0;
                for (const QChar digit : digits) {
                    valid = valid && isHexDigit(digit.unicode());
                    if (valid)
                        unit = char16_t(unit * 16 + hexValue(digit.unicode()));
                }
                if (!valid)
                    throw EJSONParseError(u"Invalid unicode \\u"_s + digits.toString());
                *out++ = unit;
                skip = 4;
                break;
            }
            default: break;
            }
        }
        // A consumed "\\" pair must not escape the character after it.
        if (previous == u'\\' && beforePrevious == u'\\')
            beforePrevious = None;
        else
            beforePrevious = previous;
        previous = c;
        // Up to the next quote or backslash every character is copied as it
        // is, unless this one opens an escape or a \u skip is pending.
        if (c != u'\\' && skip == 0) {
            const char16_t *const from = first + i + 1;
            const char16_t *const stop = findQuoteOrBackslash(from, first + size);
            if (stop > from) {
                const qsizetype run = stop - from;
                beforePrevious = None;
                previous = stop[-1];
                std::memmove(out, from, size_t(run) * sizeof(char16_t));
                out += run;
                i += run;
            }
        }
    }
    result.truncate(out - first);
    return result;
}

// What differs between reading UTF-16 text and UTF-8 bytes: every character
// the parser acts on is ASCII, and in UTF-8 no byte of a multi-byte sequence
// is, so the scan is the same; only turning a token into text differs.
template<typename Char>
struct Encoding;

template<>
struct Encoding<char16_t>
{
    static QString text(const char16_t *begin, qsizetype size)
    {
        return QString(reinterpret_cast<const QChar *>(begin), size);
    }
    static bool isByteOrderMark(const char16_t *begin, qsizetype size) { return size >= 1 && begin[0] == 0xFEFF; }
    static constexpr qsizetype ByteOrderMarkSize = 1;
    static qsizetype position(const char16_t *, qsizetype offset) { return offset + 1; }
#ifdef __SSE2__
    static constexpr int Lanes = 8;
    static int quoteOrBackslashMask(const char16_t *from)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'"')), _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\\')));
        // Two mask bits per 16-bit lane; keep the low one of each.
        return _mm_movemask_epi8(hits) & 0x5555;
    }
    static int lane(int bit)
    {
        return bit / 2;
    }
#endif
};

template<>
struct Encoding<uchar>
{
    static QString text(const uchar *begin, qsizetype size)
    {
        // fromUtf8 drops a byte order mark that leads what it is given; inside
        // the text one is a character like any other.
        if (isByteOrderMark(begin, size)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            return decoder(QByteArrayView(begin, size));
        }
        return QString::fromUtf8(reinterpret_cast<const char *>(begin), size);
    }
    static bool isByteOrderMark(const uchar *begin, qsizetype size)
    {
        return size >= 3 && begin[0] == 0xEF && begin[1] == 0xBB && begin[2] == 0xBF;
    }
    static constexpr qsizetype ByteOrderMarkSize = 3;
    static qsizetype position(const uchar *text, qsizetype offset)
    {
        // Counted with a leading byte order mark, as the UTF-16 form keeps it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString before = decoder(QByteArrayView(text, offset));
        return before.size() + 1;
    }
#ifdef __SSE2__
    static constexpr int Lanes = 16;
    static int quoteOrBackslashMask(const uchar *from)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')));
        return _mm_movemask_epi8(hits);
    }
    static int lane(int bit)
    {
        return bit;
    }
#endif
};

// The first position at or after `from` holding a double quote or a
// backslash, or `end`: the only characters that matter inside a string.
template<typename Char>
const Char *findQuoteOrBackslash(const Char *from, const Char *end)
{
#ifdef __SSE2__
    using E = Encoding<Char>;
    while (end - from >= E::Lanes) {
        if (const int mask = E::quoteOrBackslashMask(from))
            return from + E::lane(__builtin_ctz(unsigned(mask)));
        from += E::Lanes;
    }
#endif
    while (from < end && *from != '"' && *from != '\\')
        ++from;
    return from;
}

quint64 load64(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

quint32 load32(const char *at)
{
    quint32 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The units' bytes as at most two words, to hash or compare a short run of
// units without a loop or a call: the last word overlaps the one before it.
struct Words
{
    quint64 first;
    quint64 last;
};

Words wordsOf(const char *bytes, std::size_t size)
{
    if (size >= 8)
        return {load64(bytes), load64(bytes + size - 8)};
    if (size >= 4)
        return {load32(bytes), load32(bytes + size - 4)};
    quint64 word = 0;
    for (std::size_t i = 0; i < size; ++i)
        word = (word << 8) | quint8(bytes[i]);
    return {word, 0};
}

// A hash of a token's raw units: names are short, and a reply repeats a few
// dozen of them thousands of times.
template<typename Char>
quint64 hashRaw(const Char *begin, qsizetype count)
{
    const auto *bytes = reinterpret_cast<const char *>(begin);
    const std::size_t size = std::size_t(count) * sizeof(Char);
    quint64 hash = 0x9E3779B97F4A7C15ULL ^ size;
    std::size_t done = 0;
    for (; size - done > 16; done += 8) {
        hash = (hash ^ load64(bytes + done)) * 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31;
    }
    const Words words = wordsOf(bytes + done, size - done);
    hash = (hash ^ words.first) * 0xBF58476D1CE4E5B9ULL;
    hash = (hash ^ (hash >> 29) ^ words.last) * 0x94D049BB133111EBULL;
    return hash ^ (hash >> 32);
}

template<typename Char>
QString sliceText(const Char *begin, qsizetype size, bool escaped)
{
    QString text = Encoding<Char>::text(begin, size);
    if (escaped)
        return decodeEscapes(std::move(text));
    return text;
}

template<typename Char>
bool sameUnits(const Char *a, const Char *b, qsizetype count)
{
    const auto *x = reinterpret_cast<const char *>(a);
    const auto *y = reinterpret_cast<const char *>(b);
    const std::size_t size = std::size_t(count) * sizeof(Char);
    std::size_t done = 0;
    for (; size - done > 16; done += 8) {
        if (load64(x + done) != load64(y + done))
            return false;
    }
    const Words wx = wordsOf(x + done, size - done);
    const Words wy = wordsOf(y + done, size - done);
    return wx.first == wy.first && wx.last == wy.last;
}

QString describe(char16_t c)
{
    return u"\""_s + QChar(c) + u"\""_s;
}

bool isHexUnit(char16_t c)
{
    return c < 0x80 && isHexDigit(c);
}

// What the scan makes of a code unit outside strings.
enum class UnitClass : quint8 { Plain, Blank, Quote, Backslash, Structural };

constexpr std::array<UnitClass, 128> makeUnitClasses()
{
    std::array<UnitClass, 128> classes{};
    for (int c = 0; c <= 0x20; ++c)
        classes[size_t(c)] = UnitClass::Blank;
    classes[size_t('"')] = UnitClass::Quote;
    classes[size_t('\\')] = UnitClass::Backslash;
    for (const uchar c : {'{', '}', '[', ']', ':', ','})
        classes[c] = UnitClass::Structural;
    return classes;
}

constexpr std::array<UnitClass, 128> UnitClasses = makeUnitClasses();

template<typename Char>
UnitClass classOf(Char c)
{
    return c < 0x80 ? UnitClass(UnitClasses[size_t(c)]) : UnitClass::Plain;
}

// A stack in blocks that never move: pushing never copies what is already
// there, so the parse of a deeply nested text never holds two copies of its
// stack at once, and a small text takes a small first block.
template<typename T>
class ParseStack final
{
public:
    size_t size() const { return m_size; }

    // The last item; there must be one.
    const T &top() const
    {
        const Block *block = &m_blocks[m_current];
        if (m_size == block->first)
            --block;
        return block->items[m_size - 1 - block->first];
    }

    void push(const T &item)
    {
        if (m_size == m_limit)
            nextBlock();
        m_blocks[m_current].items[m_size - m_blocks[m_current].first] = item;
        ++m_size;
    }

    // Drops everything from `size` on.
    void truncate(size_t size)
    {
        m_size = size;
        while (m_current > 0 && m_blocks[m_current].first > size)
            --m_current;
        // A block whose first place is `size` is empty; the one before it is full.
        if (m_current > 0 && m_blocks[m_current].first == size)
            --m_current;
        m_limit = m_blocks.empty() ? 0 : m_blocks[m_current].first + m_blocks[m_current].capacity;
    }

    // Calls `visit` on the items from `from` to the top, in order, until it
    // returns true; true then.
    template<typename Visit>
    bool anyFrom(size_t from, Visit visit) const
    {
        if (from >= m_size)
            return false;
        size_t block = m_current;
        while (m_blocks[block].first > from)
            --block;
        for (size_t i = from; i < m_size; ++block) {
            const Block &b = m_blocks[block];
            const size_t stop = std::min(m_size, b.first + b.capacity);
            for (; i < stop; ++i) {
                if (visit(b.items[i - b.first]))
                    return true;
            }
        }
        return false;
    }

private:
    static constexpr size_t FirstBlock = 32;
    static constexpr size_t LargestBlock = 32 * 1024 / sizeof(T);

    struct Block
    {
        std::unique_ptr<T[]> items;
        size_t first;
        size_t capacity;
    };

    void nextBlock()
    {
        if (!m_blocks.empty() && m_current + 1 < m_blocks.size()) {
            ++m_current;
        } else {
            const size_t capacity =
                m_blocks.empty() ? FirstBlock : std::min(LargestBlock, m_blocks.back().capacity * 2);
            m_blocks.push_back(Block{std::make_unique_for_overwrite<T[]>(capacity), m_size, capacity});
            m_current = m_blocks.size() - 1;
        }
        m_limit = m_blocks[m_current].first + m_blocks[m_current].capacity;
    }

    std::vector<Block> m_blocks;
    size_t m_current = 0;
    size_t m_size = 0;
    size_t m_limit = 0;
};

} // namespace

QString DecodeToken(QStringView token)
{
    if (token == u"null")
        return {};
    return decodeEscapes(token.toString());
}

// One pass over the text; six structural characters move a cursor through the
// tree being built, and the text between two of them is a token. Where the
// cursor cannot take a character (a ":" with no object to add to, a closer of
// the wrong kind, anything after the document), the text is refused rather
// than read into an oddly shaped tree.
//
// The tree is built as the text goes, but a container's members wait on the
// parser's stacks until it closes; it then takes them into arrays of their
// exact size. A scalar keeps where its token lies; only member names are
// decoded during the parse, once per distinct name.
template<typename Char>
class JSONParser final
{
public:
    JSONParser(const Char *text, qsizetype size)
        : m_text(text)
        , m_end(text + size)
    {
    }
    ~JSONParser();
    JSONParser(const JSONParser &) = delete;
    JSONParser &operator=(const JSONParser &) = delete;

    // The root, with `holder` (what keeps the text alive) given to its
    // document; null when the text holds no root.
    template<typename Holder>
    std::unique_ptr<TJSON> run(Holder holder);

private:
    using E = Encoding<Char>;
    using Kind = TJSON::Kind;

    // What the cursor rests on, and so what may come next.
    enum class State {
        BeforeRoot, // no "{" or "[" yet: no cursor
        ValueSlot, // a fresh element or member slot, Null so far
        ObjectOpened, // an object just after its "{"
        AfterComma, // an object after a ",": a member name comes next
        AfterValue, // a finished object or list, a value of its parent
    };

    // The text between two structural characters, trimmed.
    struct Token
    {
        const Char *begin;
        const Char *end;
        int quotes;
        bool backslash;
        // A backslash escapes a "u" somewhere: its digits need checking.
        bool unicode;
        qsizetype size() const { return end - begin; }
    };

    // A member name, by its raw text. Replies repeat the same objects, so the
    // name that followed this one last time, or that began the object in its
    // value last time, is the first guess for the next name.
    struct Name
    {
        const Char *raw = nullptr;
        qsizetype size = 0;
        quint64 rawHash = 0;
        QString text;
        size_t hash = 0;
        mutable const Name *next = nullptr;
        mutable const Name *firstInValue = nullptr;
    };

    struct Member
    {
        const Name *name;
        TJSON *node;
    };

    // The names of an open object with many members, so that checking each
    // new one for a duplicate stays cheap.
    struct NameTable
    {
        std::vector<const Name *> names;
        size_t used = 0;
    };

    static constexpr int LinearSearchLimit = 16;
    static constexpr qsizetype LongestCachedName = 64;

    [[noreturn]] void fail(const QString &what) const
    {
        throw EJSONParseError(u"%1 at position %2"_s.arg(what).arg(E::position(m_text, m_position)));
    }

    static bool isNullWord(const Char *begin, qsizetype size)
    {
        return size == 4 && begin[0] == 'n' && begin[1] == 'u' && begin[2] == 'l' && begin[3] == 'l';
    }

    // The token's value as text: quotes dropped, escapes decoded, the bare
    // word null made empty.
    static QString decode(const Token &token)
    {
        const Char *begin = token.begin;
        const qsizetype size = token.size();
        if (!token.backslash) {
            if (token.quotes == 0)
                return isNullWord(begin, size) ? QString() : E::text(begin, size);
            if (token.quotes == 2 && size >= 2 && begin[0] == '"' && begin[size - 1] == '"')
                return E::text(begin + 1, size - 2);
        }
        if (isNullWord(begin, size))
            return {};
        return decodeEscapes(E::text(begin, size));
    }

    const Char *readToken(const Char *from, Token &token);
    void checkEscapes(const Token &token) const;
    void storeToken(const Token &token);
    const Name &nameOf(const Token &token);
    const Name &lookUpName(const Token &token);
    void addMember(const Name &name, TJSON *member);

    void requireNoToken(const Token &token, char16_t structural) const
    {
        if (token.size() != 0)
            fail(u"Unexpected text before "_s + describe(structural));
    }

    TJSON *newNode(TJSON *parent, Kind kind)
    {
        auto *node = new (m_arena->take(sizeof(TJSON))) TJSON(parent);
        node->m_kind = kind;
        node->m_flags = TJSON::InArena;
        return node;
    }

    void openSlot()
    {
        TJSON *slot = newNode(m_cursor, Kind::Null);
        m_elements.push(slot);
        m_cursor = slot;
        m_state = State::ValueSlot;
    }

    template<typename Holder>
    void open(char16_t c, const Token &token, Holder &holder);
    void colon(const Token &token);
    void comma(const Token &token);
    void close(char16_t c, const Token &token);
    void stray();
    void leaveCursor(char16_t closer);
    void closeList(TJSON *list);
    void closeObject(TJSON *object);
    static bool isNullLeaf(const TJSON *node);

    const Char *const m_text;
    const Char *const m_end;
    qsizetype m_position = 0;
    bool m_inString = false;
    std::unique_ptr<TJSONDocument> m_document;
    TJSONNodeArena *m_arena = nullptr;
    TJSON *m_root = nullptr;
    TJSON *m_cursor = nullptr;
    State m_state = State::BeforeRoot;
    bool m_strayBeforeRoot = false;
    qsizetype m_strayPosition = 0;

    ParseStack<TJSON *> m_elements;
    ParseStack<Member> m_members;
    // Member names by their raw text, each decoded once. The table is bounded,
    // so a hostile text of unique names costs only the look-ups; names that
    // find no place wait in m_looseNames until the parse ends.
    std::unique_ptr<Name[]> m_nameSlots;
    size_t m_nameCapacity = 0;
    size_t m_namesUsed = 0;
    std::deque<Name> m_looseNames;
    std::vector<std::unique_ptr<NameTable>> m_freeTables;
    std::vector<std::unique_ptr<NameTable>> m_tables;
};

// If the parse failed, the nodes built so far go: the closed containers still
// on the stacks with everything in them, then the document with the rest.
template<typename Char>
JSONParser<Char>::~JSONParser()
{
    if (!m_document || !m_root)
        return;
    if (m_root->m_kind == Kind::OpenObject || m_root->m_kind == Kind::OpenList) {
        const auto free = [](TJSON *node) {
            delete node;
            return false;
        };
        m_elements.anyFrom(0, free);
        m_members.anyFrom(0, [&free](const Member &member) { return free(member.node); });
    }
}

// Up to the next structural character outside strings, or the end of the
// text. Strings are skipped in blocks; a backslash escapes the next unit
// inside and outside strings alike, which only matters for quotes.
template<typename Char>
const Char *JSONParser<Char>::readToken(const Char *p, Token &token)
{
    const Char *const end = m_end;
    while (p < end && *p <= 0x20)
        ++p;
    token.begin = p;
    token.quotes = 0;
    token.backslash = false;
    token.unicode = false;
    const Char *last = p;
    while (p < end) {
        switch (classOf(*p)) {
        case UnitClass::Plain:
            // Numbers, true and false: a run of such units.
            do
                ++p;
            while (p < end && classOf(*p) == UnitClass::Plain);
            last = p;
            break;
        case UnitClass::Blank: ++p; break;
        case UnitClass::Structural: token.end = last; return p;
        case UnitClass::Quote:
            ++token.quotes;
            ++p;
            for (;;) {
                p = findQuoteOrBackslash(p, end);
                if (p == end) {
                    m_inString = true;
                    token.end = end;
                    return end;
                }
                if (*p == '"')
                    break;
                token.backslash = true;
                if (end - p <= 2) {
                    m_inString = true;
                    token.end = end;
                    return end;
                }
                token.unicode = token.unicode || p[1] == 'u';
                p += 2;
            }
            ++token.quotes;
            ++p;
            last = p;
            break;
        case UnitClass::Backslash:
            token.backslash = true;
            ++p;
            if (p < end && (*p == '"' || *p == '\\')) {
                if (*p == '"')
                    ++token.quotes;
                ++p;
            } else if (p < end && *p == 'u') {
                token.unicode = true;
            }
            last = p;
            break;
        }
    }
    token.end = last;
    return end;
}

// Fails as decoding would, with its message, on an invalid \u escape; the
// token itself is decoded only when its value is read.
template<typename Char>
void JSONParser<Char>::checkEscapes(const Token &token) const
{
    const Char *p = token.begin;
    const Char *const end = token.end;
    for (;;) {
        p = findQuoteOrBackslash(p, end);
        if (p < end && *p == '"') {
            ++p;
            continue;
        }
        if (end - p < 2)
            return;
        if (p[1] != 'u') {
            p += 2;
            continue;
        }
        const Char *const digits = p + 2;
        const Char *const stop = end - digits < 4 ? end : digits + 4;
        bool valid = digits < stop;
        for (const Char *d = digits; d < stop; ++d)
            valid = valid && isHexUnit(*d);
        if (!valid) {
            // The message names the units that follow as UTF-16, which the
            // decoder works out.
            (void)decode(token);
            return;
        }
        p = stop;
    }
}

// The cursor keeps where its value lies: the text between the quotes of a
// plain string, the token itself when it is a number, a word or anything that
// needs decoding. Nothing is decoded here; escapes are only checked.
template<typename Char>
void JSONParser<Char>::storeToken(const Token &token)
{
    const qsizetype size = token.size();
    if (size == 0)
        return;
    const Char *begin = token.begin;
    TJSON *const node = m_cursor;
    const auto slice = [node](const Char *from, qsizetype units, quint8 flags) {
        node->m_slice = from;
        node->m_size = quint32(units);
        node->m_kind = Kind::Slice;
        node->m_flags |= flags | (std::is_same_v<Char, char16_t> ? TJSON::WideSlice : 0);
    };
    if (token.backslash) {
        if (token.unicode)
            checkEscapes(token);
        slice(begin, size, TJSON::EscapedSlice);
    } else if (token.quotes == 0) {
        if (!isNullWord(begin, size))
            slice(begin, size, 0);
    } else if (token.quotes == 2 && size >= 2 && begin[0] == '"' && begin[size - 1] == '"') {
        if (size > 2)
            slice(begin + 1, size - 2, 0);
    } else if (!std::all_of(begin, token.end, [](Char c) { return c == '"'; })) {
        // Quotes alone decode to nothing; anything else is decoded when read.
        slice(begin, size, TJSON::EscapedSlice);
    }
}

template<typename Char>
auto JSONParser<Char>::nameOf(const Token &token) -> const Name &
{
    const qsizetype size = token.size();
    // The member before this one in the object, or the member that holds the
    // object (or the list it is in) when this one comes first.
    const Member *before = m_members.size() > 0 ? &m_members.top() : nullptr;
    const bool first = m_members.size() == m_cursor->m_size;
    const Name **guess = nullptr;
    if (before) {
        guess = first ? &before->name->firstInValue : &before->name->next;
        if (const Name *name = *guess; name && name->size == size && sameUnits(name->raw, token.begin, size))
            return *name;
    }
    const Name &name = lookUpName(token);
    if (guess)
        *guess = &name;
    return name;
}

template<typename Char>
auto JSONParser<Char>::lookUpName(const Token &token) -> const Name &
{
    const qsizetype size = token.size();
    const quint64 rawHash = hashRaw(token.begin, size);
    Name *made = nullptr;
    if (size <= LongestCachedName) {
        if (!m_nameSlots) {
            // Room for the distinct names of a reply; a small text gets a small table.
            m_nameCapacity = 16;
            while (m_nameCapacity < 512 && m_nameCapacity * 32 < size_t(m_end - m_text))
                m_nameCapacity *= 2;
            m_nameSlots = std::make_unique<Name[]>(m_nameCapacity);
        }
        const size_t mask = m_nameCapacity - 1;
        for (size_t index = size_t(rawHash) & mask;; index = (index + 1) & mask) {
            Name &slot = m_nameSlots[index];
            if (!slot.raw) {
                if (m_namesUsed < m_nameCapacity / 2) {
                    made = &slot;
                    ++m_namesUsed;
                }
                break;
            }
            if (slot.rawHash == rawHash && slot.size == size && sameUnits(slot.raw, token.begin, size))
                return slot;
        }
    }
    QString text = decode(token);
    const size_t hash = TJSONItems::HashName(text);
    if (!made)
        made = &m_looseNames.emplace_back();
    made->text = JSONPooledName(text, hash);
    made->hash = hash;
    made->raw = token.begin;
    made->size = size;
    made->rawHash = rawHash;
    return *made;
}

template<typename Char>
void JSONParser<Char>::addMember(const Name &name, TJSON *member)
{
    TJSON *const object = m_cursor;
    const size_t first = object->m_size;
    const size_t count = m_members.size() - first;
    const auto same = [&name](const Name *other) {
        return other == &name || (other->hash == name.hash && other->text == name.text);
    };
    const auto duplicate = [] { throw EListError(u"Duplicates not allowed"_s); };
    if (count < size_t(LinearSearchLimit)) {
        // A few members: a bit per name, by its hash, tells most new names at
        // once; only a name whose bit is taken is compared with the others.
        constexpr unsigned Bits = sizeof(quintptr) * 8;
        const quintptr bit = quintptr(1) << ((quint64(name.hash) * 0x9E3779B97F4A7C15ULL) >> 40) % Bits;
        if ((object->m_nameBits & bit) && m_members.anyFrom(first, [&same](const Member &m) { return same(m.name); }))
            duplicate();
        m_members.push(Member{&name, member});
        object->m_nameBits |= bit;
        return;
    }
    NameTable *table = nullptr;
    if (count == size_t(LinearSearchLimit)) {
        if (m_freeTables.empty()) {
            table = m_tables.emplace_back(std::make_unique<NameTable>()).get();
        } else {
            table = m_tables.emplace_back(std::move(m_freeTables.back())).get();
            m_freeTables.pop_back();
        }
        table->names.assign(64, nullptr);
        table->used = 0;
        object->m_parsing = table;
        m_members.anyFrom(first, [table](const Member &m) {
            const size_t mask = table->names.size() - 1;
            size_t slot = (m.name->hash >> 7) & mask;
            while (table->names[slot])
                slot = (slot + 1) & mask;
            table->names[slot] = m.name;
            ++table->used;
            return false;
        });
    } else {
        table = static_cast<NameTable *>(object->m_parsing);
    }
    if ((table->used + 1) * 2 > table->names.size()) {
        std::vector<const Name *> grown(table->names.size() * 2, nullptr);
        const size_t mask = grown.size() - 1;
        for (const Name *entry : table->names) {
            if (!entry)
                continue;
            size_t slot = (entry->hash >> 7) & mask;
            while (grown[slot])
                slot = (slot + 1) & mask;
            grown[slot] = entry;
        }
        table->names = std::move(grown);
    }
    const size_t mask = table->names.size() - 1;
    size_t slot = (name.hash >> 7) & mask;
    for (; table->names[slot]; slot = (slot + 1) & mask) {
        if (same(table->names[slot]))
            duplicate();
    }
    m_members.push(Member{&name, member});
    table->names[slot] = &name;
    ++table->used;
}

template<typename Char>
template<typename Holder>
std::unique_ptr<TJSON> JSONParser<Char>::run(Holder holder)
{
    if (quint64(m_end - m_text) > std::numeric_limits<quint32>::max())
        throw EJSONParseError(u"The text is too long"_s);
    Token token;
    for (const Char *p = m_text;; ++p) {
        p = readToken(p, token);
        if (p == m_end)
            break;
        m_position = p - m_text;
        const Char c = *p;
        switch (c) {
        case '{':
        case '[': open(c, token, holder); break;
        case ':': colon(token); break;
        case ',': comma(token); break;
        default: close(c, token); break;
        }
    }

    if (!m_root)
        return nullptr;
    m_position = m_end - m_text;
    if (m_inString || m_state != State::AfterValue || m_cursor != m_root)
        fail(u"Unexpected end of text"_s);
    if (token.size() != 0)
        fail(u"Unexpected text after the end of the document"_s);
    m_root->m_flags |= TJSON::DocumentRoot;
    return std::unique_ptr<TJSON>(m_document.release()->root);
}

template<typename Char>
void JSONParser<Char>::stray()
{
    if (!m_strayBeforeRoot)
        m_strayPosition = m_position;
    m_strayBeforeRoot = true;
}

template<typename Char>
template<typename Holder>
void JSONParser<Char>::open(char16_t c, const Token &token, Holder &holder)
{
    switch (m_state) {
    case State::BeforeRoot: {
        if (m_strayBeforeRoot) {
            m_position = m_strayPosition;
            fail(u"Unexpected "_s + describe(m_text[m_strayPosition]));
        }
        // A byte order mark may lead the text; nothing else may.
        qsizetype size = token.size();
        if (E::isByteOrderMark(token.begin, size)) {
            const Char *after = token.begin + E::ByteOrderMarkSize;
            while (after < token.end && *after <= 0x20)
                ++after;
            size = token.end - after;
        }
        if (size != 0)
            fail(u"Unexpected text before "_s + describe(c));
        // The nodes, their containers and arrays take about twice the text.
        m_document = std::make_unique<TJSONDocument>(size_t(m_end - m_text) * 2);
        m_document->keep(std::move(holder));
        m_arena = &m_document->arena;
        m_root = m_document->makeRoot();
        m_cursor = m_root;
        break;
    }
    case State::ValueSlot: requireNoToken(token, c); break;
    default: fail(u"Unexpected "_s + describe(c));
    }
    if (c == u'{') {
        m_cursor->m_kind = Kind::OpenObject;
        m_cursor->m_size = quint32(m_members.size());
        m_cursor->m_nameBits = 0;
        m_state = State::ObjectOpened;
    } else {
        m_cursor->m_kind = Kind::OpenList;
        m_cursor->m_size = quint32(m_elements.size());
        m_cursor->m_parsing = nullptr;
        openSlot();
    }
}

template<typename Char>
void JSONParser<Char>::colon(const Token &token)
{
    if (m_state == State::BeforeRoot)
        return stray();
    if (m_state != State::ObjectOpened && m_state != State::AfterComma)
        fail(u"Unexpected \":\""_s);
    TJSON *member = newNode(m_cursor, Kind::Null);
    addMember(nameOf(token), member);
    m_cursor = member;
    m_state = State::ValueSlot;
}

// Moves the cursor from a finished value up to its container and checks the
// container is of the kind the closer names; a "," passes 0.
template<typename Char>
void JSONParser<Char>::leaveCursor(char16_t closer)
{
    TJSON *parent = m_cursor->FParent;
    if (!parent)
        fail(u"Unexpected text after the end of the document"_s);
    if ((closer == u']' && parent->m_kind != Kind::OpenList) || (closer == u'}' && parent->m_kind != Kind::OpenObject))
        fail(u"Unexpected "_s + describe(closer));
    m_cursor = parent;
}

template<typename Char>
void JSONParser<Char>::comma(const Token &token)
{
    switch (m_state) {
    case State::BeforeRoot: return stray();
    case State::ValueSlot: storeToken(token); break;
    case State::AfterValue: requireNoToken(token, u','); break;
    default: fail(u"Unexpected \",\""_s);
    }
    leaveCursor(0);
    if (m_cursor->m_kind == Kind::OpenList)
        openSlot();
    else
        m_state = State::AfterComma;
}

template<typename Char>
void JSONParser<Char>::close(char16_t c, const Token &token)
{
    switch (m_state) {
    case State::BeforeRoot: return stray();
    case State::ValueSlot:
        storeToken(token);
        leaveCursor(c);
        break;
    case State::ObjectOpened:
        // "{}": the cursor already rests on the empty object.
        if (c != u'}')
            fail(u"Unexpected "_s + describe(c));
        requireNoToken(token, c);
        break;
    case State::AfterValue:
        requireNoToken(token, c);
        leaveCursor(c);
        break;
    case State::AfterComma: fail(u"Unexpected "_s + describe(c));
    }
    if (c == u']')
        closeList(m_cursor);
    else
        closeObject(m_cursor);
    m_state = State::AfterValue;
}

// Only a token that needs decoding can come to nothing; any other slice is
// text, so a lone element is decoded here only when it has to be.
template<typename Char>
bool JSONParser<Char>::isNullLeaf(const TJSON *node)
{
    if (node->m_kind == Kind::Slice && (node->m_flags & TJSON::EscapedSlice))
        node->decodeSlice();
    return node->m_kind == Kind::Null;
}

template<typename Char>
void JSONParser<Char>::closeList(TJSON *list)
{
    const size_t first = list->m_size;
    size_t count = m_elements.size() - first;
    TJSON *only = nullptr;
    // "[]", "[null]" and "[\"\"]" all leave a single Null slot; the list is
    // empty then. The slot is a leaf in the arena: nothing to free.
    if (count == 1) {
        m_elements.anyFrom(first, [&only](TJSON *node) {
            only = node;
            return true;
        });
        if (isNullLeaf(only))
            count = 0;
    }
    auto *items = new (m_arena->take(sizeof(TJSONListItems))) TJSONListItems(m_arena);
    items->m_items.reserve(count);
    if (count > 0) {
        m_elements.anyFrom(first, [items](TJSON *node) {
            items->m_items.emplace_back(node);
            return false;
        });
    }
    m_elements.truncate(first);
    list->m_list = items;
    list->m_kind = Kind::List;
    list->m_size = 0;
}

template<typename Char>
void JSONParser<Char>::closeObject(TJSON *object)
{
    const size_t first = object->m_size;
    auto *items = new (m_arena->take(sizeof(TJSONItems))) TJSONItems(m_arena);
    items->m_entries.reserve(m_members.size() - first);
    m_members.anyFrom(first, [items](const Member &member) {
        items->m_entries.push_back(
            TJSONItems::Entry{member.name->text, std::unique_ptr<TJSON>(member.node), member.name->hash});
        return false;
    });
    const bool tabled = m_members.size() - first > size_t(LinearSearchLimit);
    m_members.truncate(first);
    if (tabled) {
        auto *table = static_cast<NameTable *>(object->m_parsing);
        const auto held = std::find_if(m_tables.begin(), m_tables.end(), [table](auto &t) { return t.get() == table; });
        m_freeTables.push_back(std::move(*held));
        m_tables.erase(held);
    }
    object->m_items = items;
    object->m_kind = Kind::Object;
    object->m_size = 0;
}

void TJSON::decodeSlice() const
{
    auto *self = const_cast<TJSON *>(this);
    const bool escaped = m_flags & EscapedSlice;
    QString text = (m_flags & WideSlice) ? sliceText(static_cast<const char16_t *>(m_slice), m_size, escaped)
                                         : sliceText(static_cast<const uchar *>(m_slice), m_size, escaped);
    if (text.isEmpty()) {
        self->m_kind = Kind::Null;
    } else {
        self->m_text = new TJSONValue(std::move(text));
        self->m_kind = Kind::Text;
    }
    self->m_flags &= ~(WideSlice | EscapedSlice);
    self->m_size = 0;
}

namespace {

template<typename Char, typename Holder>
std::unique_ptr<TJSON> parseShared(const Char *text, qsizetype size, Holder holder)
{
    return JSONParser<Char>(text, size).run(std::move(holder));
}

} // namespace

std::unique_ptr<TJSON> TJSON::Parse(const QString &AJSON)
{
    // Text that only points at memory owned elsewhere (QString::fromRawData,
    // literals) cannot be kept; a copy of it can.
    if (AJSON.capacity() == 0 && !AJSON.isEmpty())
        return Parse(QStringView(AJSON));
    return parseShared(reinterpret_cast<const char16_t *>(AJSON.constData()), AJSON.size(), AJSON);
}

std::unique_ptr<TJSON> TJSON::Parse(QStringView AJSON)
{
    const QString copy = AJSON.toString();
    return parseShared(reinterpret_cast<const char16_t *>(copy.constData()), copy.size(), copy);
}

std::unique_ptr<TJSON> TJSON::ParseUtf8(const QByteArray &AJSON)
{
    if (AJSON.capacity() == 0 && !AJSON.isEmpty())
        return ParseUtf8(QByteArrayView(AJSON));
    return parseShared(reinterpret_cast<const uchar *>(AJSON.constData()), AJSON.size(), AJSON);
}

std::unique_ptr<TJSON> TJSON::ParseUtf8(QByteArrayView AJSON)
{
    const QByteArray copy = AJSON.toByteArray();
    return parseShared(reinterpret_cast<const uchar *>(copy.constData()), copy.size(), copy);
}
