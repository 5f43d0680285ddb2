#pragma once
// The one table of the 32 named physics layers and of which layer pairs collide. Loaded from
// content/project.json when the asset store starts; until then (and after ResetDefaults) it holds the
// built-in names and lets everything collide except "UI", which collides with nothing. Scene files name
// layers through it; the physics module reads and writes it through LayerMask and LayerMatrix.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{

class Layers
{
public:
    static constexpr int kCount = 32;

    /// Reads {"layers": [names by index, "" for unnamed], "ignoreLayerCollisions": [[a, b], ...]} where a
    /// layer in a pair is a name from the file's list, an index 0..31 or "*" for every layer. A missing
    /// "layers" keeps the built-in names. On any problem returns false with one message naming the file and
    /// the field in `error`, and leaves the current table as it was.
    static bool LoadProject(const std::string& path, std::string* error);
    /// Back to the built-in names and matrix.
    static void ResetDefaults();

    /// Index of a named layer, or -1 (also for the empty name).
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// Name of a layer, or "" for an unnamed one or an index outside 0..31.
    [[nodiscard]] static std::string LayerToName(int layer);
    /// Whether bodies on the two layers collide; false for an index outside 0..31.
    [[nodiscard]] static bool Collides(int a, int b);
    /// Symmetric; indices outside 0..31 are ignored.
    static void SetCollides(int a, int b, bool collide);
    /// Bit i set when `layer` collides with layer i; 0 for an index outside 0..31.
    [[nodiscard]] static std::uint32_t CollisionMaskOf(int layer);
};

} // namespace engine
