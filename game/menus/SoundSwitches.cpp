/*
 * Reads both stored flags and sets the matching mixer mutes; a stored value other than FlagSet
 * counts as muted.
 */
#include "game/menus/SoundSwitches.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

void SoundSwitches::ApplyStored()
{
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    if (audio == nullptr)
    {
        return;
    }
    // The flags mean "on" while the mixer wants "muted", hence the inverted comparison.
    audio->Mixer().SetSfxMuted(PlayerPrefsManager::GetAmbientSound() != PlayerPrefsManager::FlagSet);
    audio->Mixer().SetMusicMuted(PlayerPrefsManager::GetAmbientMusic() != PlayerPrefsManager::FlagSet);
}

} // namespace game
