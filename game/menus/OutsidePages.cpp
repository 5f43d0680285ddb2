/*
 * Fetches the page addresses from the engine's asset store by name, and checks the form of a
 * package identifier before a caller appends it to one of them.
 */
#include "game/menus/OutsidePages.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

namespace game
{

std::shared_ptr<const OutsidePages> OutsidePages::Get()
{
    return engine::Engine::Get().assets().LoadData<OutsidePages>(AssetName);
}

bool OutsidePages::IsPackageIdentifier(std::string_view id)
{
    // True while the current segment has at least one character. A dot needs it and resets it, so
    // ".a" and "a..b" fail at a dot, while "a." and an empty string fail at the final return.
    bool segmentHasCharacters = false;
    for (const char c : id)
    {
        const bool isWordCharacter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (isWordCharacter)
        {
            segmentHasCharacters = true;
        }
        else if (c == '.' && segmentHasCharacters)
        {
            segmentHasCharacters = false;
        }
        else
        {
            return false;
        }
    }
    return segmentHasCharacters;
}

void OutsidePages::Reflect(engine::TypeBuilder<OutsidePages>& t)
{
    t.Field("storeDetailsUrl", &OutsidePages::storeDetailsUrl)
        .Field("developerPageUrl", &OutsidePages::developerPageUrl)
        .Field("socialPageUrl", &OutsidePages::socialPageUrl);
}

} // namespace game
