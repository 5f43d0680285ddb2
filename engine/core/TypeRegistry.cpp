/*
 * Implements the by-name lookups behind reflection: fields, operations and routines within one
 * type, and types within the process-wide registry. Lookups hand out pointers into the registered
 * data, or null for an unknown name. CheckNotNegative is the extra test that NonNegativeField runs
 * before a field's own read.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/FieldCodec.h"

namespace engine
{

bool detail::CheckNotNegative(const nlohmann::json& value, LoadContext& ctx)
{
    // Values that are not numbers pass here and are left to the field's own read to judge.
    const auto negative = [](const nlohmann::json& v) { return v.is_number() && v.get<double>() < 0.0; };
    bool bad = negative(value);
    if (value.is_array())
    {
        for (const auto& item : value)
        {
            bad = bad || negative(item);
        }
    }
    return bad ? ctx.Fail("must not be negative") : true;
}

const FieldInfo* StructInfo::FindField(std::string_view field) const
{
    // Searches from the front, so with duplicate names the first registered field wins, unlike
    // operations.
    for (const FieldInfo& f : fields)
    {
        if (f.name == field)
        {
            return &f;
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const
{
    // Later registrations (the derived type's own) win over copied base ones.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it)
    {
        if (it->name == op)
        {
            return &*it;
        }
    }
    return nullptr;
}

const RoutineOperationInfo* TypeInfo::FindRoutine(std::string_view op) const
{
    for (auto it = routines.rbegin(); it != routines.rend(); ++it)
    {
        if (it->name == op)
        {
            return &*it;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance()
{
    // Built on first use, so registrations from static initialisers in other source files find it
    // ready in whatever order they run.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const
{
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

void TypeRegistry::Add(TypeInfo* info)
{
    // Keeps the pointer, not a copy, so the info must outlive the registry; a repeated name
    // replaces the earlier entry.
    types[info->name] = info;
}

std::vector<std::string> TypeRegistry::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, info] : types)
    {
        names.push_back(name);
    }
    return names;
}

} // namespace engine
