/*
 * Implements a JSON node's conversions, lookups and teardown. A scalar is held as text, and the
 * integer, boolean and date readers convert that text afresh on each call, throwing when it does
 * not fit. MakeObject and MakeList create a node's container on demand; until then Items and
 * ListItems hand out a shared empty one. Lookups return references into the tree, so they must not
 * outlive the node they refer to. Destruction feeds nested containers through a work list instead
 * of descending into them.
 */
#include "json/TJSON.h"

#include <cmath>
#include <limits>

#include <QLocale>

#include "json/JSONFormatSettings.h"
#include "json/TJSONNodeArena.h"

using namespace Qt::StringLiterals;

namespace {

const QString ObjectValueText = u"{JSON_OBJECT}"_s;
const QString ListValueText = u"{JSON_LIST}"_s;

[[noreturn]] void throwCast(const TJSONValue &value, const QString &target)
{
    throw EVariantTypeCastError(
        u"Could not convert variant of type (%1) into type (%2)"_s.arg(value.TypeName(), target));
}

bool isBlank(QChar c)
{
    // Takes in every control character as well as the space, but not U+00A0, so a no-break space
    // around a number makes the conversion fail.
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
    if (ok && whole >= std::numeric_limits<Integer>::min() && whole <= std::numeric_limits<Integer>::max())
        return static_cast<Integer>(whole);
    // A whole number that was read but lies outside Integer skips this branch and fails:
    // 3000000000 as int is never retried as a double.
    if (!ok) {
        const double real = QLocale::c().toDouble(text, &ok);
        if (ok && std::isfinite(real)) {
            // Under the default rounding mode ties go to the even neighbour: "2.5" gives 2 and
            // "3.5" gives 4.
            const double rounded = std::nearbyint(real);
            // The upper bound is written as -min because it is an exact power of two. For qint64,
            // max converted to double rounds up to 2^63, so comparing with <= max would let 2^63
            // through and overflow the cast.
            if (rounded >= double(std::numeric_limits<Integer>::min())
                && rounded < -double(std::numeric_limits<Integer>::min()))
                return static_cast<Integer>(rounded);
        }
    }
    throwCast(value, target);
}

} // namespace

TJSON::TJSON(TJSON *AParent)
    : FParent(AParent)
{
}

void TJSON::operator delete(TJSON *node, std::destroying_delete_t)
{
    // Read before the destructor runs, since the node's members may not be touched afterwards. An
    // arena node is only destroyed here; its memory goes when the root's arena does.
    const bool inArena = node->FInArena;
    node->~TJSON();
    if (!inArena)
        ::operator delete(node);
}

TJSON::~TJSON()
{
    if (!FItems && !FListItems)
        return;
    // Children that are containers themselves are moved out into a work list
    // before their parent's containers go, so each node dies with only
    // scalars below it and freeing never recurses.
    std::vector<std::unique_ptr<TJSON>> pending;
    takeNestedChildren(pending);
    // For [[[]]] the root hands over the middle list, which hands over the innermost before dying
    // at the end of its turn. The loop finishes before the root's own members are destroyed, so
    // the arena still exists while these nodes die.
    while (!pending.empty()) {
        std::unique_ptr<TJSON> node = std::move(pending.back());
        pending.pop_back();
        node->takeNestedChildren(pending);
    }
}

void TJSON::takeNestedChildren(std::vector<std::unique_ptr<TJSON>> &pending)
{
    const auto take = [&pending](std::unique_ptr<TJSON> &child) {
        // Moving a child out leaves a null pointer in its container, which is acceptable only
        // because that container is about to be destroyed.
        if (child && (child->FItems || child->FListItems))
            pending.push_back(std::move(child));
    };
    if (FListItems) {
        for (std::unique_ptr<TJSON> &element : FListItems->m_items)
            take(element);
    }
    if (FItems) {
        for (TJSONItems::Entry &entry : FItems->m_entries)
            take(entry.Value);
    }
}

std::unique_ptr<TJSON> TJSON::Parse(const QString &AJSON)
{
    return Parse(QStringView(AJSON));
}

TJSONItems &TJSON::Items()
{
    return FItems ? *FItems : TJSONItems::sharedEmpty();
}

const TJSONItems &TJSON::Items() const
{
    return FItems ? *FItems : TJSONItems::sharedEmpty();
}

TJSONListItems &TJSON::ListItems()
{
    return FListItems ? *FListItems : TJSONListItems::sharedEmpty();
}

const TJSONListItems &TJSON::ListItems() const
{
    return FListItems ? *FListItems : TJSONListItems::sharedEmpty();
}

void TJSON::MakeObject()
{
    FIsList = false;
    if (!FItems)
        FItems = std::make_unique<TJSONItems>();
    FValue = TJSONValue(ObjectValueText);
}

void TJSON::MakeList()
{
    FIsList = true;
    if (!FListItems)
        FListItems = std::make_unique<TJSONListItems>();
    FValue = TJSONValue(ListValueText);
}

QString TJSON::AsString() const
{
    return FValue.Text();
}

int TJSON::AsInteger() const
{
    return toInteger<int>(FValue, u"Integer"_s);
}

qint64 TJSON::AsInt64() const
{
    return toInteger<qint64>(FValue, u"Int64"_s);
}

bool TJSON::AsBoolean() const
{
    if (FValue.IsText()) {
        const QString &text = FValue.Text();
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
        // Numeric texts count as true unless zero: "0.0" is false, "2" is true. An empty text is
        // neither word nor number and fails the cast.
        bool ok = false;
        const double number = QLocale::c().toDouble(QStringView(text).trimmed(), &ok);
        if (ok)
            return number != 0.0;
    }
    throwCast(FValue, u"Boolean"_s);
}

double TJSON::AsDateTime() const
{
    const QString &text = FValue.Text();
    // The length alone picks the layout: 10 characters as in yyyy-mm-dd, 8 as in hh:nn:ss,
    // anything else as a full XML dateTime.
    switch (text.size()) {
    case 10: return StrToDate(text, JSONFormatSettings());
    case 8: return StrToTime(text, JSONFormatSettings());
    default: return XMLTimeToDateTime(text);
    }
}

TJSON &TJSON::GetJSONByNameOrIndex(const TJSONKey &AData) const
{
    switch (AData.VType() & varTypeMask) {
    case varSmallInt:
    case varInteger:
    case varShortInt:
    case varByte:
    case varInt64: {
        const qint64 index = AData.Integer();
        // Widened to signed before subtracting, so an empty list gives -1. With three elements,
        // index 3 is an unknown index, while -1 passes this test and raises the out-of-range error
        // below.
        const qint64 last = qint64(ListItems().Count()) - 1;
        // A node that is no list has no element to give, whatever the key.
        if (!FListItems || last < index)
            throw EJSONUnknownFieldOrIndex(u"Unknown index: %1"_s.arg(index));
        if (index < 0)
            throw EArgumentOutOfRangeException(u"Argument out of range"_s);
        return *FListItems->m_items[size_t(index)];
    }
    case varWord:
    case varLongWord:
    case varString:
    case varUString: {
        // Unsigned keys are turned into decimal member names, so a varWord 7 looks up "7" and
        // never indexes a list.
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
