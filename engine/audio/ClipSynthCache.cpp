/*
 * Keeps rendered clips in one process-wide list, ordered by last use and guarded by a single
 * mutex. A request turns the recipe, seed and sample rate into a byte string and looks it up; on a
 * miss it renders through ClipSynth without the lock, then locks again to store the clip. The list
 * owns the entries and a hash map indexes them by views into their key strings, so the two must
 * change together, along with the held byte count.
 */
#include "engine/audio/ClipSynthCache.h"

#include <cstring>
#include <list>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace engine
{
namespace
{
struct Entry
{
    std::string key;
    AudioClip clip;
    std::size_t bytes;
};

struct Cache
{
    std::mutex mutex;
    std::list<Entry> entries;                                               // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> byKey; // views into the entries' keys
    std::size_t heldBytes = 0;
    std::size_t budgetBytes = ClipSynthCache::kDefaultBudgetBytes;

    // The caller must hold the mutex. The index entry goes first, because its key is a view into
    // the string that pop_back destroys.
    void DropOverBudget()
    {
        while (heldBytes > budgetBytes && !entries.empty())
        {
            byKey.erase(entries.back().key);
            heldBytes -= entries.back().bytes;
            entries.pop_back();
        }
    }
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

// Appends raw bytes, so floats that differ in one bit give different keys. Pass single scalars:
// padding bytes in a struct could make equal values look different.
template <typename T> void Put(std::string& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The length in front keeps neighbours apart: without it "ab" then "c" would give the same bytes
// as "a" then "bc".
void PutText(std::string& out, const std::string& text)
{
    Put(out, text.size());
    out += text;
}

void PutLayer(std::string& out, const SynthLayer& layer)
{
    Put(out, layer.type);
    Put(out, layer.color);
    Put(out, layer.wave);
    for (float f :
         {layer.frequency, layer.frequencyEnd, layer.lowpass, layer.lowpassEnd, layer.highpass, layer.highpassEnd,
          layer.drive, layer.envelope.attack, layer.envelope.decay, layer.envelope.sustain, layer.envelope.release,
          layer.envelope.level, layer.volume, layer.start, layer.jitter, layer.stepsPerBeat})
    {
        Put(out, f);
    }
    // The count marks where the list ends, as the length does in PutText.
    Put(out, layer.voice.size());
    for (const SynthLayer& voice : layer.voice)
    {
        PutLayer(out, voice);
    }
    Put(out, layer.steps.size());
    for (const PatternStep& step : layer.steps)
    {
        Put(out, step.accent);
        Put(out, step.frequency);
    }
    Put(out, layer.transpose.size());
    for (int semitones : layer.transpose)
    {
        Put(out, semitones);
    }
}
} // namespace

std::string ClipSynthCache::Key(const SoundRecipe& recipe, std::uint32_t seed)
{
    std::string key;
    Put(key, AudioClip::kSampleRate);
    Put(key, seed);
    PutText(key, recipe.name);
    PutText(key, recipe.aliasOf);
    Put(key, recipe.volume);
    Put(key, recipe.loop);
    Put(key, recipe.bpm);
    Put(key, recipe.bars);
    Put(key, recipe.layers.size());
    for (const SynthLayer& layer : recipe.layers)
    {
        PutLayer(key, layer);
    }
    return key;
}

AudioClip ClipSynthCache::Synthesise(const SoundRecipe& recipe, std::uint32_t seed)
{
    std::string key = Key(recipe, seed);
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.byKey.find(key); it != cache.byKey.end())
        {
            // splice relinks the node without copying it, so the iterator in the index stays
            // valid.
            cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
            return it->second->clip;
        }
    }
    // Rendered outside the lock: a long piece of music must not hold up the other threads' effects.
    AudioClip clip = ClipSynth::Synthesise(recipe, seed);
    const std::size_t bytes = clip.Samples().size() * sizeof(float);
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.byKey.find(key); it != cache.byKey.end())
    {
        return it->second->clip; // another thread rendered it meanwhile: every user gets one id
    }
    // A clip larger than the whole budget is returned but not stored, since adding it would push
    // out every other entry and then itself. The default 67108864 bytes hold 16777216 floats,
    // about 380 seconds at 44100 Hz.
    if (bytes <= cache.budgetBytes)
    {
        cache.entries.push_front(Entry{std::move(key), clip, bytes});
        // The view must point at the key inside the entry; the local one has been moved from.
        cache.byKey.emplace(cache.entries.front().key, cache.entries.begin());
        cache.heldBytes += bytes;
        cache.DropOverBudget();
    }
    return clip;
}

void ClipSynthCache::SetBudgetBytes(std::size_t bytes)
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.budgetBytes = bytes;
    cache.DropOverBudget();
}

std::size_t ClipSynthCache::HeldBytes()
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.heldBytes;
}

std::size_t ClipSynthCache::Size()
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.entries.size();
}

void ClipSynthCache::Clear()
{
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // The views go before the strings they point into.
    cache.byKey.clear();
    cache.entries.clear();
    cache.heldBytes = 0;
}

} // namespace engine
