#include "game/profile/Splash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/menus/SceneLoadProgress.h"
#include "game/profile/PlayerPrefsManager.h"

#include <string>

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
constexpr int kMediumDifficulty = 1;
constexpr int kFirstLevel = 1; ///< a first run opens level 1 of each story
constexpr int kStartingSensitivity = 3;
constexpr int kFullEnergy = 10; ///< the energy meter's ten points
constexpr int kPersonalisedAds = 0;
constexpr int kNonPersonalisedAds = 1;
constexpr int kStartingQuality = 0;
constexpr const char* kLoadingSuffix = " %"; ///< the start-up read-out has a blank before the sign

void SetShown(engine::GameObject* go, bool shown)
{
    if (go != nullptr)
    {
        go->SetActive(shown);
    }
}
} // namespace

void Splash::Awake()
{
    engine::Time::SetTimeScale(1.0f);
    if (deleteAllWhenStart)
    {
        PPM::DeleteAllData();
    }
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
    // Any stored marker other than "set" counts as a profile that was never (or only partly) set up.
    if (PPM::GetFirstRun() != PPM::FlagSet)
    {
        WriteFirstRunProfile();
    }
    // The platform keeps no memory of its own for the quality level, so the stored one is applied each run.
    engine::QualitySettings::SetQualityLevel(PPM::GetQuality());
    AdsManager::adsSuppressed = seeAds == ShowAds::No;
    if (PPM::GetIsGDPRSet() == PPM::FlagSet)
    {
        GDPRDone();
    }
    else
    {
        SetShown(gdprPanel.get(), true);
        SetShown(loadingScreen.get(), false);
    }
    PPM::SetNext(0);
}

void Splash::WriteFirstRunProfile() const
{
    // One transaction: a killed process leaves the old profile or the whole new one.
    engine::PrefsBatch batch;
    PPM::DeleteAllData();
    PPM::SetIsGDPRSet(0);
    PPM::SetAmbientSound(PPM::FlagSet);
    PPM::SetAmbientMusic(PPM::FlagSet);
    PPM::SetQuality(kStartingQuality);
    PPM::SetGameDifficulty(kMediumDifficulty);
    engine::QualitySettings::SetQualityLevel(kStartingQuality);
    PPM::SetTotalEnemyKilled(0);
    PPM::SetPlayerName("Brawlix");
    PPM::SetIsPlayerNameSet(PPM::FlagSet);
    PPM::SetLevelsOfStory_One(kFirstLevel);
    PPM::SetLevelsOfStory_Two(kFirstLevel);
    PPM::SetTutorials(0);
    PPM::SetUnlockGun(0, PPM::FlagSet);
    PPM::SetUnlockCharacter(0, PPM::FlagSet);
    PPM::SetUnlockCharacter(4, PPM::FlagSet);
    PPM::SetCurrentlySelectedGun(0);
    PPM::SetCurrentlySelectedCharacter(0);
    PPM::SetSensitivity(kStartingSensitivity);
    PPM::SetEnergy(kFullEnergy);
    PPM::SetLastChestOpen(std::to_string(engine::Time::LocalTicksNow()));
    PPM::SetCash(startingScore);
    // Last: a run killed before this line finds no marker and sets the profile up again.
    PPM::SetFirstRun(PPM::FlagSet);
}

void Splash::SeeReleventAds()
{
    Answer(kPersonalisedAds);
}

void Splash::SeeLessReleventAds()
{
    Answer(kNonPersonalisedAds);
}

void Splash::Answer(int gdprValue)
{
    PPM::SetGDPRValue(gdprValue);
    PPM::SetIsGDPRSet(PPM::FlagSet);
    GDPRDone();
}

void Splash::GDPRDone()
{
    if (consentDone)
    {
        return;
    }
    consentDone = true;
    SetShown(gdprPanel.get(), false);
    CreateAdsManager();
    SetShown(loadingScreen.get(), true);
    StartCoroutine(Method(), "Method");
}

void Splash::CreateAdsManager()
{
    // The facade keeps itself alive across scenes and discards later copies of itself.
    engine::Engine& e = engine::Engine::Get();
    if (adsManager.valid())
    {
        e.Instantiate(adsManager);
        return;
    }
    if (e.assets().HasTemplate(kAdsManagerTemplate))
    {
        e.InstantiateTemplate(kAdsManagerTemplate);
    }
}

engine::Routine Splash::Method()
{
    if (loadingRadial)
    {
        loadingRadial->fillAmount = 0.0f;
    }
    if (loadingText)
    {
        loadingText->text.clear();
    }
    SetShown(loadingScreen.get(), true);
    co_await engine::WaitSeconds(static_cast<float>(startDelay));
    co_await LoadTheLevel(engine::SceneManager::GetActiveScene().buildIndex() + 1);
}

engine::Routine Splash::LoadTheLevel(int buildIndex)
{
    ao = engine::SceneManager::LoadSceneAsync(buildIndex);
    co_await SceneLoadProgress::Track(ao, loadingRadial, loadingText, kLoadingSuffix);
}

void Splash::Reflect(engine::TypeBuilder<Splash>& t)
{
    using S = Splash;
    t.Field("deleteAllWhenStart", &S::deleteAllWhenStart)
        .Field("seeAds", &S::seeAds)
        .Field("startDelay", &S::startDelay)
        .Field("startingScore", &S::startingScore)
        .Field("adsManager", &S::adsManager)
        .Field("gdprPanel", &S::gdprPanel)
        .Field("loadingScreen", &S::loadingScreen)
        .Field("loadingRadial", &S::loadingRadial)
        .Field("loadingText", &S::loadingText);
    t.Operation("SeeReleventAds", &S::SeeReleventAds)
        .Operation("SeeLessReleventAds", &S::SeeLessReleventAds)
        .Operation("GDPRDone", &S::GDPRDone);
}

INK_REGISTER_COMPONENT(Splash)

} // namespace game
