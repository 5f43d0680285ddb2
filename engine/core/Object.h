#pragma once
// Base of everything with identity in a scene (objects and components): an instance id, a name and a
// life token that Ref<T> handles watch, so a destroyed target reads as empty.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine
{

struct LifeToken
{
    bool alive = true;
};

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] std::uint64_t GetInstanceID() const { return instanceId; }
    [[nodiscard]] const std::shared_ptr<LifeToken>& Life() const { return life; }
    /// True once Destroy was called on it (it still exists until the end of the frame).
    [[nodiscard]] bool IsDestroyPending() const { return destroyPending; }
    /// Objects and components alive right now, in every scene and in templates; a long run that keeps
    /// changing scenes must see this return to the same level, or something is never freed.
    [[nodiscard]] static std::size_t LiveCount();

protected:
    friend class Scene;
    friend class Engine;
    bool destroyPending = false;

private:
    std::uint64_t instanceId;
    std::shared_ptr<LifeToken> life;
};

} // namespace engine
