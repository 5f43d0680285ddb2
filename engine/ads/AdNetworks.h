#pragma once
// Where the game finds its three ad networks and their settings: the platform puts them in use at start
// (the app: the local networks; tests: their own), and the game's facade asks for them by letter. Not
// owned here. A network that is not in use reads as null, and the facade then offers nothing from it.

#include "engine/ads/AdsConfig.h"

namespace engine
{

class AdNetwork;
class VideoPlacements;

class AdNetworks
{
public:
    AdNetworks() = delete;

    static void Use(AdNetwork* a, AdNetwork* b, VideoPlacements* c, const AdsConfig* config);
    static void Clear() { Use(nullptr, nullptr, nullptr, nullptr); }

    [[nodiscard]] static AdNetwork* A();
    [[nodiscard]] static AdNetwork* B();
    [[nodiscard]] static VideoPlacements* C();
    /// The identifiers and tuning of content/ads.json; null when none is in use.
    [[nodiscard]] static const AdsConfig* Config();
};

} // namespace engine
