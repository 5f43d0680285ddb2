#include "game/fighters/AudioItem.h"

#include "engine/core/Random.h"

namespace game
{

engine::AudioClip* AudioItem::PickClip() const
{
    // A clip name the store does not know leaves its entry empty; such entries are not candidates.
    int count = 0;
    for (const engine::AudioClip* c : clip)
    {
        count += c != nullptr ? 1 : 0;
    }
    if (count == 0)
    {
        return nullptr;
    }
    int pick = engine::Random::Range(0, count);
    for (engine::AudioClip* c : clip)
    {
        if (c != nullptr && pick-- == 0)
        {
            return c;
        }
    }
    return nullptr;
}

void AudioItem::Reflect(engine::TypeBuilder<AudioItem>& t)
{
    t.Field("name", &AudioItem::name)
        .Field("volume", &AudioItem::volume)
        .Field("MinTimeBetweenCall", &AudioItem::MinTimeBetweenCall)
        .Field("loop", &AudioItem::loop)
        .Field("clip", &AudioItem::clip)
        .Field("lastTimePlayed", &AudioItem::lastTimePlayed);
}

} // namespace game
