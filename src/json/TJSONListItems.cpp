/*
 * Holds the elements of a list node and guards access to them: both indexers and Delete pass
 * through checkIndex first, and Add refuses to grow the shared empty list.
 */
#include "json/TJSONListItems.h"

#include "json/JSONErrors.h"
#include "json/TJSON.h"

using namespace Qt::StringLiterals;

TJSONListItems::TJSONListItems() = default;

TJSONListItems::TJSONListItems(std::pmr::memory_resource *arena)
    : m_items(arena)
    , m_inArena(true)
{
}

TJSONListItems::~TJSONListItems() = default;

TJSONListItems &TJSONListItems::sharedEmpty()
{
    // Never freed: nodes may be read during static destruction elsewhere.
    static TJSONListItems *const empty = [] {
        auto *made = new TJSONListItems;
        made->m_readOnly = true;
        return made;
    }();
    return *empty;
}

void TJSONListItems::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentOutOfRangeException(u"Argument out of range"_s);
}

TJSON &TJSONListItems::operator[](int index)
{
    checkIndex(index);
    return *m_items[size_t(index)];
}

const TJSON &TJSONListItems::operator[](int index) const
{
    checkIndex(index);
    return *m_items[size_t(index)];
}

void TJSONListItems::Add(std::unique_ptr<TJSON> item)
{
    if (m_readOnly)
        throw EListError(u"Only a list node has elements"_s);
    m_items.push_back(std::move(item));
}

void TJSONListItems::Delete(int index)
{
    // The shared empty list has a count of 0, so this throws there for every index and no
    // read-only test is needed.
    checkIndex(index);
    // Later elements move down by one: after deleting index 1 of three, the former element 2 is at
    // 1.
    m_items.erase(m_items.begin() + index);
}
