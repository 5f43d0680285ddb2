#pragma once
// The ears of the scene, usually on the camera: positional sources are heard from its position and
// facing. With several enabled listeners the most recently enabled one hears; with none, every source is
// heard flat (no distance fall-off, centred). `volume` and `pause` are class-wide switches over all sound.

#include "engine/core/TypeRegistry.h"

namespace engine
{

class AudioListener : public Behaviour
{
    INK_COMPONENT(AudioListener)
public:
    /// Master level 0..1 over every source; the game's sound switch sets it to 0 or 1. Applied each frame.
    static float volume;
    /// While set, every source holds where it is (and time stops for it); clearing it lets them go on.
    static bool pause;

    AudioListener() = default;
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
