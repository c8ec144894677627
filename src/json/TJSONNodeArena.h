#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Storage for the nodes of one parsed document, owned by its root. A reply
// has tens of thousands of nodes; taking them from a few blocks instead of
// one heap allocation each is most of what makes parsing and freeing fast.
// Nodes placed here are destroyed one by one as usual, and the blocks go
// with the root, after every node in them.
class TJSONNodeArena final
{
public:
    explicit TJSONNodeArena(std::size_t nodeSize)
        : m_nodeSize(nodeSize)
    {
    }

    void *allocate()
    {
        if (m_used == m_capacity) {
            m_capacity = m_capacity == 0 ? 32 : std::min<std::size_t>(m_capacity * 2, 4096);
            // Nodes are constructed in place, so zeroing the block first is wasted work.
            m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_capacity * m_nodeSize));
            m_used = 0;
        }
        return m_blocks.back().get() + m_nodeSize * m_used++;
    }

private:
    std::size_t m_nodeSize;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};
