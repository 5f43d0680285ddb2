#pragma once
// How each field type is read from and written to content files. A codec reports a bad value through
// the LoadContext, which knows the file, the object path and the field, so every load error is one
// message naming all three. References are resolved after the whole file is built (LoadContext fixups).

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine
{

class GameObject;
class Transform;
class Component;
class Scene;
struct StructInfo;
template <class T> const StructInfo& StructInfoOf();

using Json = nlohmann::json;

/// The template file whose values are being read: its references are relative to the root object it built.
struct LoadScope
{
    GameObject* root = nullptr;
};

struct LoadContext
{
    std::string file;       ///< the content file being read
    std::string objectPath; ///< path of the object being read, for messages
    std::string field;      ///< field being read, for messages
    std::string error;      ///< the first error; loading stops once it is set
    Scene* scene = nullptr;
    GameObject* root = nullptr;       ///< root of a template or copy; relative paths start here
    std::shared_ptr<LoadScope> scope; ///< set while a template file is read (null for scene files and copies)
    bool searchActiveScene = true;    ///< false while checking a scene that is about to replace the active one
    std::vector<std::function<bool(LoadContext&)>> fixups;
    std::vector<std::any> externals; ///< referenced objects outside a copied subtree

    /// Records the first error as "file: object path: field 'f': problem". Always returns false.
    bool Fail(const std::string& problem);
    /// Finds an object by a reference path: "/A/B" from the scene roots, otherwise from root (or the scene
    /// roots when there is no root); "." is the root itself.
    [[nodiscard]] GameObject* Resolve(const std::string& path) const;
    /// Like Resolve, with relative paths starting at the scope's root when it has one.
    [[nodiscard]] GameObject* Resolve(const std::string& path, const LoadScope* fromScope) const;

    /// A template's values are read first and an override may write the same field again: each write claims
    /// the field, and a reference fixup only lands while its claim is the latest.
    std::uint64_t Claim(const void* target) { return claims[target] = ++lastClaim; }
    [[nodiscard]] bool IsLatestClaim(const void* target, std::uint64_t claim) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(target);
        for (const auto& [begin, end] : retiredRanges)
        {
            if (at >= begin && at < end)
            {
                return false; // an element of a list that was replaced as a whole
            }
        }
        auto it = claims.find(target);
        return it != claims.end() && it->second == claim;
    }
    /// Keeps a replaced list's storage alive until the fixups have run, since they may point into it.
    template <class T> void Retire(std::vector<T>&& old)
    {
        if (old.empty())
        {
            return;
        }
        retiredRanges.emplace_back(reinterpret_cast<std::uintptr_t>(old.data()),
                                   reinterpret_cast<std::uintptr_t>(old.data() + old.size()));
        retired.push_back(std::make_shared<std::vector<T>>(std::move(old)));
    }

private:
    std::unordered_map<const void*, std::uint64_t> claims;
    std::uint64_t lastClaim = 0;
    std::vector<std::shared_ptr<void>> retired;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> retiredRanges;
};

struct SaveContext
{
    GameObject* root = nullptr; ///< subtree being copied; references inside it are written as paths
    std::vector<std::any> externals;
    /// Path of target relative to root, or nullopt when it lies outside the subtree.
    [[nodiscard]] std::optional<std::string> RelativePath(const GameObject* target) const;
};

/// The named template an object field refers to, or a scene object to copy.
struct Prefab
{
    std::string templateName;
    Ref<GameObject> sceneObject;
    [[nodiscard]] bool valid() const;
    explicit operator bool() const { return valid(); }
};

/// Optional names for an enumeration's values in content files (ints are always accepted).
template <class E> struct EnumNames
{
    static constexpr bool defined = false;
};

template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool>
{
    static bool Read(const Json& v, bool& out, LoadContext& ctx);
    static Json Write(const bool& v, SaveContext&) { return v; }
};
template <> struct FieldCodec<int>
{
    static bool Read(const Json& v, int& out, LoadContext& ctx);
    static Json Write(const int& v, SaveContext&) { return v; }
};
template <> struct FieldCodec<float>
{
    static bool Read(const Json& v, float& out, LoadContext& ctx);
    static Json Write(const float& v, SaveContext&) { return v; }
};
template <> struct FieldCodec<double>
{
    static bool Read(const Json& v, double& out, LoadContext& ctx);
    static Json Write(const double& v, SaveContext&) { return v; }
};
template <> struct FieldCodec<std::string>
{
    static bool Read(const Json& v, std::string& out, LoadContext& ctx);
    static Json Write(const std::string& v, SaveContext&) { return v; }
};
template <> struct FieldCodec<Vector2>
{
    static bool Read(const Json& v, Vector2& out, LoadContext& ctx);
    static Json Write(const Vector2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vector3>
{
    static bool Read(const Json& v, Vector3& out, LoadContext& ctx);
    static Json Write(const Vector3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Vector4>
{
    static bool Read(const Json& v, Vector4& out, LoadContext& ctx);
    static Json Write(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Quaternions are written as Euler degrees [x, y, z]; [x, y, z, w] is read as a raw quaternion.
template <> struct FieldCodec<Quaternion>
{
    static bool Read(const Json& v, Quaternion& out, LoadContext& ctx);
    static Json Write(const Quaternion& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct FieldCodec<Color>
{
    static bool Read(const Json& v, Color& out, LoadContext& ctx);
    static Json Write(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// Curves are [[time, value], ...].
template <> struct FieldCodec<AnimationCurve>
{
    static bool Read(const Json& v, AnimationCurve& out, LoadContext& ctx);
    static Json Write(const AnimationCurve& v, SaveContext&);
};
/// A template by name ("HitEffect"), or {"ref": path} to a scene object to copy.
template <> struct FieldCodec<Prefab>
{
    static bool Read(const Json& v, Prefab& out, LoadContext& ctx);
    static Json Write(const Prefab& v, SaveContext& ctx);
};
/// An argument given in a content file: null, a number, a bool, a string or {"ref": path} to an object.
template <> struct FieldCodec<MessageArg>
{
    static bool Read(const Json& v, MessageArg& out, LoadContext& ctx);
    static Json Write(const MessageArg& v, SaveContext& ctx);
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static bool Read(const Json& v, E& out, LoadContext& ctx)
    {
        if (v.is_number_integer())
        {
            int raw = 0;
            if (!FieldCodec<int>::Read(v, raw, ctx))
            {
                return false;
            }
            out = static_cast<E>(raw);
            return true;
        }
        if constexpr (EnumNames<E>::defined)
        {
            if (v.is_string())
            {
                for (const auto& [name, value] : EnumNames<E>::names)
                {
                    if (v.get<std::string>() == name)
                    {
                        out = value;
                        return true;
                    }
                }
                return ctx.Fail("unknown value \"" + v.get<std::string>() + "\"");
            }
        }
        return ctx.Fail("expected an enumeration value, got " + std::string(v.type_name()));
    }
    static Json Write(const E& v, SaveContext&) { return static_cast<int>(v); }
};

template <class T> struct FieldCodec<std::vector<T>>
{
    static bool Read(const Json& v, std::vector<T>& out, LoadContext& ctx)
    {
        if (!v.is_array())
        {
            return ctx.Fail("expected a list, got " + std::string(v.type_name()));
        }
        // Reference fixups may point into the old elements (a template's list that an override replaces).
        if (!out.empty() && !ctx.fixups.empty())
        {
            ctx.Retire(std::move(out));
        }
        out = std::vector<T>(v.size());
        // Element addresses stay put from here on: reference fixups point into them.
        const std::string field = ctx.field;
        for (size_t i = 0; i < v.size(); ++i)
        {
            ctx.field = field + "[" + std::to_string(i) + "]";
            if (!FieldCodec<T>::Read(v[i], out[i], ctx))
            {
                return false;
            }
        }
        ctx.field = field;
        return true;
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx)
    {
        Json a = Json::array();
        for (const T& e : v)
        {
            a.push_back(FieldCodec<T>::Write(e, ctx));
        }
        return a;
    }
};

namespace detail
{
GameObject* RefTargetObject(GameObject* go);
GameObject* RefTargetObject(Transform* t);
GameObject* RefTargetObject(Component* c);
/// index picks among several components of the referenced type on one object (0: the first).
bool ResolveRefTarget(GameObject* go, GameObject*& out, LoadContext& ctx, int index);
bool ResolveRefTarget(GameObject* go, Transform*& out, LoadContext& ctx, int index);
template <class T> bool ResolveRefTarget(GameObject* go, T*& out, LoadContext& ctx, int index);
/// Position of a component among its object's components of type T (0 for objects and transforms).
inline int RefTargetIndex(GameObject*)
{
    return 0;
}
inline int RefTargetIndex(Transform*)
{
    return 0;
}
template <class T> int RefTargetIndex(T* component);
} // namespace detail

/// {"ref": "path"} to an object (or its component of the field's type; "index": n picks the n-th of several),
/// null for none.
template <class T> struct FieldCodec<Ref<T>>
{
    static bool Read(const Json& v, Ref<T>& out, LoadContext& ctx)
    {
        const std::uint64_t claim = ctx.Claim(&out);
        if (v.is_null())
        {
            out.reset();
            return true;
        }
        if (v.is_object() && v.contains("ext") && v["ext"].is_number_integer())
        {
            const auto index = v["ext"].get<size_t>();
            if (index >= ctx.externals.size())
            {
                return ctx.Fail("bad external reference");
            }
            if (const auto* r = std::any_cast<Ref<T>>(&ctx.externals[index]))
            {
                out = *r;
                return true;
            }
            return ctx.Fail("external reference of another type");
        }
        if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
        {
            return ctx.Fail("expected a reference {\"ref\": \"path\"} or null");
        }
        const std::string path = v["ref"].get<std::string>();
        int index = 0;
        if (v.contains("index"))
        {
            const Json& i = v["index"];
            if (!i.is_number_integer() || i < 0 || i > 1000)
            {
                return ctx.Fail("expected a component index from 0");
            }
            index = i.get<int>();
        }
        Ref<T>* target = &out;
        const std::string objectPath = ctx.objectPath;
        const std::string field = ctx.field;
        ctx.fixups.push_back(
            [target, path, index, objectPath, field, claim, scope = ctx.scope](LoadContext& c)
            {
                if (!c.IsLatestClaim(target, claim))
                {
                    return true; // a later value (an override) replaced this reference
                }
                c.objectPath = objectPath;
                c.field = field;
                GameObject* go = c.Resolve(path, scope.get());
                if (go == nullptr)
                {
                    return c.Fail("reference to a missing object \"" + path + "\"");
                }
                T* resolved = nullptr;
                if (!detail::ResolveRefTarget(go, resolved, c, index))
                {
                    return false;
                }
                *target = Ref<T>(resolved);
                return true;
            });
        return true;
    }
    static Json Write(const Ref<T>& v, SaveContext& ctx)
    {
        T* t = v.get();
        if (t == nullptr)
        {
            return nullptr;
        }
        if (auto path = ctx.RelativePath(detail::RefTargetObject(t)))
        {
            Json ref{{"ref", *path}};
            if (const int index = detail::RefTargetIndex(t); index > 0)
            {
                ref["index"] = index;
            }
            return ref;
        }
        ctx.externals.emplace_back(v);
        return Json{{"ext", ctx.externals.size() - 1}};
    }
};

bool ReadStructFields(const StructInfo& info, void* self, const Json& v, LoadContext& ctx);
Json WriteStructFields(const StructInfo& info, const void* self, SaveContext& ctx);

} // namespace engine
