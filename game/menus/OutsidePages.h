#pragma once
// The addresses of the pages outside the game that the main menu opens: the store's details page (a package
// identifier is appended), the maker's developer page and the maker's social page. A data asset of the build,
// content/data/OutsidePages.json.

#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>

namespace game
{

struct OutsidePages
{
    static constexpr const char* AssetName = "OutsidePages";

    /// The store's details address; the application's package identifier is appended to it.
    std::string storeDetailsUrl;
    std::string developerPageUrl;
    std::string socialPageUrl;

    /// The running engine's asset, or null (logged once by the asset store) when the file is missing or bad.
    static std::shared_ptr<const OutsidePages> Get();

    /// Letters, digits and "_" in segments joined by single dots ("com.maker.game"): a store's form of a
    /// package identifier. Anything else would change what address is opened.
    [[nodiscard]] static bool IsPackageIdentifier(std::string_view id);

    static void Reflect(engine::TypeBuilder<OutsidePages>& t);
};

} // namespace game
