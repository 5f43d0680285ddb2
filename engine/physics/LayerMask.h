#pragma once
// A bitmask of physics layers, as passed to queries, plus the process-wide table of layer names. The names
// come from content/project.json (LoadProject) or, until that is loaded, from the built-in defaults.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine
{

struct LayerMask
{
    static constexpr int kLayerCount = 32;
    /// Every layer.
    static constexpr int kAll = -1;
    /// Every layer but "Ignore Raycast" (2): what a query uses when the caller gives no mask.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    [[nodiscard]] constexpr bool Contains(int layer) const
    {
        return layer >= 0 && layer < kLayerCount && (static_cast<std::uint32_t>(value) >> layer & 1u) != 0;
    }

    /// The mask of the named layers. An unknown name adds nothing and logs a warning.
    [[nodiscard]] static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names> [[nodiscard]] static int GetMask(Names... names)
    {
        return GetMask({std::string_view(names)...});
    }
    /// The layer index of a name, or -1 when no layer has that name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// The name of a layer, or an empty string for an unnamed layer or one outside 0..31.
    [[nodiscard]] static std::string LayerToName(int layer);

    /// Replaces the name table with the "layers" array of a project file (32 strings at most, "" for unnamed).
    /// On a missing or malformed file logs one error naming the file and field and keeps the current table.
    static bool LoadProject(const std::string& path);
    /// Back to the built-in names (Default, TransparentFX, Ignore Raycast, Water, UI, Player, Enemy, ...).
    static void ResetToDefaults();
};

} // namespace engine
