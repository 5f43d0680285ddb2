#pragma once
// The 32 named physics layers and the collision matrix, read from content/project.json. Scene files name
// layers by name; the physics layer builds its filters from the matrix.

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

    /// Reads {"layers": [...names by index...], "ignoreCollisions": [["A","B"], ...]}; false with error set.
    static bool LoadProject(const std::string& path, std::string* error);
    /// Restores the built-in defaults (used until a project file is loaded).
    static void ResetDefaults();

    /// Index of a named layer, or -1.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// Name of a layer, or "" for an unnamed one.
    [[nodiscard]] static std::string LayerToName(int layer);
    /// Whether bodies on the two layers collide.
    [[nodiscard]] static bool Collides(int a, int b);
    static void SetCollides(int a, int b, bool collide);
    /// Bit mask of the layers that collide with the given one.
    [[nodiscard]] static std::uint32_t CollisionMaskOf(int layer);
};

} // namespace engine
