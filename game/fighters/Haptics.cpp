/*
 * Reads the vibration switch on every call, so a changed setting applies from the next one.
 */
#include "game/fighters/Haptics.h"

#include "engine/platform/Device.h"
#include "game/profile/PlayerPrefsManager.h"

namespace game
{

bool Haptics::Vibrate()
{
    if (PlayerPrefsManager::GetVibrationOff() == PlayerPrefsManager::FlagSet)
    {
        return false;
    }
    return engine::Device::Vibrate();
}

} // namespace game
