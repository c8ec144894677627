#include "json/TJSON.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool isBlank(char16_t c)
{
    return c <= 0x20;
}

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

// The first position at or after `from` holding a double quote or a
// backslash, or `end`: the only characters that matter inside a string.
const char16_t *findQuoteOrBackslash(const char16_t *from, const char16_t *end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    while (end - from >= 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chunk, quote), _mm_cmpeq_epi16(chunk, backslash));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return from + (__builtin_ctz(unsigned(mask)) / 2);
        from += 8;
    }
#endif
    while (from < end && *from != u'"' && *from != u'\\')
        ++from;
    return from;
}

QString decodeEscapes(QStringView token)
{
    constexpr char16_t None = 0xFFFF;
    QString result;
    result.reserve(token.size());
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
                result.append(QChar(c));
        } else {
            switch (c) {
            case u'"':
            case u'\\':
            case u'/':
                result.append(QChar(c));
                break;
            case u'b':
                result.append(QChar(0x08));
                break;
            case u'f':
                result.append(QChar(0x0C));
                break;
            case u'n':
                result.append(QChar(0x0A));
                break;
            case u'r':
                result.append(QChar(0x0D));
                break;
            case u't':
                result.append(QChar(0x09));
                break;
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
                result.append(QChar(unit));
                skip = 4;
                break;
            }
            default:
                break;
            }
        }
        // A consumed "\\" pair must not escape the character after it.
        if (previous == u'\\' && beforePrevious == u'\\')
            beforePrevious = None;
        else
            beforePrevious = previous;
        previous = c;
    }
    return result;
}

QStringView trimmed(QStringView token)
{
    const char16_t *begin = token.utf16();
    const char16_t *end = begin + token.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QStringView(begin, end - begin);
}

QString fromView(QStringView text)
{
    return QString(reinterpret_cast<const QChar *>(text.utf16()), text.size());
}

// The decoding with what the scanner already knows about the token: how many
// quotes it holds and whether any backslash. Most tokens are a plain quoted
// string or a bare word and need only one copy.
QString decodeToken(QStringView token, int quotes, bool backslash)
{
    if (!backslash) {
        if (quotes == 0)
            return token == u"null" ? QString() : fromView(token);
        if (quotes == 2 && token.size() >= 2 && token.front() == u'"' && token.back() == u'"')
            return fromView(token.sliced(1, token.size() - 2));
    }
    return token == u"null" ? QString() : decodeEscapes(token);
}

QString describe(char16_t c)
{
    return u"\""_s + QChar(c) + u"\""_s;
}

} // namespace

QString DecodeToken(QStringView token)
{
    if (token == u"null")
        return {};
    return decodeEscapes(token);
}

// One pass over the text; six structural characters move a cursor through the
// tree being built, and the text between two of them is a token. Where the
// cursor cannot take a character (a ":" with no object to add to, a closer of
// the wrong kind, anything after the document), the text is refused rather
// than read into an oddly shaped tree.
class JSONParser final
{
public:
    explicit JSONParser(QStringView text)
        : m_text(text.utf16())
        , m_size(text.size())
    {
    }

    std::unique_ptr<TJSON> run();

private:
    // What the cursor rests on, and so what may come next.
    enum class State {
        BeforeRoot,   // no "{" or "[" yet: no cursor
        ValueSlot,    // a fresh element or member slot, Null so far
        ObjectOpened, // an object just after its "{"
        AfterComma,   // an object after a ",": a member name comes next
        AfterValue,   // a finished object or list, a value of its parent
    };

    [[noreturn]] void fail(const QString &what) const
    {
        throw EJSONParseError(u"%1 at position %2"_s.arg(what).arg(m_position + 1));
    }

    QStringView rawToken() const
    {
        return trimmed(QStringView(m_text + m_tokenStart, m_position - m_tokenStart));
    }
    QString readToken() const { return decodeToken(rawToken(), m_tokenQuotes, m_tokenBackslash); }
    void requireNoToken(char16_t structural) const
    {
        if (!rawToken().isEmpty())
            fail(u"Unexpected text before "_s + describe(structural));
    }
    void storeToken()
    {
        QString value = readToken();
        if (!value.isEmpty())
            m_cursor->FValue = TJSONValue(std::move(value));
    }

    TJSON *newSlot(TJSON *parent)
    {
        auto slot = std::make_unique<TJSON>(parent);
        slot->FValue = TJSONValue::Null();
        TJSON *made = slot.get();
        parent->FListItems->Add(std::move(slot));
        return made;
    }

    void open(char16_t c);
    void colon();
    void comma();
    void close(char16_t c);
    void leaveCursor(char16_t closer);

    const char16_t *m_text;
    qsizetype m_size;
    qsizetype m_position = 0;
    qsizetype m_tokenStart = -1;
    int m_tokenQuotes = 0;
    bool m_tokenBackslash = false;
    std::unique_ptr<TJSON> m_root;
    TJSON *m_cursor = nullptr;
    State m_state = State::BeforeRoot;
    bool m_strayBeforeRoot = false;
    qsizetype m_strayPosition = 0;
};

std::unique_ptr<TJSON> JSONParser::run()
{
    char16_t previous = u' ';
    bool escaped = false;
    bool inString = false;
    const char16_t *const end = m_text + m_size;
    for (m_position = 0; m_position < m_size; ++m_position) {
        const char16_t c = m_text[m_position];
        if (m_tokenStart < 0) {
            m_tokenStart = m_position;
            m_tokenQuotes = 0;
            m_tokenBackslash = false;
        }
        escaped = previous == u'\\' && !escaped;
        if (c == u'"') {
            ++m_tokenQuotes;
            if (!escaped)
                inString = !inString;
        } else if (c == u'\\') {
            m_tokenBackslash = true;
        }
        previous = c;
        if (inString) {
            // Between here and the next quote or backslash nothing can change
            // the scan, and none of those characters is escaped unless this
            // one is a backslash.
            if (c != u'\\') {
                const char16_t *next = findQuoteOrBackslash(m_text + m_position + 1, end);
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
        case u'{':
        case u'[':
            open(c);
            break;
        case u':':
            colon();
            break;
        case u',':
            comma();
            break;
        case u']':
        case u'}':
            close(c);
            break;
        default:
            break;
        }
    }

    if (!m_root)
        return nullptr;
    if (inString || m_state != State::AfterValue || m_cursor != m_root.get())
        fail(u"Unexpected end of text"_s);
    if (m_tokenStart >= 0 && !rawToken().isEmpty())
        fail(u"Unexpected text after the end of the document"_s);
    return std::move(m_root);
}

void JSONParser::open(char16_t c)
{
    switch (m_state) {
    case State::BeforeRoot: {
        if (m_strayBeforeRoot) {
            m_position = m_strayPosition;
            fail(u"Unexpected "_s + describe(m_text[m_strayPosition]));
        }
        // A byte order mark may lead the text; nothing else may.
        QStringView lead = rawToken();
        if (!lead.isEmpty() && lead.front() == QChar(0xFEFF))
            lead = trimmed(lead.sliced(1));
        if (!lead.isEmpty())
            fail(u"Unexpected text before "_s + describe(c));
        m_root = std::make_unique<TJSON>(nullptr);
        m_cursor = m_root.get();
        break;
    }
    case State::ValueSlot:
        requireNoToken(c);
        break;
    default:
        fail(u"Unexpected "_s + describe(c));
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

void JSONParser::colon()
{
    if (m_state == State::BeforeRoot) {
        if (!m_strayBeforeRoot)
            m_strayPosition = m_position;
        m_strayBeforeRoot = true;
        m_tokenStart = -1;
        return;
    }
    if (m_state != State::ObjectOpened && m_state != State::AfterComma)
        fail(u"Unexpected \":\""_s);
    auto member = std::make_unique<TJSON>(m_cursor);
    member->FValue = TJSONValue::Null();
    TJSON *made = member.get();
    m_cursor->FItems->Add(readToken(), std::move(member));
    m_cursor = made;
    m_state = State::ValueSlot;
    m_tokenStart = -1;
}

// Moves the cursor from a finished value up to its container and checks the
// container is of the kind the closer names; a "," passes 0.
void JSONParser::leaveCursor(char16_t closer)
{
    TJSON *parent = m_cursor->FParent;
    if (!parent)
        fail(u"Unexpected text after the end of the document"_s);
    if ((closer == u']' && !parent->FListItems) || (closer == u'}' && !parent->FItems))
        fail(u"Unexpected "_s + describe(closer));
    m_cursor = parent;
}

void JSONParser::comma()
{
    switch (m_state) {
    case State::BeforeRoot:
        if (!m_strayBeforeRoot)
            m_strayPosition = m_position;
        m_strayBeforeRoot = true;
        m_tokenStart = -1;
        return;
    case State::ValueSlot:
        storeToken();
        break;
    case State::AfterValue:
        requireNoToken(u',');
        break;
    default:
        fail(u"Unexpected \",\""_s);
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

void JSONParser::close(char16_t c)
{
    switch (m_state) {
    case State::BeforeRoot:
        if (!m_strayBeforeRoot)
            m_strayPosition = m_position;
        m_strayBeforeRoot = true;
        m_tokenStart = -1;
        return;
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
    case State::AfterComma:
        fail(u"Unexpected "_s + describe(c));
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
    return JSONParser(AJSON).run();
}
