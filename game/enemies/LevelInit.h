#pragma once
// The start-up object of a level scene (the level controller brings it up): it applies the game settings,
// makes sure the scene has its shared services (audio player, input component, screen set, gameplay
// camera), creating the missing ones from their templates, starts the level music and can open a screen.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/fighters/GameSettings.h"

#include <memory>
#include <string>

namespace game
{

class LevelInit : public engine::Behaviour
{
    INK_COMPONENT(LevelInit)
public:
    /// Seconds after start-up before the music begins.
    static constexpr float MusicDelay = 1.0f;

    /// Name of the music item the audio player plays.
    std::string LevelMusic = "Music";
    /// Screen of the screen set shown at start; "" shows none.
    std::string showMenuAtStart;
    bool playMusic = true;
    /// Each creates its service from the template of the same name when the scene has none.
    bool createInputManager = false;
    bool createUI = false;
    bool createAudioPlayer = false;
    bool createGameCamera = false;
    /// The audio player created here; empty when the scene already had one or none was asked for.
    engine::Ref<engine::GameObject> audioplayer;
    /// The settings asset as loaded at start-up; null when it could not be read.
    std::shared_ptr<const GameSettings> settings;

    /// Asks the audio player created here to play LevelMusic.
    void PlayMusic();

    static void Reflect(engine::TypeBuilder<LevelInit>& t);

    void Awake() override;
};

} // namespace game
