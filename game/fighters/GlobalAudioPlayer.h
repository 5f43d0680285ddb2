#pragma once
// Sound by name from anywhere in the game: forwards to the registered audio player, and does nothing
// while there is none (a scene without an audio player plays no sounds).

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine
{
class Transform;
}

namespace game
{

class AudioPlayer;

class GlobalAudioPlayer
{
public:
    GlobalAudioPlayer() = delete;

    /// The last audio player created; reads empty once it is destroyed.
    static engine::Ref<AudioPlayer> audioPlayer;

    /// A flat effect; "" plays nothing.
    static void PlaySFX(const std::string& sfxName);
    /// A positioned effect under the audio player's root object; "" plays nothing.
    static void PlaySFXAtPosition(const std::string& sfxName, const engine::Vector3& position);
    /// A positioned effect that follows parent; "" plays nothing.
    static void PlaySFXAtPosition(const std::string& sfxName, const engine::Vector3& position,
                                  engine::Transform* parent);
    static void PlayMusic(const std::string& musicName);

    static void ResetClassWideState();
};

} // namespace game
