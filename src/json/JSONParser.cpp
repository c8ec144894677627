#include "json/TJSON.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QStringDecoder>

#include "json/TJSONNodeArena.h"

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

template<typename Char>
size_t hashUnits(const Char *begin, qsizetype size)
{
    size_t hash = 14695981039346656037ULL;
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ begin[i]) * 1099511628211ULL;
    return hash;
}

// Member names, and short values such as true, false or "public", repeat
// through a reply; each distinct token is decoded once per document and its
// text shared by every node that holds it. The table is bounded so a hostile
// text of unique tokens costs only the look-ups.
template<typename Char>
class TokenCache final
{
public:
    struct Slot
    {
        const Char *raw = nullptr;
        qsizetype size = 0;
        size_t rawHash = 0;
        QString text;
        size_t textHash = 0;
    };

    // The slot for this token, filled through `decode` when new; null when
    // the table is full and the token is not in it.
    template<typename Decode>
    const Slot *find(const Char *raw, qsizetype size, Decode decode)
    {
        if (m_slots.empty())
            m_slots.resize(Capacity);
        const size_t rawHash = hashUnits(raw, size);
        for (size_t index = rawHash & (Capacity - 1);; index = (index + 1) & (Capacity - 1)) {
            Slot &slot = m_slots[index];
            if (!slot.raw) {
                if (m_used == Capacity / 2)
                    return nullptr;
                slot.text = decode();
                slot.textHash = TJSONItems::HashName(slot.text);
                slot.raw = raw;
                slot.size = size;
                slot.rawHash = rawHash;
                ++m_used;
                return &slot;
            }
            if (slot.rawHash == rawHash && slot.size == size && std::equal(raw, raw + size, slot.raw))
                return &slot;
        }
    }

private:
    static constexpr size_t Capacity = 512;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

QString describe(char16_t c)
{
    return u"\""_s + QChar(c) + u"\""_s;
}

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
template<typename Char>
class JSONParser final
{
public:
    JSONParser(const Char *text, qsizetype size)
        : m_text(text)
        , m_size(size)
    {
    }

    std::unique_ptr<TJSON> run();

private:
    using E = Encoding<Char>;

    // What the cursor rests on, and so what may come next.
    enum class State {
        BeforeRoot, // no "{" or "[" yet: no cursor
        ValueSlot, // a fresh element or member slot, Null so far
        ObjectOpened, // an object just after its "{"
        AfterComma, // an object after a ",": a member name comes next
        AfterValue, // a finished object or list, a value of its parent
    };

    // Tokens this long are values such as descriptions, rarely repeated.
    static constexpr qsizetype LongestCachedValue = 24;
    static constexpr qsizetype LongestCachedName = 64;

    [[noreturn]] void fail(const QString &what) const
    {
        throw EJSONParseError(u"%1 at position %2"_s.arg(what).arg(E::position(m_text, m_position)));
    }

    static bool isBlank(Char c) { return c <= 0x20; }

    // The token's trimmed extent.
    std::pair<const Char *, qsizetype> rawToken() const
    {
        const Char *begin = m_text + m_tokenStart;
        const Char *end = m_text + m_position;
        while (begin < end && isBlank(*begin))
            ++begin;
        while (end > begin && isBlank(end[-1]))
            --end;
        return {begin, end - begin};
    }

    QString decode(const Char *begin, qsizetype size) const
    {
        if (!m_tokenBackslash) {
            if (m_tokenQuotes == 0)
                return isNullWord(begin, size) ? QString() : E::text(begin, size);
            if (m_tokenQuotes == 2 && size >= 2 && begin[0] == '"' && begin[size - 1] == '"')
                return E::text(begin + 1, size - 2);
        }
        if (isNullWord(begin, size))
            return {};
        return decodeEscapes(E::text(begin, size));
    }

    static bool isNullWord(const Char *begin, qsizetype size)
    {
        return size == 4 && begin[0] == 'n' && begin[1] == 'u' && begin[2] == 'l' && begin[3] == 'l';
    }

    QString readValue()
    {
        const auto token = rawToken();
        const Char *const begin = token.first;
        const qsizetype size = token.second;
        if (size == 0)
            return {};
        if (size <= LongestCachedValue) {
            if (const auto *slot = m_values.find(begin, size, [&] { return decode(begin, size); }))
                return slot->text;
        }
        return decode(begin, size);
    }

    void requireNoToken(char16_t structural) const
    {
        if (rawToken().second != 0)
            fail(u"Unexpected text before "_s + describe(structural));
    }

    void storeToken()
    {
        QString value = readValue();
        if (!value.isEmpty())
            m_cursor->FValue = TJSONValue(std::move(value));
    }

    std::unique_ptr<TJSON> newNode(TJSON *parent)
    {
        auto *node = new (m_arena->allocate()) TJSON(parent);
        node->FInArena = true;
        return std::unique_ptr<TJSON>(node);
    }

    TJSON *newSlot(TJSON *parent)
    {
        std::unique_ptr<TJSON> slot = newNode(parent);
        slot->FValue = TJSONValue::Null();
        TJSON *made = slot.get();
        parent->FListItems->Add(std::move(slot));
        return made;
    }

    void open(char16_t c);
    void colon();
    void comma();
    void close(char16_t c);
    void stray();
    void leaveCursor(char16_t closer);

    const Char *m_text;
    qsizetype m_size;
    qsizetype m_position = 0;
    qsizetype m_tokenStart = -1;
    int m_tokenQuotes = 0;
    bool m_tokenBackslash = false;
    std::unique_ptr<TJSON> m_root;
    TJSON *m_cursor = nullptr;
    TJSONNodeArena *m_arena = nullptr;
    State m_state = State::BeforeRoot;
    bool m_strayBeforeRoot = false;
    qsizetype m_strayPosition = 0;
    TokenCache<Char> m_names;
    TokenCache<Char> m_values;
};

template<typename Char>
std::unique_ptr<TJSON> JSONParser<Char>::run()
{
    Char previous = ' ';
    bool escaped = false;
    bool inString = false;
    const Char *const end = m_text + m_size;
    for (m_position = 0; m_position < m_size; ++m_position) {
        const Char c = m_text[m_position];
        if (m_tokenStart < 0) {
            m_tokenStart = m_position;
            m_tokenQuotes = 0;
            m_tokenBackslash = false;
        }
        escaped = previous == '\\' && !escaped;
        if (c == '"') {
            ++m_tokenQuotes;
            if (!escaped)
                inString = !inString;
        } else if (c == '\\') {
            m_tokenBackslash = true;
        }
        previous = c;
        if (inString) {
            // Between here and the next quote or backslash nothing can change
            // the scan, and none of those characters is escaped unless this
            // one is a backslash.
            if (c != '\\') {
                const Char *next = findQuoteOrBackslash(m_text + m_position + 1, end);
                const qsizetype stop = next - m_text;
                if (stop > m_position + 1) {
                    previous = m_text[stop - 1];
                    escaped = false;
                    m_position = stop - 1;
                }
            }
            continue;
        }
        switch (c) {
        case '{':
        case '[': open(c); break;
        case ':': colon(); break;
        case ',': comma(); break;
        case ']':
        case '}': close(c); break;
        default: break;
        }
    }

    if (!m_root)
        return nullptr;
    if (inString || m_state != State::AfterValue || m_cursor != m_root.get())
        fail(u"Unexpected end of text"_s);
    if (m_tokenStart >= 0 && rawToken().second != 0)
        fail(u"Unexpected text after the end of the document"_s);
    return std::move(m_root);
}

template<typename Char>
void JSONParser<Char>::stray()
{
    if (!m_strayBeforeRoot)
        m_strayPosition = m_position;
    m_strayBeforeRoot = true;
    m_tokenStart = -1;
}

template<typename Char>
void JSONParser<Char>::open(char16_t c)
{
    switch (m_state) {
    case State::BeforeRoot: {
        if (m_strayBeforeRoot) {
            m_position = m_strayPosition;
            fail(u"Unexpected "_s + describe(m_text[m_strayPosition]));
        }
        // A byte order mark may lead the text; nothing else may.
        auto [lead, size] = rawToken();
        if (E::isByteOrderMark(lead, size)) {
            m_tokenStart = lead + E::ByteOrderMarkSize - m_text;
            size = rawToken().second;
        }
        if (size != 0)
            fail(u"Unexpected text before "_s + describe(c));
        m_root = std::make_unique<TJSON>(nullptr);
        m_root->FArena = std::make_unique<TJSONNodeArena>(sizeof(TJSON));
        m_arena = m_root->FArena.get();
        m_cursor = m_root.get();
        break;
    }
    case State::ValueSlot: requireNoToken(c); break;
    default: fail(u"Unexpected "_s + describe(c));
    }
    if (c == u'{') {
        m_cursor->MakeObject();
        m_state = State::ObjectOpened;
    } else {
        m_cursor->MakeList();
        m_cursor = newSlot(m_cursor);
        m_state = State::ValueSlot;
    }
    m_tokenStart = -1;
}

template<typename Char>
void JSONParser<Char>::colon()
{
    if (m_state == State::BeforeRoot)
        return stray();
    if (m_state != State::ObjectOpened && m_state != State::AfterComma)
        fail(u"Unexpected \":\""_s);
    std::unique_ptr<TJSON> member = newNode(m_cursor);
    member->FValue = TJSONValue::Null();
    TJSON *made = member.get();
    const auto token = rawToken();
    const Char *const begin = token.first;
    const qsizetype size = token.second;
    const typename TokenCache<Char>::Slot *name = nullptr;
    if (size <= LongestCachedName)
        name = m_names.find(begin, size, [&] { return decode(begin, size); });
    if (name) {
        m_cursor->FItems->addHashed(name->text, name->textHash, std::move(member));
    } else {
        const QString text = decode(begin, size);
        m_cursor->FItems->addHashed(text, TJSONItems::HashName(text), std::move(member));
    }
    m_cursor = made;
    m_state = State::ValueSlot;
    m_tokenStart = -1;
}

// Moves the cursor from a finished value up to its container and checks the
// container is of the kind the closer names; a "," passes 0.
template<typename Char>
void JSONParser<Char>::leaveCursor(char16_t closer)
{
    TJSON *parent = m_cursor->FParent;
    if (!parent)
        fail(u"Unexpected text after the end of the document"_s);
    if ((closer == u']' && !parent->FListItems) || (closer == u'}' && !parent->FItems))
        fail(u"Unexpected "_s + describe(closer));
    m_cursor = parent;
}

template<typename Char>
void JSONParser<Char>::comma()
{
    switch (m_state) {
    case State::BeforeRoot: return stray();
    case State::ValueSlot: storeToken(); break;
    case State::AfterValue: requireNoToken(u','); break;
    default: fail(u"Unexpected \",\""_s);
    }
    leaveCursor(0);
    if (m_cursor->FListItems) {
        m_cursor = newSlot(m_cursor);
        m_state = State::ValueSlot;
    } else {
        m_state = State::AfterComma;
    }
    m_tokenStart = -1;
}

template<typename Char>
void JSONParser<Char>::close(char16_t c)
{
    switch (m_state) {
    case State::BeforeRoot: return stray();
    case State::ValueSlot:
        storeToken();
        leaveCursor(c);
        break;
    case State::ObjectOpened:
        // "{}": the cursor already rests on the empty object.
        if (c != u'}')
            fail(u"Unexpected "_s + describe(c));
        requireNoToken(c);
        break;
    case State::AfterValue:
        requireNoToken(c);
        leaveCursor(c);
        break;
    case State::AfterComma: fail(u"Unexpected "_s + describe(c));
    }
    // "[]", "[null]" and "[\"\"]" all leave a single Null slot; the list is
    // empty then.
    if (c == u']') {
        TJSONListItems &list = *m_cursor->FListItems;
        if (list.Count() == 1) {
            const TJSON &only = list[0];
            if (only.FValue.IsNull() && !only.FItems && !only.FListItems)
                list.Delete(0);
        }
    }
    m_state = State::AfterValue;
    m_tokenStart = -1;
}

std::unique_ptr<TJSON> TJSON::Parse(QStringView AJSON)
{
    return JSONParser<char16_t>(AJSON.utf16(), AJSON.size()).run();
}

std::unique_ptr<TJSON> TJSON::ParseUtf8(QByteArrayView AJSON)
{
    return JSONParser<uchar>(reinterpret_cast<const uchar *>(AJSON.data()), AJSON.size()).run();
}
