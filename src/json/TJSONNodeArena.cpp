/*
 * Hands out memory by moving a pointer through blocks and frees the blocks together at the end.
 * take serves from the current block and calls takeFromNewBlock when the rest is too small; pmr
 * containers arrive through do_allocate. No destructors of the objects inside are run here.
 */
#include "json/TJSONNodeArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Below glibc's default threshold of 128 KiB for blocks of their own, with
// room for the allocator's header.
constexpr std::size_t LargestBlock = 64 * 1024 - 64;
constexpr std::size_t SmallestBlock = 512;

} // namespace

TJSONNodeArena::TJSONNodeArena(std::size_t expected)
    : m_firstBlock(std::clamp(expected, SmallestBlock, LargestBlock))
{
}

TJSONNodeArena::~TJSONNodeArena()
{
    while (m_last) {
        Block *previous = m_last->previous;
        ::operator delete(m_last);
        m_last = previous;
    }
}

void *TJSONNodeArena::takeFromNewBlock(std::size_t size)
{
    constexpr std::size_t Header = (sizeof(Block) + Alignment - 1) & ~(Alignment - 1);
    // Later blocks are half of what was taken so far, within the limits: after a first block of
    // 4096 come 2048 and then 3072.
    const std::size_t blockSize = m_last ? std::clamp(m_taken / 2, SmallestBlock, LargestBlock) : m_firstBlock;
    if (size + Header > blockSize) {
        // A large array gets a block of its own; the current block keeps
        // serving the small pieces.
        auto *block = static_cast<Block *>(::operator new(size + Header));
        if (m_last) {
            // Linked behind the current block, as m_last must remain the block that m_next and
            // m_end point into.
            block->previous = m_last->previous;
            m_last->previous = block;
        } else {
            block->previous = nullptr;
            m_last = block;
            m_next = m_end = reinterpret_cast<char *>(block) + Header + size;
        }
        m_taken += size + Header;
        return reinterpret_cast<char *>(block) + Header;
    }
    auto *block = static_cast<Block *>(::operator new(blockSize));
    block->previous = m_last;
    m_last = block;
    m_taken += blockSize;
    m_next = reinterpret_cast<char *>(block) + Header + size;
    m_end = reinterpret_cast<char *>(block) + blockSize;
    return reinterpret_cast<char *>(block) + Header;
}

void *TJSONNodeArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (alignment <= Alignment)
        return take(bytes);
    // The extra bytes leave room to shift up: for alignment 16 and an address 8 past a multiple of
    // it, the result lies 8 further on.
    auto *raw = static_cast<char *>(take(bytes + alignment));
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(raw) % alignment;
    return misalignment == 0 ? raw : raw + (alignment - misalignment);
}
