/*
 * Refills the caller's list of handles by a tag search, either unconditionally or only when none
 * is live.
 */
#include "game/fighters/PlayerLookup.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace game
{

void PlayerLookup::Collect(std::vector<engine::Ref<engine::GameObject>>& players)
{
    players.clear();
    for (engine::GameObject* p : engine::FindGameObjectsWithTag("Player"))
    {
        players.emplace_back(p);
    }
}

void PlayerLookup::RefreshIfNoneExist(std::vector<engine::Ref<engine::GameObject>>& players)
{
    // An empty list passes too, so a first call fills it; one live handle among dead ones prevents
    // the search.
    if (std::none_of(players.begin(), players.end(), [](const auto& p) { return static_cast<bool>(p); }))
    {
        Collect(players);
    }
}

} // namespace game
