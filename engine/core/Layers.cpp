#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine
{
namespace
{
struct LayerTable
{
    std::array<std::string, Layers::kCount> names;
    std::array<std::uint32_t, Layers::kCount> masks{};
};

LayerTable MakeDefaults()
{
    LayerTable t;
    const char* defaults[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                              "Player",  "Enemy",         "DestroyableObject", "Environment", "Item", "Trigger"};
    for (size_t i = 0; i < std::size(defaults); ++i)
    {
        t.names[i] = defaults[i];
    }
    t.masks.fill(0xFFFFFFFFu);
    return t;
}

LayerTable& Table()
{
    static LayerTable table = MakeDefaults();
    return table;
}
} // namespace

void Layers::ResetDefaults()
{
    Table() = MakeDefaults();
}

bool Layers::LoadProject(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in)
    {
        if (error != nullptr)
        {
            *error = path + ": cannot open the project file";
        }
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
    {
        if (error != nullptr)
        {
            *error = path + ": not valid JSON";
        }
        return false;
    }
    LayerTable t;
    t.masks.fill(0xFFFFFFFFu);
    if (doc.contains("layers"))
    {
        const auto& layers = doc["layers"];
        if (!layers.is_array() || layers.size() > kCount)
        {
            if (error != nullptr)
            {
                *error = path + ": field 'layers': expected a list of at most 32 names";
            }
            return false;
        }
        for (size_t i = 0; i < layers.size(); ++i)
        {
            if (!layers[i].is_string())
            {
                if (error != nullptr)
                {
                    *error = path + ": field 'layers[" + std::to_string(i) + "]': expected a name";
                }
                return false;
            }
            t.names[i] = layers[i].get<std::string>();
        }
    }
    Table() = t;
    if (doc.contains("ignoreCollisions"))
    {
        for (const auto& pair : doc["ignoreCollisions"])
        {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            {
                if (error != nullptr)
                {
                    *error = path + ": field 'ignoreCollisions': expected pairs of layer names";
                }
                ResetDefaults();
                return false;
            }
            const int a = NameToLayer(pair[0].get<std::string>());
            const int b = NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0)
            {
                if (error != nullptr)
                {
                    *error = path + ": field 'ignoreCollisions': unknown layer in [" + pair[0].get<std::string>() +
                             ", " + pair[1].get<std::string>() + "]";
                }
                ResetDefaults();
                return false;
            }
            SetCollides(a, b, false);
        }
    }
    return true;
}

int Layers::NameToLayer(std::string_view name)
{
    if (name.empty())
    {
        return -1;
    }
    const auto& names = Table().names;
    for (int i = 0; i < kCount; ++i)
    {
        if (names[i] == name)
        {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer)
{
    if (layer < 0 || layer >= kCount)
    {
        return "";
    }
    return Table().names[layer];
}

bool Layers::Collides(int a, int b)
{
    if (a < 0 || a >= kCount || b < 0 || b >= kCount)
    {
        return false;
    }
    return (Table().masks[a] >> b) & 1u;
}

void Layers::SetCollides(int a, int b, bool collide)
{
    if (a < 0 || a >= kCount || b < 0 || b >= kCount)
    {
        return;
    }
    auto& masks = Table().masks;
    if (collide)
    {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    }
    else
    {
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    }
}

std::uint32_t Layers::CollisionMaskOf(int layer)
{
    if (layer < 0 || layer >= kCount)
    {
        return 0;
    }
    return Table().masks[layer];
}

} // namespace engine
