/*
 * Names the settings fields for the type system and fetches the shared asset through the running
 * engine's store, returning it as const so that readers cannot alter it.
 */
#include "game/fighters/GameSettings.h"

#include "engine/core/Engine.h"

namespace game
{

void GameSettings::Reflect(engine::TypeBuilder<GameSettings>& t)
{
    t.Field("timeScale", &GameSettings::timeScale)
        .Field("framerate", &GameSettings::framerate)
        .Field("showFPSCounter", &GameSettings::showFPSCounter)
        .Field("MusicVolume", &GameSettings::MusicVolume)
        .Field("SFXVolume", &GameSettings::SFXVolume);
}

std::shared_ptr<const GameSettings> GameSettings::Load()
{
    return engine::Engine::Get().assets().LoadData<GameSettings>(AssetName);
}

} // namespace game
