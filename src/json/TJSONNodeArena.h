#pragma once

#include <cstddef>
#include <memory_resource>
#include <new>
#include <utility>

// Storage for one parsed document: its nodes, its containers and their
// element arrays, taken from a few blocks instead of one heap allocation
// each, and all given back at once with the document. Nothing placed here is
// freed on its own; a container that grows after the parse leaves its old
// array behind until then.
//
// Blocks stay below the C library's threshold for mapping memory of their
// own, so that a parse reuses the heap's pages instead of faulting in new
// ones, and they grow with the document, so that a small reply takes little.
class TJSONNodeArena final : public std::pmr::memory_resource
{
public:
    // `expected` is a guess of what the document will take, for the first block.
    explicit TJSONNodeArena(std::size_t expected);
    ~TJSONNodeArena() override;
    TJSONNodeArena(const TJSONNodeArena &) = delete;
    TJSONNodeArena &operator=(const TJSONNodeArena &) = delete;

    // `size` bytes aligned for any object of the document (8 bytes).
    void *take(std::size_t size)
    {
        size = (size + Alignment - 1) & ~(Alignment - 1);
        if (std::size_t(m_end - m_next) < size)
            return takeFromNewBlock(size);
        void *taken = m_next;
        m_next += size;
        return taken;
    }

    template<typename T, typename... Args>
    T *make(Args &&...args)
    {
        static_assert(alignof(T) <= Alignment);
        return new (take(sizeof(T))) T(std::forward<Args>(args)...);
    }

private:
    static constexpr std::size_t Alignment = 8;

    struct Block
    {
        Block *previous;
    };

    void *takeFromNewBlock(std::size_t size);

    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    char *m_next = nullptr;
    char *m_end = nullptr;
    Block *m_last = nullptr;
    std::size_t m_taken = 0;
    std::size_t m_firstBlock;
};
