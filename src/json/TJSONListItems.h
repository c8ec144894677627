#pragma once

#include <memory>
#include <memory_resource>
#include <vector>

#include <QtGlobal>

class TJSON;

// Walks a container of owning pointers but hands out the nodes themselves,
// so a range-for over a list reads `for (TJSON &element : list)`.
template<typename Base, typename Node>
class TJSONNodeIterator final
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Node;
    using difference_type = std::ptrdiff_t;
    using pointer = Node *;
    using reference = Node &;

    TJSONNodeIterator() = default;
    explicit TJSONNodeIterator(Base position)
        : m_position(position)
    {
    }

    Node &operator*() const { return **m_position; }
    Node *operator->() const { return m_position->get(); }
    TJSONNodeIterator &operator++()
    {
        ++m_position;
        return *this;
    }
    TJSONNodeIterator operator++(int)
    {
        TJSONNodeIterator before = *this;
        ++m_position;
        return before;
    }
    friend bool operator==(const TJSONNodeIterator &a, const TJSONNodeIterator &b)
    {
        return a.m_position == b.m_position;
    }

private:
    Base m_position{};
};

// The elements of a list node, in document order, indexed from 0. The list
// owns its elements.
class TJSONListItems final
{
public:
    using Storage = std::pmr::vector<std::unique_ptr<TJSON>>;
    using iterator = TJSONNodeIterator<Storage::const_iterator, TJSON>;
    using const_iterator = TJSONNodeIterator<Storage::const_iterator, const TJSON>;

    TJSONListItems();
    ~TJSONListItems();
    TJSONListItems(const TJSONListItems &) = delete;
    TJSONListItems &operator=(const TJSONListItems &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }

    // Fails with EArgumentOutOfRangeException "Argument out of range" outside
    // 0 .. Count - 1.
    TJSON &operator[](int index);
    const TJSON &operator[](int index) const;

    void Add(std::unique_ptr<TJSON> item);
    // Frees the element at index; the same range rule as the indexer.
    void Delete(int index);

    iterator begin() { return iterator(m_items.cbegin()); }
    iterator end() { return iterator(m_items.cend()); }
    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }

private:
    friend class TJSON;
    template<typename Char>
    friend class JSONParser;

    // A parsed document's list: its elements in the document's arena, the
    // list itself there too.
    explicit TJSONListItems(std::pmr::memory_resource *arena);

    static TJSONListItems &sharedEmpty();
    void checkIndex(int index) const;

    Storage m_items;
    // The shared empty list handed out for nodes that are not lists refuses
    // to grow, so no caller can turn a scalar into half a list through it.
    bool m_readOnly = false;
    bool m_inArena = false;
};
