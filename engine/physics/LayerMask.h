#pragma once
// A bitmask of physics layers, as passed to queries and kept in component fields. The layer names live in
// the core's one table (engine::Layers, loaded from content/project.json); the lookups here read it.

#include "engine/core/FieldCodec.h"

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
};

/// In content files a mask is a number (the bits), one layer name, or a list of layer names; an unknown
/// name fails the load. It is written back as the number.
template <> struct FieldCodec<LayerMask>
{
    static bool Read(const Json& v, LayerMask& out, LoadContext& ctx);
    static Json Write(const LayerMask& v, SaveContext&) { return v.value; }
};

} // namespace engine
