#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine
{

bool Device::Vibrate()
{
    bool hasRumbled = false;
    // Controllers are opened by the app loop; here we only find the ones already open.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
    {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
        {
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
            if (pad != nullptr && SDL_GameControllerHasRumble(pad) &&
                SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, kVibrateMilliseconds) == 0)
            {
                hasRumbled = true;
            }
        }
    }
    if (!hasRumbled)
    {
        Log::Debug("platform", "vibrate (no controller with rumble attached)");
    }
    return hasRumbled;
}

} // namespace engine
