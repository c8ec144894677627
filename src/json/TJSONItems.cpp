/*
 * Keeps an object node's members in a vector and finds them by hashed name. Lookups go through
 * find, which scans small maps and probes a table of entry positions for larger ones. Add calls
 * find too, to refuse duplicates, and then keeps an existing table in step. The table stores
 * positions in the vector, so entries must not be moved or removed while it exists.
 */
#include "json/TJSONItems.h"

#include <algorithm>

#include "json/JSONErrors.h"
#include "json/TJSON.h"

using namespace Qt::StringLiterals;

namespace {

// Inclusive: 16 members are still scanned, and with 17 the next lookup uses the table.
constexpr int LinearSearchLimit = 16;

} // namespace

TJSONItems::TJSONItems() = default;

TJSONItems::TJSONItems(std::pmr::memory_resource *arena)
    : m_entries(arena)
    , m_inArena(true)
{
}

TJSONItems::~TJSONItems() = default;

TJSONItems &TJSONItems::sharedEmpty()
{
    // Never freed: nodes may be read during static destruction elsewhere.
    static TJSONItems *const empty = [] {
        auto *made = new TJSONItems;
        made->m_readOnly = true;
        return made;
    }();
    return *empty;
}

size_t TJSONItems::HashName(QStringView name)
{
    // FNV-1a over the UTF-16 units: names are short, and the parser computes
    // the same value while it reads them.
    size_t hash = 14695981039346656037ULL;
    for (const QChar c : name)
        hash = (hash ^ c.unicode()) * 1099511628211ULL;
    return hash;
}

int TJSONItems::find(QStringView name, size_t hash) const
{
    const int count = Count();
    if (count <= LinearSearchLimit) {
        for (int i = 0; i < count; ++i) {
            const Entry &entry = m_entries[size_t(i)];
            // The hash goes first so that names are compared only when it matches. The name must
            // still be compared, as two names can share a hash.
            if (entry.Hash == hash && entry.Key == name)
                return i;
        }
        return -1;
    }
    if (!m_index)
        rebuildIndex();
    const size_t mask = m_indexSize - 1;
    // Linear probing that wraps by the mask. The start must be computed as in indexEntry, and the
    // walk relies on a free slot to end for an absent name.
    for (size_t slot = (hash >> 7) & mask;; slot = (slot + 1) & mask) {
        const int position = m_index[slot];
        if (position < 0)
            return -1;
        const Entry &entry = m_entries[size_t(position)];
        if (entry.Hash == hash && entry.Key == name)
            return position;
    }
}

void TJSONItems::indexEntry(int entry) const
{
    const size_t mask = m_indexSize - 1;
    size_t slot = (m_entries[size_t(entry)].Hash >> 7) & mask;
    while (m_index[slot] >= 0)
        slot = (slot + 1) & mask;
    m_index[slot] = entry;
}

void TJSONItems::rebuildIndex() const
{
    // A power of two, so that size minus one works as a mask, and at least twice the entries: 33
    // members need 66, which gives 128.
    size_t capacity = 64;
    while (capacity < m_entries.size() * 2)
        capacity *= 2;
    m_index = std::make_unique_for_overwrite<int[]>(capacity);
    m_indexSize = quint32(capacity);
    std::fill_n(m_index.get(), capacity, -1);
    for (int i = 0, count = Count(); i < count; ++i)
        indexEntry(i);
}

TJSON &TJSONItems::operator[](QStringView name)
{
    if (TJSON *value = TryGetValue(name))
        return *value;
    throw EListError(u"Item not found"_s);
}

const TJSON &TJSONItems::operator[](QStringView name) const
{
    if (const TJSON *value = TryGetValue(name))
        return *value;
    throw EListError(u"Item not found"_s);
}

TJSON *TJSONItems::TryGetValue(QStringView name) const
{
    const int entry = find(name);
    return entry < 0 ? nullptr : m_entries[size_t(entry)].Value.get();
}

void TJSONItems::Add(const QString &name, std::unique_ptr<TJSON> value)
{
    if (m_readOnly)
        throw EListError(u"Only an object node has members"_s);
    const size_t hash = HashName(name);
    if (find(name, hash) >= 0)
        throw EListError(u"Duplicates not allowed"_s);
    // Room doubles from 8. Nodes are held by pointer, so references handed out earlier survive the
    // move to a larger array.
    if (m_entries.capacity() == m_entries.size())
        m_entries.reserve(std::max<size_t>(8, m_entries.size() * 2));
    m_entries.push_back(Entry{name, std::move(value), hash});
    if (!m_index)
        return;
    if (m_entries.size() * 2 > m_indexSize)
        rebuildIndex();
    else
        indexEntry(Count() - 1);
}

QStringList TJSONItems::Keys() const
{
    QStringList keys;
    keys.reserve(Count());
    for (const Entry &entry : m_entries)
        keys.append(entry.Key);
    return keys;
}
