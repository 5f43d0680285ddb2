/*
 * Ties a store's batch to a scope: construction raises the store's batch depth and destruction
 * lowers it.
 */
#include "engine/prefs/PrefsBatch.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace engine
{

PrefsBatch::PrefsBatch() : PrefsBatch(*PlayerPrefs::Current()) {}

PrefsBatch::PrefsBatch(PrefsStore& batched) : store(&batched)
{
    batched.BeginBatch();
}

PrefsBatch::~PrefsBatch()
{
    // Runs during unwinding too, so writes made before an exception still commit.
    store->EndBatch();
}

} // namespace engine
