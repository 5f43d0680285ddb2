#pragma once
// The reflection registry: each component and data type registers its fields (read from and written to
// content files) and its callable operations (named messages, scheduled calls, UI bindings, animation
// events) by name once. INK_COMPONENT in the class and INK_REGISTER_COMPONENT in its source file do it.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Routine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{

struct LoadContext;
struct SaveContext;

struct FieldInfo
{
    std::string name;
    /// Reads the JSON value into the field of self (a pointer to the declaring type); false on error.
    std::function<bool(void* self, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<nlohmann::json(const void* self, SaveContext& ctx)> write;
};

struct OperationInfo
{
    std::string name;
    std::function<void(Component& self, const MessageArg& arg)> call;
};

struct RoutineOperationInfo
{
    std::string name;
    std::function<Routine(Component& self, const MessageArg& arg)> start;
};

/// Fields of a plain data type (a damage record, a data asset).
struct StructInfo
{
    std::string name;
    std::vector<FieldInfo> fields;
    [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
};

struct TypeInfo : StructInfo
{
    std::function<std::unique_ptr<Component>()> create;
    /// Adjusts a Component pointer to the declaring type's pointer the field accessors expect.
    std::function<void*(Component*)> self;
    std::vector<OperationInfo> operations;
    std::vector<RoutineOperationInfo> routines;
    bool hasFixedUpdate = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    /// Pointer hooks the type overrides: the UI sends each pointer event to the nearest object that handles it.
    bool hasPointerDown = false;
    bool hasPointerUp = false;
    bool hasPointerClick = false;
    bool hasDrag = false;
    bool hasPointerEnter = false;
    bool hasPointerExit = false;

    [[nodiscard]] const OperationInfo* FindOperation(std::string_view op) const;
    [[nodiscard]] const RoutineOperationInfo* FindRoutine(std::string_view op) const;
};

class TypeRegistry
{
public:
    static TypeRegistry& Instance();
    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    void Add(TypeInfo* info);
    [[nodiscard]] std::vector<std::string> Names() const;

    template <class T> static TypeInfo& RegisterComponent(const char* name);

private:
    std::map<std::string, TypeInfo*, std::less<>> types;
};

namespace detail
{
template <class P> std::optional<std::decay_t<P>> ArgAs(const MessageArg& arg)
{
    using D = std::decay_t<P>;
    if (auto v = arg.As<D>())
    {
        return v;
    }
    if constexpr (std::is_pointer_v<D>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
        if (const auto* r = std::any_cast<Ref<Pointee>>(&arg.raw()))
        {
            return r->get();
        }
    }
    if (arg.empty())
    {
        if constexpr (std::is_default_constructible_v<D>)
        {
            return D{};
        }
    }
    return std::nullopt;
}
} // namespace detail

namespace detail
{
/// False (with the load failed on the current field) when a number, or a component of a vector, is negative.
bool CheckNotNegative(const nlohmann::json& value, LoadContext& ctx);
} // namespace detail

/// Collects the fields and operations of T inside T::Reflect.
template <class T> class TypeBuilder
{
public:
    TypeBuilder(StructInfo& target, TypeInfo* targetType) : info(target), typeInfo(targetType) {}

    /// Registers a field read from content files; C is T or one of its bases.
    template <class C, class F> TypeBuilder& Field(const char* name, F C::*member);

    /// A field that must not be negative (sizes, radii): a content file giving a negative number, or a
    /// vector with a negative component, fails the load naming the field.
    template <class C, class F> TypeBuilder& NonNegativeField(const char* name, F C::*member)
    {
        Field(name, member);
        FieldInfo& field = info.fields.back();
        field.read = [read = field.read](void* self, const nlohmann::json& value, LoadContext& ctx)
        { return detail::CheckNotNegative(value, ctx) && read(self, value, ctx); };
        return *this;
    }

    /// Registers an operation callable by name with no argument or one argument.
    template <class C, class R, class... A> TypeBuilder& Operation(const char* name, R (C::*fn)(A...))
    {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        std::string opName = name;
        typeInfo->operations.push_back(
            {opName, [fn, opName](Component& c, const MessageArg& arg)
             {
                 T& self = static_cast<T&>(c);
                 if constexpr (sizeof...(A) == 0)
                 {
                     (void)(self.*fn)();
                 }
                 else
                 {
                     using P = std::tuple_element_t<0, std::tuple<A...>>;
                     auto v = detail::ArgAs<P>(arg);
                     if (!v)
                     {
                         Log::Error("core",
                                    "operation " + opName + " got an argument of the wrong type: " + arg.Describe());
                         return;
                     }
                     (void)(self.*fn)(*v);
                 }
             }});
        return *this;
    }

    /// Registers a routine so it can be started and stopped by name.
    template <class C, class... A> TypeBuilder& RoutineOp(const char* name, Routine (C::*fn)(A...))
    {
        static_assert(sizeof...(A) <= 1, "routines started by name take at most one argument");
        std::string opName = name;
        typeInfo->routines.push_back(
            {opName,
             [fn, opName](Component& c, const MessageArg& arg) -> Routine
             {
                 T& self = static_cast<T&>(c);
                 if constexpr (sizeof...(A) == 0)
                 {
                     return (self.*fn)();
                 }
                 else
                 {
                     using P = std::tuple_element_t<0, std::tuple<A...>>;
                     auto v = detail::ArgAs<P>(arg);
                     if (!v)
                     {
                         Log::Error("core",
                                    "routine " + opName + " got an argument of the wrong type: " + arg.Describe());
                         return Routine();
                     }
                     return (self.*fn)(*v);
                 }
             }});
        return *this;
    }

    /// Copies the registrations of a reflected base class.
    template <class B> TypeBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& base = B::StaticType();
        for (const FieldInfo& f : base.fields)
        {
            FieldInfo copy = f;
            // The base's accessors expect a B*; adjust from T*.
            copy.read = [r = f.read](void* self, const nlohmann::json& v, LoadContext& ctx)
            { return r(static_cast<B*>(static_cast<T*>(self)), v, ctx); };
            copy.write = [w = f.write](const void* self, SaveContext& ctx)
            { return w(static_cast<const B*>(static_cast<const T*>(self)), ctx); };
            info.fields.push_back(copy);
        }
        for (const OperationInfo& op : base.operations)
        {
            typeInfo->operations.push_back(op);
        }
        for (const RoutineOperationInfo& r : base.routines)
        {
            typeInfo->routines.push_back(r);
        }
        return *this;
    }

private:
    StructInfo& info;
    TypeInfo* typeInfo;
};

template <class T> TypeInfo& TypeRegistry::RegisterComponent(const char* name)
{
    static TypeInfo info;
    info.name = name;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    {
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    using PointerHook = void (Component::*)(const PointerEventData&);
    info.hasPointerDown = !std::is_same_v<decltype(&T::OnPointerDown), PointerHook>;
    info.hasPointerUp = !std::is_same_v<decltype(&T::OnPointerUp), PointerHook>;
    info.hasPointerClick = !std::is_same_v<decltype(&T::OnPointerClick), PointerHook>;
    info.hasDrag = !std::is_same_v<decltype(&T::OnDrag), PointerHook>;
    info.hasPointerEnter = !std::is_same_v<decltype(&T::OnPointerEnter), PointerHook>;
    info.hasPointerExit = !std::is_same_v<decltype(&T::OnPointerExit), PointerHook>;
    if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); })
    {
        TypeBuilder<T> builder(info, &info);
        T::Reflect(builder);
    }
    Instance().Add(&info);
    return info;
}

/// Registry of plain reflected data types (structs with a static Reflect).
template <class T> const StructInfo& StructInfoOf()
{
    static StructInfo info = []
    {
        StructInfo s;
        TypeInfo scratch; // operations are not used for plain data
        TypeBuilder<T> builder(s, &scratch);
        T::Reflect(builder);
        return s;
    }();
    return info;
}

} // namespace engine

#define INK_COMPONENT(TypeName)                                                                                        \
public:                                                                                                                \
    static const ::engine::TypeInfo& StaticType();                                                                     \
    const ::engine::TypeInfo& Type() const override                                                                    \
    {                                                                                                                  \
        return StaticType();                                                                                           \
    }                                                                                                                  \
                                                                                                                       \
private:

#define INK_REGISTER_COMPONENT(TypeName)                                                                               \
    const ::engine::TypeInfo& TypeName::StaticType()                                                                   \
    {                                                                                                                  \
        static const ::engine::TypeInfo& info = ::engine::TypeRegistry::RegisterComponent<TypeName>(#TypeName);        \
        return info;                                                                                                   \
    }                                                                                                                  \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] const bool inkRegistered##TypeName = (TypeName::StaticType(), true);                              \
    }

#include "engine/core/FieldCodec.h"

namespace engine
{
/// Plain data types with a static Reflect are read as JSON objects of their fields.
template <class T> struct FieldCodec < T, std::enable_if_t < std::is_class_v<T>&& requires(TypeBuilder<T>& b)
{
    T::Reflect(b);
} >>
    {static bool Read(const Json& v, T& out, LoadContext& ctx){return ReadStructFields(StructInfoOf<T>(), &out, v, ctx);
} // namespace engine
static Json Write(const T& v, SaveContext& ctx)
{
    return WriteStructFields(StructInfoOf<T>(), &v, ctx);
}
}
;

template <class T> bool detail::ResolveRefTarget(GameObject* go, T*& out, LoadContext& ctx, int index)
{
    static_assert(std::is_base_of_v<Component, T>, "references point at objects, transforms or components");
    const std::vector<T*> all = go->GetComponents<T>();
    if (index < 0 || static_cast<size_t>(index) >= all.size())
    {
        return ctx.Fail("object \"" + go->Path() + "\" has no component" +
                        (index == 0 ? std::string() : " number " + std::to_string(index)) + " of the referenced type");
    }
    out = all[static_cast<size_t>(index)];
    return true;
}

template <class T> int detail::RefTargetIndex(T* component)
{
    const std::vector<T*> all = component->gameObject()->template GetComponents<T>();
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (all[i] == component)
        {
            return static_cast<int>(i);
        }
    }
    return 0;
}
} // namespace engine

template <class T>
template <class C, class F>
engine::TypeBuilder<T>& engine::TypeBuilder<T>::Field(const char* name, F C::*member)
{
    FieldInfo f;
    f.name = name;
    f.read = [member](void* self, const nlohmann::json& v, LoadContext& ctx)
    { return FieldCodec<F>::Read(v, static_cast<T*>(self)->*member, ctx); };
    f.write = [member](const void* self, SaveContext& ctx)
    { return FieldCodec<F>::Write(static_cast<const T*>(self)->*member, ctx); };
    info.fields.push_back(std::move(f));
    return *this;
}
