#pragma once
// The start-up scene's one component: prepares the run (time scale, screen kept awake, the first-run
// profile, the ads switch, the stored quality), asks once per profile for the ad-consent answer, creates
// the ad facade, then loads the next scene of the build order behind the loading panel.

#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace engine
{
class Image;
class Text;
} // namespace engine

namespace game
{

/// Whether this build shows interstitial and banner ads.
enum class ShowAds
{
    Yes = 0,
    No = 1,
};

} // namespace game

template <> struct engine::EnumNames<game::ShowAds>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, game::ShowAds>, 2> names = {{
        {"Yes", game::ShowAds::Yes},
        {"No", game::ShowAds::No},
    }};
};

namespace game
{

class Splash : public engine::Behaviour
{
    INK_COMPONENT(Splash)
public:
    /// The ad facade's template when the scene names none; its creation is skipped while it is absent.
    static constexpr const char* kAdsManagerTemplate = "AdsManager";

    /// Test switch: erase the whole preferences store at every start.
    bool deleteAllWhenStart = false;
    ShowAds seeAds = ShowAds::Yes;
    /// Seconds (game time) the loading panel waits before the next scene starts loading.
    int startDelay = 3;
    /// Cash given on the first run.
    int startingScore = 100;
    engine::Prefab adsManager;
    engine::Ref<engine::GameObject> gdprPanel;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::Image> loadingRadial;
    engine::Ref<engine::Text> loadingText;
    std::shared_ptr<engine::AsyncOperation> ao;

    /// The start-up sequence runs when the component is created.
    void Awake() override;

    /// The consent panel's two answers: personalised (0) and non-personalised (1) ads.
    void SeeReleventAds();
    void SeeLessReleventAds();
    /// Continues the start-up once consent is known. Only the first call of a run does anything, however
    /// many answers arrive.
    void GDPRDone();

    /// Writes the first-run profile: erases the store, then every starting value, with "FirstRun2" last so a
    /// run cut short is set up again at the next start.
    void WriteFirstRunProfile() const;

    static void Reflect(engine::TypeBuilder<Splash>& t);

private:
    void Answer(int gdprValue);
    engine::Routine Method();
    engine::Routine LoadTheLevel(int buildIndex);
    void CreateAdsManager();

    bool consentDone = false;
};

} // namespace game
