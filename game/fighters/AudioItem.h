#pragma once
// One named sound of the audio player's list: its clip variants, level, loop flag and the shortest
// interval between two positioned plays.

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace game
{

struct AudioItem
{
    /// The name callers play the sound by.
    std::string name;
    /// 0..1, multiplied by the player's effect or music volume.
    float volume = 1.0f;
    /// Seconds of game time a positioned play of this item must wait after the previous one.
    float MinTimeBetweenCall = 0.0f;
    bool loop = false;
    /// Variants, one picked at random per play; owned by the engine's clip store. Empty plays nothing.
    std::vector<engine::AudioClip*> clip;
    /// Game time of the last positioned play.
    float lastTimePlayed = 0.0f;

    /// A clip picked with equal chance among the variants that exist; nullptr when there is none.
    [[nodiscard]] engine::AudioClip* PickClip() const;

    static void Reflect(engine::TypeBuilder<AudioItem>& t);
};

} // namespace game
