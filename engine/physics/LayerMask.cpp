#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>

namespace engine
{
namespace
{
using NameTable = std::array<std::string, LayerMask::kLayerCount>;

NameTable BuiltInNames()
{
    NameTable names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Player";
    names[9] = "Enemy";
    names[10] = "DestroyableObject";
    names[11] = "Environment";
    names[12] = "Item";
    names[13] = "Trigger";
    return names;
}

// The one table of layer names; layers are a project setting, so every scene and world shares it.
NameTable& Names()
{
    static NameTable names = BuiltInNames();
    return names;
}
} // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    int mask = 0;
    for (std::string_view name : names)
    {
        const int layer = NameToLayer(name);
        if (layer < 0)
        {
            Log::Warning("physics", "LayerMask::GetMask: no layer named '" + std::string(name) + "'");
            continue;
        }
        mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty())
    {
        return -1;
    }
    const NameTable& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
    {
        if (names[static_cast<std::size_t>(i)] == name)
        {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        return {};
    }
    return Names()[static_cast<std::size_t>(layer)];
}

bool LayerMask::LoadProject(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
    {
        Log::Error("physics", path + ": cannot open the project file; keeping the current layer names");
        return false;
    }
    const nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
    if (project.is_discarded() || !project.is_object())
    {
        Log::Error("physics", path + ": not a JSON object; keeping the current layer names");
        return false;
    }
    const auto it = project.find("layers");
    if (it == project.end() || !it->is_array() || it->size() > static_cast<std::size_t>(kLayerCount))
    {
        Log::Error("physics", path + ": field 'layers' must be an array of at most 32 names");
        return false;
    }
    NameTable loaded;
    for (std::size_t i = 0; i < it->size(); ++i)
    {
        const nlohmann::json& entry = (*it)[i];
        if (!entry.is_string())
        {
            Log::Error("physics", path + ": field 'layers[" + std::to_string(i) + "]' must be a string");
            return false;
        }
        loaded[i] = entry.get<std::string>();
        for (std::size_t j = 0; j < i; ++j)
        {
            if (!loaded[i].empty() && loaded[j] == loaded[i])
            {
                Log::Error("physics",
                           path + ": field 'layers[" + std::to_string(i) + "]' repeats the name '" + loaded[i] + "'");
                return false;
            }
        }
    }
    Names() = std::move(loaded);
    return true;
}

void LayerMask::ResetToDefaults()
{
    Names() = BuiltInNames();
}

} // namespace engine
