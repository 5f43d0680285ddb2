#pragma once
// The level's sound player: the list of named sounds and the volumes they play at. Flat effects share the
// player's own audio source; positioned effects and music get a scene object and a source of their own.
// One per level scene; the newest registers itself as GlobalAudioPlayer::audioPlayer, which every caller
// goes through.

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/AudioItem.h"

#include <string>
#include <vector>

namespace game
{

class AudioPlayer : public engine::Behaviour
{
    INK_COMPONENT(AudioPlayer)
public:
    std::vector<AudioItem> AudioList;
    /// The flat effects' source: the one on this object, taken when the player wakes.
    engine::Ref<engine::AudioSource> source;
    /// 0..1; replaced by the settings asset's values when it loads.
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;

    /// Plays a variant of every item with this name once on the shared source; logs
    /// "no sfx found with name: " + name when none has it.
    void playSFX(const std::string& name);
    /// Plays every item with this name from a new object under parent (a root when null) at worldPosition,
    /// fully positional; the object goes when a one-shot clip ends. An item still within its
    /// MinTimeBetweenCall ends the call silently.
    void playSFXAtPosition(const std::string& name, const engine::Vector3& worldPosition, engine::Transform* parent);
    void playSFXAtPosition(const std::string& name, const engine::Vector3& worldPosition);
    /// Creates a "Music" object whose source loops the first clip of the items with this name (an empty
    /// object when there is none).
    void playMusic(const std::string& name);

    static void Reflect(engine::TypeBuilder<AudioPlayer>& t);

    void Awake() override;
};

} // namespace game
