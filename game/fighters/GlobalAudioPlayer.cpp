/*
 * Holds the one shared reference to the current audio player and forwards each call to it after
 * checking that it still exists.
 */
#include "game/fighters/GlobalAudioPlayer.h"

#include "engine/core/Transform.h"
#include "game/fighters/AudioPlayer.h"

namespace game
{

engine::Ref<AudioPlayer> GlobalAudioPlayer::audioPlayer;

void GlobalAudioPlayer::PlaySFX(const std::string& sfxName)
{
    // An empty name stops here, because the player would log it as a sound it cannot find.
    if (AudioPlayer* player = audioPlayer.get(); player != nullptr && !sfxName.empty())
    {
        player->playSFX(sfxName);
    }
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, const engine::Vector3& position)
{
    if (AudioPlayer* player = audioPlayer.get(); player != nullptr && !sfxName.empty())
    {
        // Parenting to the root of the player's hierarchy keeps the sound independent of whatever
        // object asked for it.
        player->playSFXAtPosition(sfxName, position, player->transform()->root());
    }
}

void GlobalAudioPlayer::PlaySFXAtPosition(const std::string& sfxName, const engine::Vector3& position,
                                          engine::Transform* parent)
{
    if (AudioPlayer* player = audioPlayer.get(); player != nullptr && !sfxName.empty())
    {
        player->playSFXAtPosition(sfxName, position, parent);
    }
}

void GlobalAudioPlayer::PlayMusic(const std::string& musicName)
{
    if (AudioPlayer* player = audioPlayer.get())
    {
        player->playMusic(musicName);
    }
}

void GlobalAudioPlayer::ResetClassWideState()
{
    // Drops only the reference, not the player; calls then do nothing until another player
    // registers.
    audioPlayer.reset();
}

} // namespace game
