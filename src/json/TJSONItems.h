#pragma once

#include <memory>
#include <memory_resource>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

class TJSON;

// The members of an object node: one entry per name, names matched exactly.
// The map owns its values. Member order is not part of the contract; entries
// happen to iterate in insertion order.
class TJSONItems final
{
public:
    struct Entry
    {
        QString Key;
        std::unique_ptr<TJSON> Value;
        size_t Hash;
    };
    using const_iterator = std::pmr::vector<Entry>::const_iterator;

    TJSONItems();
    ~TJSONItems();
    TJSONItems(const TJSONItems &) = delete;
    TJSONItems &operator=(const TJSONItems &) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool ContainsKey(QStringView name) const { return find(name) >= 0; }

    // Fails with EListError "Item not found" for an absent name.
    TJSON &operator[](QStringView name);
    const TJSON &operator[](QStringView name) const;
    TJSON *TryGetValue(QStringView name) const;

    // Fails with EListError "Duplicates not allowed" when the name is already
    // present; the value is freed then.
    void Add(const QString &name, std::unique_ptr<TJSON> value);

    QStringList Keys() const;

    static size_t HashName(QStringView name);

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    friend class TJSON;
    template<typename Char>
    friend class JSONParser;

    // A parsed document's map: its entries in the document's arena, the map
    // itself there too.
    explicit TJSONItems(std::pmr::memory_resource *arena);

    static TJSONItems &sharedEmpty();
    int find(QStringView name) const { return find(name, HashName(name)); }
    int find(QStringView name, size_t hash) const;
    void rebuildIndex() const;
    void indexEntry(int entry) const;

    std::pmr::vector<Entry> m_entries;
    // Small objects, the usual case, are searched linearly; past a few dozen
    // members an open-addressed table of entry positions takes over so that a
    // hostile reply with many members cannot make lookups quadratic. A parsed
    // map makes it at its first lookup, as most maps are never searched by
    // name.
    mutable std::unique_ptr<int[]> m_index;
    mutable quint32 m_indexSize = 0;
    bool m_readOnly = false;
    bool m_inArena = false;
};
