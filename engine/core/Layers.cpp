/*
 * Keeps 32 layer names and 32 collision bit masks in one static table that the public methods
 * reach through a single accessor. A project file is parsed into a separate table, names first and
 * ignored pairs second, because a pair may use a name the same file has just defined; the finished
 * table then replaces the live one. Single pairs are changed through one setter that writes both
 * directions, so the matrix stays symmetric and a query needs to read just one row. Methods that
 * take layer indices check them before touching the arrays.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace engine
{
namespace
{
// Must match the position of "UI" in the default list below, since MakeDefaults clears the
// collisions by index and not by name.
constexpr int kUiLayer = 5;
constexpr int kEveryLayer = -2; // "*" in an ignore pair: the other layer against all 32

struct LayerTable
{
    std::array<std::string, Layers::kCount> names;
    // Bit b of masks[a] is set when layers a and b collide.
    std::array<std::uint32_t, Layers::kCount> masks{};

    // Both indices must be 0..31, as they serve unchecked as array positions and shift counts.
    // Set(8, 9, false) clears bit 9 of masks[8] and bit 8 of masks[9].
    void Set(int a, int b, bool collide)
    {
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        if (collide)
        {
            masks[ua] |= 1u << b;
            masks[ub] |= 1u << a;
        }
        else
        {
            masks[ua] &= ~(1u << b);
            masks[ub] &= ~(1u << a);
        }
    }
};

LayerTable MakeDefaults()
{
    LayerTable t;
    const char* defaults[] = {
        "Default", "TransparentFX",     "Ignore Raycast", "",     "Water",  "UI", "", "", "Player",
        "Enemy",   "DestroyableObject", "Environment",    "Item", "Trigger"};
    for (std::size_t i = 0; i < std::size(defaults); ++i)
    {
        t.names[i] = defaults[i];
    }
    t.masks.fill(0xFFFFFFFFu);
    // UI widgets carry colliders for nothing; keeping their layer out of every pair keeps them out of play.
    for (int i = 0; i < Layers::kCount; ++i)
    {
        // Clears bit 5 in every row and, over the 32 passes, the whole of row 5, including the
        // layer's pair with itself.
        t.Set(kUiLayer, i, false);
    }
    return t;
}

LayerTable& Table()
{
    static LayerTable table = MakeDefaults();
    return table;
}

// Returns false in every case so that a caller can report and leave in one statement; a null error
// drops the message.
bool Fail(std::string* error, const std::string& message)
{
    if (error != nullptr)
    {
        *error = message;
    }
    return false;
}

// A layer in an ignore pair: a name of the table being loaded, an index 0..31 or "*"; nullopt otherwise.
std::optional<int> ResolvePairLayer(const nlohmann::json& entry, const LayerTable& table)
{
    if (entry.is_number_integer())
    {
        const int layer = entry.get<int>();
        return layer >= 0 && layer < Layers::kCount ? std::optional<int>(layer) : std::nullopt;
    }
    if (!entry.is_string())
    {
        return std::nullopt;
    }
    const std::string name = entry.get<std::string>();
    if (name == "*")
    {
        return kEveryLayer;
    }
    // An empty name would match the first unnamed slot, so it skips the loop and counts as
    // unknown.
    for (int i = 0; i < Layers::kCount && !name.empty(); ++i)
    {
        if (table.names[static_cast<std::size_t>(i)] == name)
        {
            return i;
        }
    }
    return std::nullopt;
}

bool ReadNames(const nlohmann::json& doc, const std::string& path, LayerTable& table, std::string* error)
{
    const auto it = doc.find("layers");
    if (it == doc.end())
    {
        return true;
    }
    if (!it->is_array() || it->size() > static_cast<std::size_t>(Layers::kCount))
    {
        return Fail(error, path + ": field 'layers': expected a list of at most 32 names");
    }
    // The file's list replaces the built-in names as a whole: a list of three names leaves layers
    // 3..31 unnamed.
    table.names = {};
    for (std::size_t i = 0; i < it->size(); ++i)
    {
        const std::string field = path + ": field 'layers[" + std::to_string(i) + "]'";
        if (!(*it)[i].is_string())
        {
            return Fail(error, field + ": expected a name");
        }
        table.names[i] = (*it)[i].get<std::string>();
        for (std::size_t j = 0; j < i; ++j)
        {
            // Names must be unique for a lookup to have one answer, but "" may repeat because it
            // marks an unnamed slot.
            if (!table.names[i].empty() && table.names[j] == table.names[i])
            {
                return Fail(error, field + ": repeats the name '" + table.names[i] + "'");
            }
        }
    }
    return true;
}

bool ReadIgnoredPairs(const nlohmann::json& doc, const std::string& path, LayerTable& table, std::string* error)
{
    const auto it = doc.find("ignoreLayerCollisions");
    if (it == doc.end())
    {
        return true;
    }
    if (!it->is_array())
    {
        return Fail(error, path + ": field 'ignoreLayerCollisions': expected a list of [layer, layer] pairs");
    }
    for (std::size_t i = 0; i < it->size(); ++i)
    {
        const nlohmann::json& pair = (*it)[i];
        const std::string field = path + ": field 'ignoreLayerCollisions[" + std::to_string(i) + "]'";
        if (!pair.is_array() || pair.size() != 2)
        {
            return Fail(error, field + ": expected a [layer, layer] pair");
        }
        const std::optional<int> a = ResolvePairLayer(pair[0], table);
        const std::optional<int> b = ResolvePairLayer(pair[1], table);
        if (!a || !b)
        {
            return Fail(error, field + ": names an unknown layer: " + pair.dump());
        }
        // Testing all 32 x 32 combinations lets one condition handle plain pairs and wildcards:
        // [8, 9] matches once, ["*", 8] matches 32 times and ["*", "*"] clears the whole matrix.
        for (int x = 0; x < Layers::kCount; ++x)
        {
            for (int y = 0; y < Layers::kCount; ++y)
            {
                if ((*a == kEveryLayer || *a == x) && (*b == kEveryLayer || *b == y))
                {
                    table.Set(x, y, false);
                }
            }
        }
    }
    return true;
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
        return Fail(error, path + ": cannot open the project file");
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next test
    // turns into a normal failure.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
    {
        return Fail(error, path + ": not a JSON object");
    }
    // Built aside and swapped in at the end, so a bad file changes nothing.
    LayerTable loaded = MakeDefaults();
    // Drops the built-in "UI" exception too: after a load, that layer stays out of collisions only
    // if the file lists it.
    loaded.masks.fill(0xFFFFFFFFu);
    // The order matters: pairs are resolved against the names that ReadNames has just stored.
    if (!ReadNames(doc, path, loaded, error) || !ReadIgnoredPairs(doc, path, loaded, error))
    {
        return false;
    }
    Table() = std::move(loaded);
    return true;
}

int Layers::NameToLayer(std::string_view name)
{
    // Without this test, "" would match the first unnamed slot, index 3 in the built-in table.
    if (name.empty())
    {
        return -1;
    }
    const auto& names = Table().names;
    for (int i = 0; i < kCount; ++i)
    {
        if (names[static_cast<std::size_t>(i)] == name)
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
    return Table().names[static_cast<std::size_t>(layer)];
}

bool Layers::Collides(int a, int b)
{
    if (a < 0 || a >= kCount || b < 0 || b >= kCount)
    {
        return false;
    }
    // Row a alone is enough because Set keeps both directions equal.
    return ((Table().masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

void Layers::SetCollides(int a, int b, bool collide)
{
    if (a < 0 || a >= kCount || b < 0 || b >= kCount)
    {
        return;
    }
    Table().Set(a, b, collide);
}

std::uint32_t Layers::CollisionMaskOf(int layer)
{
    if (layer < 0 || layer >= kCount)
    {
        return 0;
    }
    return Table().masks[static_cast<std::size_t>(layer)];
}

} // namespace engine
