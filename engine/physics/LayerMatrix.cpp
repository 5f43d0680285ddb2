#include "engine/physics/LayerMatrix.h"

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine
{
namespace
{
constexpr int kUiLayer = 5;
constexpr int kEveryLayer = -2; // "*" in a pair: the other layer against all 32

// A layer in an ignore pair is a name from the file's own "layers" list (or the current table when the file
// has none), a number 0..31, or "*". Returns -1 when it is none of those.
int ResolveLayer(const nlohmann::json& entry, const nlohmann::json* names)
{
    if (entry.is_number_integer())
    {
        const int layer = entry.get<int>();
        return layer >= 0 && layer < LayerMatrix::kLayerCount ? layer : -1;
    }
    if (!entry.is_string())
    {
        return -1;
    }
    const std::string name = entry.get<std::string>();
    if (name == "*")
    {
        return kEveryLayer;
    }
    if (names == nullptr)
    {
        return LayerMask::NameToLayer(name);
    }
    for (std::size_t i = 0; i < names->size() && i < LayerMatrix::kLayerCount; ++i)
    {
        if ((*names)[i].is_string() && !name.empty() && (*names)[i].get<std::string>() == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

LayerMatrix::LayerMatrix()
{
    rows.fill(0xffffffffu);
}

LayerMatrix LayerMatrix::Defaults()
{
    LayerMatrix matrix;
    for (int i = 0; i < kLayerCount; ++i)
    {
        matrix.Set(kUiLayer, i, false);
    }
    return matrix;
}

std::optional<LayerMatrix> LayerMatrix::LoadProject(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
    {
        Log::Error("physics", path + ": cannot open the project file");
        return std::nullopt;
    }
    const nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
    if (project.is_discarded())
    {
        Log::Error("physics", path + ": not valid JSON");
        return std::nullopt;
    }
    return FromJson(project, path);
}

std::optional<LayerMatrix> LayerMatrix::FromJson(const nlohmann::json& project, const std::string& source)
{
    if (!project.is_object())
    {
        Log::Error("physics", source + ": not a JSON object");
        return std::nullopt;
    }
    const auto namesIt = project.find("layers");
    const nlohmann::json* names = namesIt != project.end() && namesIt->is_array() ? &*namesIt : nullptr;

    LayerMatrix matrix;
    const auto it = project.find("ignoreLayerCollisions");
    if (it == project.end())
    {
        return matrix;
    }
    if (!it->is_array())
    {
        Log::Error("physics", source + ": field 'ignoreLayerCollisions' must be an array of [layer, layer] pairs");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < it->size(); ++i)
    {
        const nlohmann::json& pair = (*it)[i];
        const std::string field = "ignoreLayerCollisions[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2)
        {
            Log::Error("physics", source + ": field '" + field + "' must be a [layer, layer] pair");
            return std::nullopt;
        }
        const int a = ResolveLayer(pair[0], names);
        const int b = ResolveLayer(pair[1], names);
        if (a == -1 || b == -1)
        {
            Log::Error("physics", source + ": field '" + field + "' names an unknown layer: " + pair.dump());
            return std::nullopt;
        }
        for (int x = 0; x < kLayerCount; ++x)
        {
            for (int y = 0; y < kLayerCount; ++y)
            {
                if ((a == kEveryLayer || a == x) && (b == kEveryLayer || b == y))
                {
                    matrix.Set(x, y, false);
                }
            }
        }
    }
    return matrix;
}

void LayerMatrix::Set(int layerA, int layerB, bool collides)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        return;
    }
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (collides)
    {
        rows[a] |= 1u << layerB;
        rows[b] |= 1u << layerA;
    }
    else
    {
        rows[a] &= ~(1u << layerB);
        rows[b] &= ~(1u << layerA);
    }
}

bool LayerMatrix::Collides(int layerA, int layerB) const
{
    return layerB >= 0 && layerB < kLayerCount && (Mask(layerA) >> layerB & 1u) != 0;
}

std::uint32_t LayerMatrix::Mask(int layer) const
{
    return layer >= 0 && layer < kLayerCount ? rows[static_cast<std::size_t>(layer)] : 0u;
}

} // namespace engine
