/*
 * Builds layer masks from names, for code through GetMask and for content files through the
 * codec's Read. Both look names up in the Layers table and set one bit per layer. They differ on
 * an unknown name: GetMask skips it and carries on, while Read fails the load.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine
{

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    int mask = 0;
    for (std::string_view name : names)
    {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0)
        {
            Log::Warning("physics", "LayerMask::GetMask: no layer named '" + std::string(name) + "'");
            continue;
        }
        // Shifting an unsigned 1 lets layer 31 use the top bit. Layers 0 and 3 give 1 | 8 = 9.
        mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name)
{
    return Layers::NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer)
{
    return Layers::LayerToName(layer);
}

bool FieldCodec<LayerMask>::Read(const Json& v, LayerMask& out, LoadContext& ctx)
{
    if (v.is_number_integer())
    {
        // Narrowing keeps the low 32 bits, so 4294967295 and -1 both select every layer.
        out.value = static_cast<int>(v.get<std::int64_t>());
        return true;
    }
    const auto bitOf = [&ctx](const Json& name, int& bits)
    {
        if (!name.is_string())
        {
            return ctx.Fail("expected a layer name, got " + std::string(name.type_name()));
        }
        const int layer = Layers::NameToLayer(name.get<std::string>());
        if (layer < 0)
        {
            return ctx.Fail("unknown layer \"" + name.get<std::string>() + "\"");
        }
        bits |= static_cast<int>(1u << layer);
        return true;
    };
    // Bits gather here and reach out only on success, so a bad name leaves the old mask untouched.
    // An empty list gives 0, no layers.
    int bits = 0;
    if (v.is_string())
    {
        if (!bitOf(v, bits))
        {
            return false;
        }
    }
    else if (v.is_array())
    {
        for (const Json& name : v)
        {
            if (!bitOf(name, bits))
            {
                return false;
            }
        }
    }
    else
    {
        return ctx.Fail("expected a layer mask (a number, a layer name or a list of names), got " +
                        std::string(v.type_name()));
    }
    out.value = bits;
    return true;
}

} // namespace engine
