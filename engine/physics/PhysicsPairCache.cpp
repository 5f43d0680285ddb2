/*
 * Looks a pair up by walking the base class's own index chains: m_hashTable gives the first index
 * for a hash, m_next the one after it, and each indexes the pair array. It writes to no member, so
 * the hash must match the one the base class used to store the pair.
 */
#include "engine/physics/PhysicsPairCache.h"

#include <utility>

namespace engine
{

bool PhysicsPairCache::Contains(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1) const
{
    // Bullet's own lookup: the pair under its lower id first, hashed into a table as large as the pair
    // array's capacity.
    if (proxy0->m_uniqueId > proxy1->m_uniqueId)
    {
        std::swap(proxy0, proxy1);
    }
    const auto id0 = static_cast<unsigned int>(proxy0->getUid());
    const auto id1 = static_cast<unsigned int>(proxy1->getUid());
    // Ids 3 and 5 pack to 0x00050003 in either argument order, thanks to the swap above.
    unsigned int key = id0 | (id1 << 16);
    key += ~(key << 15);
    key ^= (key >> 10);
    key += (key << 3);
    key ^= (key >> 6);
    key += ~(key << 11);
    key ^= (key >> 16);
    const btBroadphasePairArray& array = getOverlappingPairArray();
    const int hash = static_cast<int>(key & static_cast<unsigned int>(array.capacity() - 1));
    if (hash >= m_hashTable.size())
    {
        return false;
    }
    for (int index = m_hashTable[hash]; index != BT_NULL_PAIR; index = m_next[index])
    {
        const btBroadphasePair& pair = array[index];
        if (pair.m_pProxy0->getUid() == static_cast<int>(id0) && pair.m_pProxy1->getUid() == static_cast<int>(id1))
        {
            return true;
        }
    }
    return false;
}

} // namespace engine
