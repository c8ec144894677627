/*
 * Interns short strings in one process-wide open-addressing hash table, shared by all threads
 * under a mutex. A lookup probes from the slot its hash picks; on a miss the text is copied into a
 * chunk, and the slot then holds a string that points there. Chunks are neither moved nor
 * released, which keeps the strings handed out valid.
 */
#include "json/JSONNamePool.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype LongestName = 64;
// At most this many names, of at most this many UTF-16 units in all.
constexpr std::size_t MostNames = 2048;
constexpr std::size_t MostUnits = 32 * 1024;
constexpr std::size_t ChunkUnits = 1024;

class NamePool final
{
public:
    QString find(const QString &name, std::size_t hash)
    {
        const std::lock_guard lock(m_mutex);
        std::size_t index = place(hash);
        // Ends because at least half the slots stay free. The mask wraps the index and needs a
        // power-of-two table size.
        for (;; index = (index + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[index];
            if (slot.name.isNull())
                break;
            if (slot.hash == hash && slot.name == name)
                return slot.name;
        }
        const qsizetype size = name.size();
        // The extra unit is the terminating zero. Names already pooled are still found once a
        // limit is reached.
        if (m_count == MostNames || m_units + std::size_t(size) + 1 > MostUnits)
            return name;
        // Adding the 33rd name gives 66 > 64, so 64 slots become 128 and the free slot must be
        // searched again.
        if ((m_count + 1) * 2 > m_slots.size()) {
            grow();
            index = place(hash);
            while (!m_slots[index].name.isNull())
                index = (index + 1) & (m_slots.size() - 1);
        }
        // The unused tail of the old chunk is abandoned; a name takes at most 65 units, so a new
        // chunk has room.
        if (m_chunkLeft < std::size_t(size) + 1) {
            m_chunks.push_back(std::make_unique<char16_t[]>(ChunkUnits));
            m_chunkLeft = ChunkUnits;
        }
        char16_t *text = m_chunks.back().get() + (ChunkUnits - m_chunkLeft);
        std::memcpy(text, name.constData(), std::size_t(size) * sizeof(char16_t));
        text[size] = 0;
        m_chunkLeft -= std::size_t(size) + 1;
        m_units += std::size_t(size) + 1;
        ++m_count;
        m_slots[index] = Slot{QString::fromRawData(reinterpret_cast<const QChar *>(text), size), hash};
        return m_slots[index].name;
    }

    // Empty names must stay out, since a null name marks a free slot.
    static bool fits(const QString &name) { return !name.isEmpty() && name.size() <= LongestName; }

private:
    struct Slot
    {
        QString name;
        std::size_t hash = 0;
    };

    std::size_t place(std::size_t hash) const { return (hash >> 7) & (m_slots.size() - 1); }

    void grow()
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(m_slots.size() * 2));
        for (Slot &slot : old) {
            if (slot.name.isNull())
                continue;
            std::size_t index = place(slot.hash);
            while (!m_slots[index].name.isNull())
                index = (index + 1) & (m_slots.size() - 1);
            // Moves only the string object; its text stays in the chunk.
            m_slots[index] = std::move(slot);
        }
    }

    std::mutex m_mutex;
    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    std::size_t m_chunkLeft = 0;
    std::size_t m_units = 0;
    std::size_t m_count = 0;
};

} // namespace

QString JSONPooledName(const QString &name, std::size_t hash)
{
    // Never destroyed: keys copied out of trees may outlive every static.
    static NamePool *const pool = new NamePool;
    if (!NamePool::fits(name))
        return name;
    return pool->find(name, hash);
}
