#pragma once
// Makes a group of profile writes land together or not at all. While a guard lives, every write through
// PlayerPrefs (or the store it was given) joins one SQLite transaction; the outermost guard commits it when
// it ends. Guards nest: an inner guard joins the open batch and its end commits nothing. Reads inside see
// the batch's writes, and nothing is cached: they still go to the store.

namespace engine
{

class PrefsStore;

class PrefsBatch
{
public:
    /// Batches the writes to the store in use (PlayerPrefs::Current()).
    PrefsBatch();
    /// Batches the writes to `store`, which must outlive the guard.
    explicit PrefsBatch(PrefsStore& store);
    /// The outermost guard commits; when the commit or any write inside failed, nothing of the batch is
    /// kept and one error line says so.
    ~PrefsBatch();
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

private:
    PrefsStore* store;
};

} // namespace engine
