#pragma once
// Which pairs of the 32 physics layers collide. A value type: the project's matrix is loaded from
// content/project.json and handed to each PhysicsWorld, which derives Bullet's filter groups from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine
{

class LayerMatrix
{
public:
    static constexpr int kLayerCount = 32;

    /// Every layer collides with every layer.
    LayerMatrix();

    /// The built-in project matrix used when content/project.json is not loaded: everything collides except
    /// the "UI" layer (5), which collides with nothing.
    [[nodiscard]] static LayerMatrix Defaults();

    /// Reads the "ignoreLayerCollisions" list of content/project.json. Logs one error naming the file and the
    /// entry and returns nothing when the file is missing or malformed.
    [[nodiscard]] static std::optional<LayerMatrix> LoadProject(const std::string& path);
    /// Same as LoadProject on an already parsed document; `source` names it in error messages.
    [[nodiscard]] static std::optional<LayerMatrix> FromJson(const nlohmann::json& project, const std::string& source);

    /// Symmetric: Set(a, b, x) also sets (b, a). Layers outside 0..31 are ignored.
    void Set(int layerA, int layerB, bool collides);
    [[nodiscard]] bool Collides(int layerA, int layerB) const;
    /// Bit i set when `layer` collides with layer i (0 for a layer outside 0..31).
    [[nodiscard]] std::uint32_t Mask(int layer) const;

    bool operator==(const LayerMatrix&) const = default;

private:
    std::array<std::uint32_t, kLayerCount> rows{};
};

} // namespace engine
