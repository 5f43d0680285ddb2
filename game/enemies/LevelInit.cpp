/*
 * Prepares a level scene in one pass through Awake. Settings are applied first, then each
 * requested service that the scene lacks is created, and only then is the music scheduled and the
 * start screen opened, since both may depend on an object created just before. Failed creations
 * are logged and start-up goes on.
 */
#include "game/enemies/LevelInit.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/enemies/CameraFollow.h"
#include "game/enemies/UIManager.h"
#include "game/fighters/AudioPlayer.h"
#include "game/fighters/InputManager.h"

namespace game
{

namespace
{
/// A service object counts as present even while it is switched off, so none is ever made twice.
template <class T> bool SceneHas()
{
    return engine::FindObjectOfType<T>(true) != nullptr;
}

// Places the copy at the origin without rotation. A null result is logged and passed on, so
// callers must accept null.
engine::GameObject* CreateFromTemplate(const char* templateName)
{
    engine::GameObject* created =
        engine::Instantiate(engine::Prefab{templateName, {}}, engine::Vec3::zero, engine::Quat::identity);
    if (created == nullptr)
    {
        engine::DebugLog(std::string("LevelInit: could not create ") + templateName);
    }
    return created;
}
} // namespace

void LevelInit::Reflect(engine::TypeBuilder<LevelInit>& t)
{
    t.Field("LevelMusic", &LevelInit::LevelMusic)
        .Field("showMenuAtStart", &LevelInit::showMenuAtStart)
        .Field("playMusic", &LevelInit::playMusic)
        .Field("createInputManager", &LevelInit::createInputManager)
        .Field("createUI", &LevelInit::createUI)
        .Field("createAudioPlayer", &LevelInit::createAudioPlayer)
        .Field("createGameCamera", &LevelInit::createGameCamera)
        .Field("audioplayer", &LevelInit::audioplayer)
        .Operation("PlayMusic", &LevelInit::PlayMusic);
}

INK_REGISTER_COMPONENT(LevelInit)

void LevelInit::Awake()
{
    settings = GameSettings::Load();
    // Without settings the time scale stays as it was.
    if (settings != nullptr)
    {
        // The platform paces frames to the display (or the --fps cap), so the settings' frame rate has
        // nothing to set here; the time scale is the game's own.
        engine::Time::SetTimeScale(settings->timeScale);
    }
    if (createAudioPlayer && !SceneHas<AudioPlayer>())
    {
        // Only a player created here is remembered; one found in the scene leaves the reference
        // empty.
        audioplayer = CreateFromTemplate("AudioPlayer");
    }
    if (createInputManager && !SceneHas<InputManager>())
    {
        CreateFromTemplate("InputManager");
    }
    if (createUI && !SceneHas<UIManager>())
    {
        CreateFromTemplate("UI");
    }
    if (createGameCamera && !SceneHas<CameraFollow>())
    {
        CreateFromTemplate("GameCamera");
    }
    if (playMusic && createAudioPlayer)
    {
        // The delayed call goes by name, so this string must match the operation registered in
        // Reflect.
        Invoke("PlayMusic", MusicDelay);
    }
    if (!showMenuAtStart.empty())
    {
        // Runs after the creation step so that a screen set made there can be found; the search
        // includes inactive ones.
        if (UIManager* screens = engine::FindObjectOfType<UIManager>(true))
        {
            screens->ShowMenu(showMenuAtStart);
        }
        else
        {
            engine::DebugLog("LevelInit: no screen set to show " + showMenuAtStart);
        }
    }
}

void LevelInit::PlayMusic()
{
    // Empty when no player was created here, when its creation failed, or when it was destroyed
    // during the delay.
    if (!audioplayer)
    {
        return;
    }
    if (AudioPlayer* player = audioplayer->GetComponent<AudioPlayer>())
    {
        player->playMusic(LevelMusic);
    }
}

} // namespace game
