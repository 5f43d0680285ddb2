#pragma once
// Run-wide settings read from the data asset content/data/GameSettings.json: the game's time scale and
// target frame rate, the frame-rate counter switch and the starting music and effect volumes. Read-only;
// each reader has its own fallback for when the file cannot be loaded.

#include "engine/core/TypeRegistry.h"

#include <memory>

namespace game
{

struct GameSettings
{
    /// The name the asset is loaded by.
    static constexpr const char* AssetName = "GameSettings";

    /// Time scale of normal play; slow motion returns to it.
    float timeScale = 1.0f;
    /// Target frames per second.
    int framerate = 60;
    bool showFPSCounter = false;
    /// 0..1, the audio player's starting music volume.
    float MusicVolume = 0.7f;
    /// 0..1, the audio player's starting sound-effect volume.
    float SFXVolume = 0.9f;

    static void Reflect(engine::TypeBuilder<GameSettings>& t);

    /// The running engine's asset, loaded once and cached by its asset store; null (with one error line
    /// naming the file) when it cannot be read. Call only while an Engine exists.
    [[nodiscard]] static std::shared_ptr<const GameSettings> Load();
};

} // namespace game
