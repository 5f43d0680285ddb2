#include "game/level/SCLevel01.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace game
{

void SCLevel01::Start()
{
    index = 0;
}

void SCLevel01::NextObject(int x)
{
    index = x;
}

void SCLevel01::Update()
{
    if (index < 0 || index >= static_cast<int>(lookAtObjects.size()))
    {
        return;
    }
    const engine::Transform* target = lookAtObjects[static_cast<std::size_t>(index)].get();
    if (target == nullptr)
    {
        return;
    }
    engine::Transform& self = *transform();
    const engine::Vector3 toTarget = target->position() - self.position();
    if (engine::Vec3::Magnitude(toTarget) <= 0.0f)
    {
        return; // standing on the target: no direction to look in
    }
    const engine::Quaternion wanted = engine::Quat::LookRotation(toTarget);
    engine::Quaternion current = self.rotation();
    // q and -q are the same rotation: blending toward the nearer sign keeps the turn the short way round
    // and the blend away from zero length.
    const engine::Quaternion goal = glm::dot(current, wanted) < 0.0f ? -wanted : wanted;
    const float t = std::min(engine::Time::deltaTime() * speed, 1.0f);
    current = current * (1.0f - t) + goal * t;
    self.SetRotation(glm::normalize(current));
}

void SCLevel01::Reflect(engine::TypeBuilder<SCLevel01>& t)
{
    t.Field("cam", &SCLevel01::cam)
        .Field("lookAtObjects", &SCLevel01::lookAtObjects)
        .Field("speed", &SCLevel01::speed)
        .Field("index", &SCLevel01::index)
        .Operation("NextObject", &SCLevel01::NextObject);
}

INK_REGISTER_COMPONENT(SCLevel01)

} // namespace game
