/*
 * Gives a parsed or hand-built JSON node its value, its containers and its release. A node's kind
 * selects which union member is live, and most operations switch on it first. Reads go through
 * Value(), Items() and ListItems(), on which the typed conversions and the keyed lookup are built.
 * A node that needs a value, a map and a list together moves into Mixed through mixed(), and its
 * old container pointer goes along. Release flattens the tree into a work list, and each node's
 * flags tell whether its memory is its own or an arena's.
 */
#include "json/TJSON.h"

#include <cmath>
#include <limits>

#include <QLocale>

#include "json/JSONFormatSettings.h"
#include "json/TJSONDocument.h"

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void throwCast(const TJSONValue &value, const QString &target)
{
    throw EVariantTypeCastError(
        u"Could not convert variant of type (%1) into type (%2)"_s.arg(value.TypeName(), target));
}

bool isBlank(QChar c)
{
    // Control characters, NUL included, count as blank along with the space; a no-break space
    // (0xA0) does not.
    return c.unicode() <= 0x20;
}

// Decimal integer texts convert exactly; texts with a fraction or exponent
// convert through their double value rounded half to even, as the
// platform's variant conversion does. Everything else fails.
template<typename Integer>
Integer toInteger(const TJSONValue &value, const QString &target)
{
    if (!value.IsText())
        throwCast(value, target);
    QStringView text = QStringView(value.Text());
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok, 10);
    // A whole number out of range leaves ok true and so skips the double branch below:
    // "3000000000" read as int goes straight to the failure.
    if (ok && whole >= std::numeric_limits<Integer>::min() && whole <= std::numeric_limits<Integer>::max())
        return static_cast<Integer>(whole);
    // Reached by a fraction, an exponent or more digits than 64 bits hold: "2.5" gives 2, "3.5"
    // gives 4, "1e3" gives 1000.
    if (!ok) {
        const double real = QLocale::c().toDouble(text, &ok);
        if (ok && std::isfinite(real)) {
            const double rounded = std::nearbyint(real);
            // The upper bound is the negated minimum, a power of two that a double holds exactly,
            // and is itself excluded. The 64-bit maximum would round up to 2^63 as a double and
            // let that value through to an overflowing cast.
            if (rounded >= double(std::numeric_limits<Integer>::min())
                && rounded < -double(std::numeric_limits<Integer>::min()))
                return static_cast<Integer>(rounded);
        }
    }
    throwCast(value, target);
}

// Value() returns a reference, so the marker texts and the null and empty values need storage that
// outlives the call; nodes share one instance of each.
const TJSONValue &objectValue()
{
    static const TJSONValue value(u"{JSON_OBJECT}"_s);
    return value;
}

const TJSONValue &listValue()
{
    static const TJSONValue value(u"{JSON_LIST}"_s);
    return value;
}

const TJSONValue &nullValue()
{
    static const TJSONValue value = TJSONValue::Null();
    return value;
}

const TJSONValue &emptyValue()
{
    static const TJSONValue value;
    return value;
}

} // namespace

// A reply has a node for every 40 bytes or so, and a text of nothing but
// brackets one for every byte: what a tree holds per byte rests on this.
static_assert(sizeof(void *) != 8 || sizeof(TJSON) == 24);

struct TJSON::Mixed
{
    TJSONValue value;
    TJSONItems *items = nullptr;
    TJSONListItems *list = nullptr;
    bool isList = false;
};

// A destroying delete runs before the destructor, so the flags can still be read here to choose
// the way of release. A document root is handed to its TJSONDocument instead.
void TJSON::operator delete(TJSON *node, std::destroying_delete_t)
{
    if (node->m_flags & DocumentRoot) {
        delete TJSONDocument::of(node);
        return;
    }
    // Copied first, because the node's fields may not be read once its destructor has run.
    const bool inArena = node->m_flags & InArena;
    node->~TJSON();
    if (!inArena)
        ::operator delete(node);
}

TJSON::~TJSON()
{
    if (hasContainers())
        freeTree();
    else
        releaseValue();
}

template<typename Container>
void TJSON::destroyContainer(Container *container)
{
    if (!container)
        return;
    if (container->m_inArena)
        container->~Container();
    else
        delete container;
}

// For nodes without containers only: on an object or list it would drop the pointer without
// freeing it. The arena and root flags stay, since they describe the node's memory and not its
// value.
void TJSON::releaseValue()
{
    if (m_kind == Kind::Text)
        delete m_text;
    m_kind = Kind::Empty;
    m_flags &= ~(WideSlice | EscapedSlice);
}

void TJSON::releaseContainers()
{
    switch (m_kind) {
    case Kind::Object: destroyContainer(m_items); break;
    case Kind::List: destroyContainer(m_list); break;
    case Kind::Mixed:
        destroyContainer(m_mixed->items);
        destroyContainer(m_mixed->list);
        // Mixed itself comes from the heap in mixed(), even when the containers it points to lie
        // in an arena.
        delete m_mixed;
        break;
    default: return;
    }
    m_kind = Kind::Empty;
}

// Children that are containers themselves are moved out into a work list
// before their parent's containers go, so each node dies with only leaves
// below it and freeing never recurses. The roots of other parsed documents
// that were added by hand go last: their arenas hold the nodes still waiting.
void TJSON::freeTree()
{
    std::vector<TJSON *> pending;
    std::vector<TJSON *> documents;
    TJSON *node = this;
    for (;;) {
        // Nested children must leave before the containers are released, or destroying a container
        // would destroy them in turn, one stack level per depth. For [[1],[2]] the root gives up
        // both inner lists, frees its own, then the loop frees [2] and after it [1].
        node->takeNestedChildren(pending);
        node->releaseContainers();
        // This node is already inside its destructor and must not be deleted again. The others are
        // of kind Empty by now, so their destructors do not come back into freeTree().
        if (node != this) {
            if (node->m_flags & DocumentRoot)
                documents.push_back(node);
            else
                delete node;
        }
        if (pending.empty())
            break;
        node = pending.back();
        pending.pop_back();
    }
    for (TJSON *root : documents)
        delete root;
}

void TJSON::takeNestedChildren(std::vector<TJSON *> &pending)
{
    // A leaf of the arena holds nothing to free: it is let go uncalled.
    const auto take = [&pending](std::unique_ptr<TJSON> &child) {
        if (!child)
            return;
        // release() leaves a null slot behind, so the container's own destruction skips this
        // child. Text leaves stay in their slot, because their destructor has a heap value to
        // delete.
        if (child->hasContainers())
            pending.push_back(child.release());
        else if ((child->m_flags & InArena) && child->m_kind != Kind::Text) [[maybe_unused]]
            TJSON *const leaf = child.release();
    };
    TJSONItems *items = nullptr;
    TJSONListItems *list = nullptr;
    switch (m_kind) {
    case Kind::Object: items = m_items; break;
    case Kind::List: list = m_list; break;
    case Kind::Mixed:
        items = m_mixed->items;
        list = m_mixed->list;
        break;
    default: return;
    }
    if (list) {
        for (std::unique_ptr<TJSON> &element : list->m_items)
            take(element);
    }
    if (items) {
        for (TJSONItems::Entry &entry : items->m_entries)
            take(entry.Value);
    }
}

// Turns the node into Mixed in place and keeps its value and container; a node already Mixed is
// returned unchanged.
TJSON::Mixed &TJSON::mixed()
{
    if (m_kind == Kind::Mixed)
        return *m_mixed;
    // Allocated before the node is touched, so a failed allocation leaves it as it was.
    auto made = std::make_unique<Mixed>();
    switch (m_kind) {
    case Kind::Object:
        made->value = objectValue();
        made->items = m_items;
        break;
    case Kind::List:
        made->value = listValue();
        made->list = m_list;
        made->isList = true;
        break;
    // The value is copied before releaseValue() frees the text it may refer to.
    default: made->value = Value(); releaseValue();
    }
    m_mixed = made.release();
    m_kind = Kind::Mixed;
    return *m_mixed;
}

bool TJSON::IsList() const
{
    switch (m_kind) {
    case Kind::List:
    case Kind::OpenList: return true;
    case Kind::Mixed: return m_mixed->isList;
    default: return false;
    }
}

bool TJSON::IsObject() const
{
    switch (m_kind) {
    case Kind::Object:
    case Kind::OpenObject: return true;
    // Both tests can hold at once: MakeObject() followed by MakeList() keeps the map, so
    // IsObject() stays true while IsList() becomes true. In the reverse order MakeObject() clears
    // isList.
    case Kind::Mixed: return m_mixed->items != nullptr;
    default: return false;
    }
}

const TJSONValue &TJSON::Value() const
{
    switch (m_kind) {
    case Kind::Empty: return emptyValue();
    case Kind::Null: return nullValue();
    // decodeSlice() changes the node's kind, so it is read again: a decoded text lies in m_text,
    // anything else reads as null.
    case Kind::Slice: decodeSlice(); return m_kind == Kind::Text ? *m_text : nullValue();
    case Kind::Text: return *m_text;
    case Kind::Object:
    case Kind::OpenObject: return objectValue();
    case Kind::List:
    case Kind::OpenList: return listValue();
    case Kind::Mixed: return m_mixed->value;
    }
    return emptyValue();
}

// On an object or list only the value is replaced; the children stay, and the node becomes Mixed.
void TJSON::SetValue(TJSONValue value)
{
    if (hasContainers()) {
        mixed().value = std::move(value);
        return;
    }
    if (m_kind == Kind::Text && value.IsText()) {
        *m_text = std::move(value);
        return;
    }
    // The kind is read before the value is moved from, and the new text is allocated before the
    // old one is released, so a failed allocation keeps the old value.
    const TJSONValue::Kind kind = value.VType();
    std::unique_ptr<TJSONValue> text;
    if (kind == TJSONValue::Kind::Text)
        text = std::make_unique<TJSONValue>(std::move(value));
    releaseValue();
    switch (kind) {
    case TJSONValue::Kind::Empty: break;
    case TJSONValue::Kind::Null: m_kind = Kind::Null; break;
    case TJSONValue::Kind::Text:
        m_text = text.release();
        m_kind = Kind::Text;
        break;
    }
}

TJSONItems &TJSON::Items()
{
    if (m_kind == Kind::Object)
        return *m_items;
    if (m_kind == Kind::Mixed && m_mixed->items)
        return *m_mixed->items;
    // One instance serves all such nodes, so a caller must not take it for storage belonging to
    // this node.
    return TJSONItems::sharedEmpty();
}

const TJSONItems &TJSON::Items() const
{
    return const_cast<TJSON *>(this)->Items();
}

TJSONListItems &TJSON::ListItems()
{
    if (m_kind == Kind::List)
        return *m_list;
    if (m_kind == Kind::Mixed && m_mixed->list)
        return *m_mixed->list;
    return TJSONListItems::sharedEmpty();
}

const TJSONListItems &TJSON::ListItems() const
{
    return const_cast<TJSON *>(this)->ListItems();
}

void TJSON::MakeObject()
{
    if (m_kind == Kind::Object)
        return;
    // A list keeps its elements beside the map, and a map already present keeps its members; only
    // the marker value and isList change.
    if (m_kind == Kind::List || m_kind == Kind::Mixed) {
        Mixed &parts = mixed();
        if (!parts.items)
            parts.items = new TJSONItems;
        parts.isList = false;
        parts.value = objectValue();
        return;
    }
    auto items = std::make_unique<TJSONItems>();
    releaseValue();
    m_items = items.release();
    m_kind = Kind::Object;
}

void TJSON::MakeList()
{
    if (m_kind == Kind::List)
        return;
    // The mirror of MakeObject(): members of an object survive next to the list, and elements
    // already there are kept.
    if (m_kind == Kind::Object || m_kind == Kind::Mixed) {
        Mixed &parts = mixed();
        if (!parts.list)
            parts.list = new TJSONListItems;
        parts.isList = true;
        parts.value = listValue();
        return;
    }
    auto list = std::make_unique<TJSONListItems>();
    releaseValue();
    m_list = list.release();
    m_kind = Kind::List;
}

QString TJSON::AsString() const
{
    return Value().Text();
}

int TJSON::AsInteger() const
{
    return toInteger<int>(Value(), u"Integer"_s);
}

qint64 TJSON::AsInt64() const
{
    return toInteger<qint64>(Value(), u"Int64"_s);
}

bool TJSON::AsBoolean() const
{
    const TJSONValue &value = Value();
    if (value.IsText()) {
        const QString &text = value.Text();
        // The words must match whole, in any letter case. Other text has to be a number, blanks
        // around it allowed: "0.0" is false, "-2" is true, and null fails.
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = QLocale::c().toDouble(QStringView(text).trimmed(), &ok);
        if (ok)
            return number != 0.0;
    }
    throwCast(value, u"Boolean"_s);
}

double TJSON::AsDateTime() const
{
    const QString &text = Value().Text();
    // The length alone picks the reader: "2024-01-31" has 10 characters and is a date, "12:30:00"
    // has 8 and is a time, and "2024-01-31T12:30:00" goes to the XML reader.
    switch (text.size()) {
    case 10: return StrToDate(text, JSONFormatSettings());
    case 8: return StrToTime(text, JSONFormatSettings());
    default: return XMLTimeToDateTime(text);
    }
}

TJSON &TJSON::GetJSONByNameOrIndex(const TJSONKey &AData) const
{
    // The mask leaves the base type, so flag bits in the key do not affect the choice.
    switch (AData.VType() & varTypeMask) {
    case varSmallInt:
    case varInteger:
    case varShortInt:
    case varByte:
    case varInt64: {
        const qint64 index = AData.Integer();
        const TJSONListItems &list = ListItems();
        // Made signed before the subtraction, so an empty list gives -1 and not a huge unsigned
        // number.
        const qint64 last = qint64(list.Count()) - 1;
        // A node that is no list has no element to give, whatever the key.
        if (list.m_readOnly || last < index)
            throw EJSONUnknownFieldOrIndex(u"Unknown index: %1"_s.arg(index));
        // Negative indexes pass the test above and fail with a different exception: on three
        // elements, 3 is an unknown index and -1 is out of range.
        if (index < 0)
            throw EArgumentOutOfRangeException(u"Argument out of range"_s);
        return *list.m_items[size_t(index)];
    }
    // Word and LongWord keys are names, not positions: a LongWord 7 looks up the member "7", even
    // on a list.
    case varWord:
    case varLongWord:
    case varString:
    case varUString: {
        const quint16 code = AData.VType() & varTypeMask;
        const QString name =
            (code == varWord || code == varLongWord) ? QString::number(quint64(AData.Integer())) : AData.Text();
        if (TJSON *member = Items().TryGetValue(name))
            return *member;
        throw EJSONUnknownFieldOrIndex(u"Unknown field: %1"_s.arg(name));
    }
    default:
        throw EJSONUnknownFieldOrIndex(
            u"Unknown field variant type: %1."_s.arg(VarTypeName(AData.VType() & varTypeMask)));
    }
}
