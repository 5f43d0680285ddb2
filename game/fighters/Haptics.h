#pragma once
// The game's one way to make the device buzz: it honours the player's vibration switch from the settings.

namespace game
{

class Haptics
{
public:
    Haptics() = delete;

    /// Vibrates unless the player switched vibration off. True when something buzzed.
    static bool Vibrate();
};

} // namespace game
