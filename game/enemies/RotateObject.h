#pragma once
// Drag-to-turn for a model shown behind a UI panel: one finger (the first to touch) turns the model about
// the world's up and forward axes for as long as it drags.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game
{

class RotateObject : public engine::Behaviour
{
    INK_COMPONENT(RotateObject)
public:
    /// The model to turn.
    engine::Ref<engine::Transform> whatToRotate;
    /// Divides the drag direction (a unit vector) into the degrees turned per drag event: 0.2 turns up to
    /// 5 degrees per event.
    float smoothing = 0.2f;
    /// Screen position where the remembered pointer went down.
    engine::Vector2 origin{0.0f};
    /// Unit direction from origin to the pointer; zero while nothing drags.
    engine::Vector2 direction{0.0f};
    bool touched = false;
    /// The pointer that turns the model.
    int pointerID = 0;

    void SetWhatToRotate(engine::Transform* target);

    static void Reflect(engine::TypeBuilder<RotateObject>& t);

    void Awake() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
};

} // namespace game
