#pragma once
// A handle to a scene object, component or transform that reads as empty once its target is destroyed.
// Game code keeps Ref<T> across frames instead of raw pointers.

#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine
{

template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target != nullptr)
        {
            ptr = target;
            life = target->Life();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get()))
    {
    }

    /// The target, or nullptr when none was set or it has been destroyed.
    [[nodiscard]] T* get() const { return (life && life->alive) ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset()
    {
        ptr = nullptr;
        life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr = nullptr;
    std::shared_ptr<LifeToken> life;
};

} // namespace engine
