/*
 * Start samples the object's position once and passes its transform along with it, so the sound
 * has an object to follow.
 */
#include "game/fighters/PlaySFXOnStart.h"

#include "engine/core/Transform.h"
#include "game/fighters/GlobalAudioPlayer.h"

namespace game
{

void PlaySFXOnStart::Start()
{
    GlobalAudioPlayer::PlaySFXAtPosition(sfx, transform()->position(), transform());
}

void PlaySFXOnStart::Reflect(engine::TypeBuilder<PlaySFXOnStart>& t)
{
    t.Field("sfx", &PlaySFXOnStart::sfx);
}

INK_REGISTER_COMPONENT(PlaySFXOnStart)

} // namespace game
