#pragma once
// Lays the profile's sound and music switches over the engine's mixer, so switching sound off silences
// every effect of menus and levels at once, not only the click source a screen hides.

namespace game
{

class SoundSwitches
{
public:
    SoundSwitches() = delete;

    /// Mutes or unmutes effects and music from the stored flags. Does nothing without a running engine.
    static void ApplyStored();
};

} // namespace game
