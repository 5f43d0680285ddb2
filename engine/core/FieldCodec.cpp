/*
 * Converts field values between JSON and their C++ types, and object references between paths and
 * live objects. Each Read returns true when it has filled its output; otherwise it returns false
 * through the context's Fail, and callers such as ReadStructFields pass that false upwards.
 * References may name objects that have no final target yet, so some values are completed later by
 * fixups queued in the context. RelativePath writes the paths that Resolve can walk back down, so
 * the two must agree on what a segment means.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine
{

// The constant false lets a codec report and give up in a single return statement.
bool LoadContext::Fail(const std::string& problem)
{
    // Only the first problem is kept; a later failure in the same context cannot overwrite it.
    if (error.empty())
    {
        // File "a.json", object "Lamp", field "size" and problem "integer out of range" give
        // "a.json: Lamp: field 'size': integer out of range".
        error = Log::OneLine(file + ": " + (objectPath.empty() ? std::string("(top)") : objectPath) +
                             (field.empty() ? std::string() : ": field '" + field + "'") + ": " + problem);
    }
    return false;
}

namespace
{
// Path segments are child names; "#N" picks the child at index N (used when siblings share a name).
GameObject* FindBelow(GameObject* start, std::string_view path)
{
    // An empty path returns the start object itself, and a null start gives null.
    GameObject* current = start;
    while (current != nullptr && !path.empty())
    {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // "Arm/Hand" yields "Arm" and leaves "Hand"; the next pass finds no slash and empties the
        // path, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty and "." segments stay on the current object, so ".", "Arm//Hand" and a trailing
        // slash are all accepted.
        if (part.empty() || part == ".")
        {
            continue;
        }
        GameObject* next = nullptr;
        if (part.front() == '#')
        {
            int index = -1;
            const auto [end, ec] = std::from_chars(part.data() + 1, part.data() + part.size(), index);
            // The digits must fill the whole segment: "#2x" or a bare "#" leaves next null and the
            // lookup fails.
            if (ec == std::errc() && end == part.data() + part.size())
            {
                if (Transform* t = current->transform().GetChild(index))
                {
                    next = t->gameObject();
                }
            }
        }
        else
        {
            for (Transform* child : current->transform().Children())
            {
                // The first matching child in sibling order wins, which is why RelativePath
                // switches to "#N" when a name is shared.
                if (child->gameObject()->name == part && !child->gameObject()->IsDestroyPending())
                {
                    next = child->gameObject();
                    break;
                }
            }
        }
        // A segment without a match makes this null, so the remaining segments are not tried.
        current = next;
    }
    return current;
}

// Roots may share a name, so a failed walk moves on to the next one: with two roots "Room" of
// which only the second has a "Door", "Room/Door" finds the second. The first segment is compared
// as a plain name; "#N" has no special meaning there.
GameObject* FindFromRoots(const Scene& scene, std::string_view path)
{
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* root : scene.RootObjects())
    {
        if (root->name == first)
        {
            if (GameObject* found = FindBelow(root, rest))
            {
                return found;
            }
        }
    }
    return nullptr;
}
} // namespace

GameObject* LoadContext::Resolve(const std::string& path) const
{
    return Resolve(path, nullptr);
}

// A relative path is looked up below a root object when there is one. A leading slash, or the lack
// of a root, searches whole scenes instead: the context's own, then the active one, then the
// persistent one.
GameObject* LoadContext::Resolve(const std::string& path, const LoadScope* fromScope) const
{
    std::string_view p = path;
    const bool absolute = !p.empty() && p.front() == '/';
    if (absolute)
    {
        p.remove_prefix(1);
    }
    // The scope's root takes precedence over the context's root.
    GameObject* base = fromScope != nullptr && fromScope->root != nullptr ? fromScope->root : root;
    if (!absolute && base != nullptr)
    {
        // This result is final: a relative path that misses below its root does not fall back to
        // the scenes.
        return FindBelow(base, p);
    }
    if (scene != nullptr)
    {
        if (GameObject* found = FindFromRoots(*scene, p))
        {
            return found;
        }
    }
    if (Engine::Exists())
    {
        Engine& engine = Engine::Get();
        // Skipped when the active scene was already searched above, or when the caller has ruled
        // it out as ValidateScene does. The persistent scene is still searched in both cases.
        if (searchActiveScene && scene != &engine.ActiveScene())
        {
            if (GameObject* found = FindFromRoots(engine.ActiveScene(), p))
            {
                return found;
            }
        }
        return FindFromRoots(engine.PersistentScene(), p);
    }
    return nullptr;
}

// Gives the path from root down to target, or nothing when the target lies outside root or passes
// through an object being destroyed.
std::optional<std::string> SaveContext::RelativePath(const GameObject* target) const
{
    if (root == nullptr || target == nullptr)
    {
        return std::nullopt;
    }
    // FindBelow reads "." as staying in place, so the root refers to itself this way.
    if (target == root)
    {
        return std::string(".");
    }
    std::string path;
    // Climbs from the target and puts each segment in front: "Hand" first, then "Arm/Hand".
    for (const Transform* t = &target->transform(); t != nullptr; t = t->parent())
    {
        // The root's own name stays out of the path because the walk back starts at the root.
        if (t == &root->transform())
        {
            return path;
        }
        // The copy leaves out objects that are being destroyed: a reference to one keeps pointing at the
        // original, and sibling indices count only the children that are copied.
        if (t->gameObject()->IsDestroyPending())
        {
            return std::nullopt;
        }
        const Transform* parent = t->parent();
        std::string segment = t->gameObject()->name;
        if (parent != nullptr)
        {
            int sameName = 0;
            int index = 0;
            int copiedIndex = 0;
            for (const Transform* sibling : parent->Children())
            {
                if (sibling->gameObject()->IsDestroyPending())
                {
                    continue;
                }
                sameName += sibling->gameObject()->name == segment ? 1 : 0;
                if (sibling == t)
                {
                    copiedIndex = index;
                }
                ++index;
            }
            // These are the names FindBelow would misread: shared or empty ones, ".", and those
            // containing a slash or starting with "#".
            if (sameName > 1 || segment.empty() || segment == "." || segment.find('/') != std::string::npos ||
                segment[0] == '#')
            {
                // For children Bolt, a Nut being destroyed, and Bolt, the second Bolt becomes
                // "#1", because the Nut is not counted.
                segment = "#" + std::to_string(copiedIndex);
            }
        }
        path = path.empty() ? segment : segment + "/" + path;
    }
    // The climb passed the topmost parent without meeting root.
    return std::nullopt;
}

// Either source is enough. The template name is not looked up here; Read does that when an engine
// exists.
bool Prefab::valid() const
{
    return !templateName.empty() || static_cast<bool>(sceneObject);
}

namespace detail
{
// These overloads reduce any kind of reference target to the object carrying it, which is what
// RelativePath takes. The transform and component versions dereference their argument, so it must
// not be null.
GameObject* RefTargetObject(GameObject* go)
{
    return go;
}
GameObject* RefTargetObject(Transform* t)
{
    return t->gameObject();
}
GameObject* RefTargetObject(Component* c)
{
    return c->gameObject();
}
// An object is not one of several components, so only index 0 is accepted; the same holds for the
// transform overload.
bool ResolveRefTarget(GameObject* go, GameObject*& out, LoadContext& ctx, int index)
{
    if (index != 0)
    {
        return ctx.Fail("a reference to an object takes no component index");
    }
    out = go;
    return true;
}
bool ResolveRefTarget(GameObject* go, Transform*& out, LoadContext& ctx, int index)
{
    if (index != 0)
    {
        return ctx.Fail("a reference to a transform takes no component index");
    }
    out = &go->transform();
    return true;
}
} // namespace detail

bool FieldCodec<bool>::Read(const Json& v, bool& out, LoadContext& ctx)
{
    if (v.is_boolean())
    {
        out = v.get<bool>();
        return true;
    }
    // The integers 0 and 1 also count as booleans; 2, or 1.0 written as a float, is refused.
    if (v.is_number_integer() && (v == 0 || v == 1))
    {
        out = v == 1;
        return true;
    }
    return ctx.Fail("expected true or false, got " + std::string(v.type_name()));
}

bool FieldCodec<int>::Read(const Json& v, int& out, LoadContext& ctx)
{
    // Unsigned values must be tested first, since the JSON library also reports them as integers.
    // Read as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range
    // check.
    if (v.is_number_unsigned())
    {
        const auto wide = v.get<std::uint64_t>();
        if (wide > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        {
            return ctx.Fail("integer out of range");
        }
        out = static_cast<int>(wide);
        return true;
    }
    if (v.is_number_integer())
    {
        const auto wide = v.get<std::int64_t>();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        {
            return ctx.Fail("integer out of range");
        }
        out = static_cast<int>(wide);
        return true;
    }
    if (v.is_number_float())
    {
        const double d = v.get<double>();
        // 3.0 is accepted as 3, while 3.5 falls through to the error. The 2e9 bound lies below the
        // largest int, so the cast cannot overflow.
        if (std::floor(d) == d && std::fabs(d) < 2e9)
        {
            out = static_cast<int>(d);
            return true;
        }
    }
    return ctx.Fail("expected an integer, got " + std::string(v.type_name()));
}

namespace
{
// A number too large for a float (1e39, or 1e999 read as infinity) would poison every sum it enters.
bool ReadFiniteFloat(const Json& v, float& out, LoadContext& ctx)
{
    if (!v.is_number())
    {
        return ctx.Fail("expected a number, got " + std::string(v.type_name()));
    }
    const double d = v.get<double>();
    // The range is checked while the value is still a double, because converting one that does not
    // fit a float is undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    {
        return ctx.Fail("number out of range");
    }
    out = static_cast<float>(d);
    return true;
}
} // namespace

bool FieldCodec<float>::Read(const Json& v, float& out, LoadContext& ctx)
{
    return ReadFiniteFloat(v, out, ctx);
}

bool FieldCodec<double>::Read(const Json& v, double& out, LoadContext& ctx)
{
    if (!v.is_number())
    {
        return ctx.Fail("expected a number, got " + std::string(v.type_name()));
    }
    const double d = v.get<double>();
    // Only infinity and NaN are refused; 1e39, too large for a float field, is fine here.
    if (!std::isfinite(d))
    {
        return ctx.Fail("number out of range");
    }
    out = d;
    return true;
}

bool FieldCodec<std::string>::Read(const Json& v, std::string& out, LoadContext& ctx)
{
    if (v.is_string())
    {
        out = v.get<std::string>();
        return true;
    }
    return ctx.Fail("expected a string, got " + std::string(v.type_name()));
}

namespace
{
// The output array must have room for maxCount values. Entries past the end of a shorter list are
// left untouched, so callers can preset defaults for them.
bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, LoadContext& ctx)
{
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
    {
        return ctx.Fail("expected a list of " + std::to_string(minCount) +
                        (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
    }
    for (size_t i = 0; i < v.size(); ++i)
    {
        if (!v[i].is_number())
        {
            return ctx.Fail("expected numbers in the list");
        }
        if (!ReadFiniteFloat(v[i], out[i], ctx))
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool FieldCodec<Vector2>::Read(const Json& v, Vector2& out, LoadContext& ctx)
{
    float f[2];
    // Reading into a local array keeps the output unchanged when a later number in the list is
    // bad.
    if (!ReadFloats(v, f, 2, 2, ctx))
    {
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vector3>::Read(const Json& v, Vector3& out, LoadContext& ctx)
{
    float f[3];
    if (!ReadFloats(v, f, 3, 3, ctx))
    {
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Vector4>::Read(const Json& v, Vector4& out, LoadContext& ctx)
{
    float f[4];
    if (!ReadFloats(v, f, 4, 4, ctx))
    {
        return false;
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldCodec<Quaternion>::Read(const Json& v, Quaternion& out, LoadContext& ctx)
{
    float f[4] = {0, 0, 0, 1};
    if (!ReadFloats(v, f, 3, 4, ctx))
    {
        return false;
    }
    // Three numbers are Euler angles; four are the quaternion itself as x, y, z, w.
    if (v.size() == 3)
    {
        out = Quat::Euler(f[0], f[1], f[2]);
    }
    else
    {
        // The constructor takes w first while the file stores it last, hence f[3] in front. A list
        // [0, 0, 0, 2] has length 2 and ends up as [0, 0, 0, 1].
        const Quaternion raw(f[3], f[0], f[1], f[2]);
        // Finite components can still give an infinite length, as the squares of values near 1e30
        // overflow a float; the check below catches that too.
        const float length = glm::length(raw);
        // A zero quaternion is no rotation at all; normalising it would give NaN.
        if (!(length > 1e-6f) || !std::isfinite(length))
        {
            return ctx.Fail("a rotation [x, y, z, w] must not be all zero");
        }
        // Already unit length (as every written rotation is): keep it bit for bit, so copies are exact.
        out = std::fabs(length - 1.0f) < 1e-5f ? raw : raw / length;
    }
    return true;
}

bool FieldCodec<Color>::Read(const Json& v, Color& out, LoadContext& ctx)
{
    if (v.is_string())
    {
        const std::string s = v.get<std::string>();
        // Checking length and digits up front means the stoi calls below cannot throw.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
        {
            auto channel = [&](size_t at)
            { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
            // "#ff8000" gives 255/255 = 1.0, 128/255 = about 0.502 and 0.0, with alpha 1.0 because
            // there is no fourth pair.
            out = Color(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f);
            return true;
        }
        return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    // The preset alpha of 1 survives a list of three. List values are not clamped, so 2.0 passes
    // through.
    float f[4] = {1, 1, 1, 1};
    if (!ReadFloats(v, f, 3, 4, ctx))
    {
        return false;
    }
    out = Color(f[0], f[1], f[2], f[3]);
    return true;
}

bool FieldCodec<AnimationCurve>::Read(const Json& v, AnimationCurve& out, LoadContext& ctx)
{
    if (!v.is_array())
    {
        return ctx.Fail("expected a curve [[time, value], ...]");
    }
    // Old keys go first, so a failure further down leaves only the keys read before it. An empty
    // list gives an empty curve.
    out.keys.clear();
    for (const auto& key : v)
    {
        if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
        {
            return ctx.Fail("expected a curve [[time, value], ...]");
        }
        float t = 0.0f;
        float value = 0.0f;
        if (!ReadFiniteFloat(key[0], t, ctx) || !ReadFiniteFloat(key[1], value, ctx))
        {
            return false;
        }
        // Equal times are allowed, so [[0, 0], [1, 0], [1, 5]] is accepted; only a step back in
        // time fails.
        if (!out.keys.empty() && t < out.keys.back().time)
        {
            return ctx.Fail("curve keys must be in time order");
        }
        out.keys.push_back({t, value});
    }
    return true;
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, SaveContext&)
{
    Json a = Json::array();
    for (const auto& k : v.keys)
    {
        a.push_back(Json::array({k.time, k.value}));
    }
    return a;
}

bool FieldCodec<Prefab>::Read(const Json& v, Prefab& out, LoadContext& ctx)
{
    // Resetting both sources keeps an earlier template name from surviving next to a new scene
    // object.
    out = Prefab{};
    if (v.is_null())
    {
        // Claimed even though nothing is resolved here, so that this write counts as the latest
        // one to the reference.
        ctx.Claim(&out.sceneObject);
        return true;
    }
    if (v.is_string())
    {
        ctx.Claim(&out.sceneObject);
        out.templateName = v.get<std::string>();
        // Without a running engine there is no template list to consult, and the name is accepted
        // as it is.
        if (Engine::Exists() && !Engine::Get().assets().HasTemplate(out.templateName))
        {
            return ctx.Fail("no template named \"" + out.templateName + "\"");
        }
        return true;
    }
    return FieldCodec<Ref<GameObject>>::Read(v, out.sceneObject, ctx);
}

Json FieldCodec<Prefab>::Write(const Prefab& v, SaveContext& ctx)
{
    // The template name takes precedence: if both sources are set, only the name is written.
    if (!v.templateName.empty())
    {
        return v.templateName;
    }
    return FieldCodec<Ref<GameObject>>::Write(v.sceneObject, ctx);
}

bool FieldCodec<MessageArg>::Read(const Json& v, MessageArg& out, LoadContext& ctx)
{
    // Claimed before the type is known, so a plain value also outdates a reference queued earlier.
    // If the field is read as a reference and then as 5, the old fixup finds its claim stale and 5
    // stays.
    const std::uint64_t claim = ctx.Claim(&out);
    switch (v.type())
    {
    case Json::value_t::null:
        out = MessageArg();
        return true;
    case Json::value_t::boolean:
        out = MessageArg(v.get<bool>());
        return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    {
        int i = 0;
        if (!FieldCodec<int>::Read(v, i, ctx))
        {
            return false;
        }
        out = MessageArg(i);
        return true;
    }
    case Json::value_t::number_float:
    {
        float f = 0.0f;
        if (!ReadFiniteFloat(v, f, ctx))
        {
            return false;
        }
        out = MessageArg(f);
        return true;
    }
    case Json::value_t::string:
        out = MessageArg(v.get<std::string>());
        return true;
    case Json::value_t::object:
    {
        // An object argument: resolved after the load like any reference.
        auto holder = std::make_shared<Ref<GameObject>>();
        // The fixup writes through this pointer later, so the argument must stay at the same
        // address until fixups have run.
        MessageArg* target = &out;
        if (!FieldCodec<Ref<GameObject>>::Read(v, *holder, ctx))
        {
            return false;
        }
        // Queued after the reference's own Read, so anything that Read queued stands earlier in
        // the list. The lambda shares ownership of the holder, which keeps the reference alive
        // until then.
        ctx.fixups.push_back(
            [holder, target, claim](LoadContext& c)
            {
                if (c.IsLatestClaim(target, claim))
                {
                    *target = MessageArg(*holder);
                }
                // A stale claim is not an error; the newer value is simply left alone.
                return true;
            });
        return true;
    }
    default:
        return ctx.Fail("expected an argument (number, bool, string or reference)");
    }
}

Json FieldCodec<MessageArg>::Write(const MessageArg& v, SaveContext& ctx)
{
    if (v.empty())
    {
        return nullptr;
    }
    // The pointer form of any_cast gives null unless the stored type matches exactly, so each
    // supported type needs its own test.
    if (auto i = std::any_cast<int>(&v.raw()))
    {
        return *i;
    }
    if (auto f = std::any_cast<float>(&v.raw()))
    {
        return *f;
    }
    if (auto b = std::any_cast<bool>(&v.raw()))
    {
        return *b;
    }
    if (auto s = std::any_cast<std::string>(&v.raw()))
    {
        return *s;
    }
    if (auto r = std::any_cast<Ref<GameObject>>(&v.raw()))
    {
        return FieldCodec<Ref<GameObject>>::Write(*r, ctx);
    }
    // A stored type not listed above is written as null, which reads back as an empty argument.
    return nullptr;
}

bool ReadStructFields(const StructInfo& info, void* self, const Json& v, LoadContext& ctx)
{
    if (!v.is_object())
    {
        return ctx.Fail("expected an object of fields, got " + std::string(v.type_name()));
    }
    // Nested structs extend this name: inside "stats", the key "speed" is reported as
    // "stats.speed".
    const std::string outer = ctx.field;
    // The loop follows the JSON keys, not the struct's fields: a field absent from the file keeps
    // its current value, and an unknown key fails. Fields read before a failure stay changed.
    for (auto it = v.begin(); it != v.end(); ++it)
    {
        ctx.field = outer.empty() ? it.key() : outer + "." + it.key();
        const FieldInfo* f = info.FindField(it.key());
        if (f == nullptr)
        {
            return ctx.Fail("unknown field");
        }
        if (!f->read(self, it.value(), ctx))
        {
            return false;
        }
    }
    // Restored so that the caller's next error does not carry the name of the last nested field.
    ctx.field = outer;
    return true;
}

Json WriteStructFields(const StructInfo& info, const void* self, SaveContext& ctx)
{
    Json out = Json::object();
    // Every registered field is written, including those still at their defaults.
    for (const FieldInfo& f : info.fields)
    {
        out[f.name] = f.write(self, ctx);
    }
    return out;
}

} // namespace engine
