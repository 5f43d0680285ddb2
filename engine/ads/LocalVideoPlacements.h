#pragma once
// The local network C: keeps its placements loaded by itself once initialised (the rewarded one,
// "rewardedVideo", and the default plain video) and plays them on the LocalAdService's panel. The
// rewarded placement finishes when watched through and is skipped when closed early; a plain video
// closes after its countdown. After each showing the placement loads again.

#include "engine/ads/AdsConfig.h"
#include "engine/ads/VideoPlacements.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

class LocalAdService;

class LocalVideoPlacements : public VideoPlacements
{
public:
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";

    LocalVideoPlacements(LocalAdService& service, const AdNetworkSettings& settings);

    void Initialize(std::string_view gameId, bool isTestMode) override;
    void SetConsent(int nonPersonalised) override;
    [[nodiscard]] bool IsReady(std::string_view placement = {}) const override;
    void Show(std::string_view placement = {}, ShowOptions options = {}) override;

    [[nodiscard]] bool IsInitialized() const { return gameId.has_value(); }
    [[nodiscard]] std::optional<int> Consent() const { return consent; }
    /// The consent held when each placement load started, in order; empty entries: none set yet.
    [[nodiscard]] const std::vector<std::optional<int>>& ConsentAtLoads() const { return consentAtLoads; }

private:
    struct Placement
    {
        bool isReady = false;
        bool isLoading = false;
    };

    void LoadPlacement(const std::string& name);
    [[nodiscard]] static std::string NameOf(std::string_view placement);

    LocalAdService& service;
    const AdNetworkSettings& settings;
    std::optional<std::string> gameId;
    std::optional<int> consent;
    std::vector<std::optional<int>> consentAtLoads;
    std::map<std::string, Placement> placements;
};

} // namespace engine
