#include "game/menus/TitleCard.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string_view>

namespace game
{

void TitleCard::Start()
{
    WriteMissingProfileDefaults();
    StartCoroutine(ShowThenLoad());
}

void TitleCard::WriteMissingProfileDefaults()
{
    // Until the full first-run start-up exists, a fresh profile would start with sound and music off and
    // no level unlocked, so beating level 1 would never open level 2. Only absent keys are written: a
    // player's own choices stay, and the first-run marker is left for the real start-up.
    using PPM = PlayerPrefsManager;
    constexpr int kFirstLevel = 1; ///< levels 1 to N are open; level 1 from the first run on
    const struct
    {
        std::string_view key;
        int value;
    } defaults[] = {{PPM::AmbientSoundPref, PPM::FlagSet},
                    {PPM::AmbientMusicPref, PPM::FlagSet},
                    {PPM::LevelsOfStory_OnePref, kFirstLevel},
                    {PPM::LevelsOfStory_TwoPref, kFirstLevel}};
    engine::PrefsBatch firstRunWrites; // all of the defaults or none, even if the game is killed here
    for (const auto& entry : defaults)
    {
        if (!engine::PlayerPrefs::HasKey(entry.key))
        {
            engine::PlayerPrefs::SetInt(entry.key, entry.value);
        }
    }
}

engine::Routine TitleCard::ShowThenLoad()
{
    // Real time: the card must not wait forever behind a time scale left at 0 by an earlier scene.
    co_await engine::WaitRealtime(seconds);
    LoadNext();
}

void TitleCard::LoadNext()
{
    engine::SceneManager::LoadScene(nextScene);
}

void TitleCard::Reflect(engine::TypeBuilder<TitleCard>& t)
{
    t.Field("nextScene", &TitleCard::nextScene).Field("seconds", &TitleCard::seconds);
    t.Operation("LoadNext", &TitleCard::LoadNext);
}

INK_REGISTER_COMPONENT(TitleCard)

} // namespace game
