#pragma once
// A value between minValue and maxValue, set by code or by pressing and dragging along the slider. The fill
// box stretches from the start to the value (or a Filled image's fillAmount follows it) and the handle sits
// at the value. With wholeNumbers the value rounds to integers, halves to the even neighbour.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <array>
#include <utility>

namespace engine
{

enum class SliderDirection
{
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom,
};

template <> struct EnumNames<SliderDirection>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, SliderDirection>, 4> names = {{
        {"LeftToRight", SliderDirection::LeftToRight},
        {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop},
        {"TopToBottom", SliderDirection::TopToBottom},
    }};
};

class Slider : public Selectable
{
    INK_COMPONENT(Slider)
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Fires with the new value whenever it changes (an empty binding arg receives it).
    UiEvent<float> onValueChanged;

    [[nodiscard]] float value() const { return current; }
    /// Clamps (and rounds with wholeNumbers), then fires onValueChanged when the value changed.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    [[nodiscard]] float minValue() const { return minimum; }
    [[nodiscard]] float maxValue() const { return maximum; }
    [[nodiscard]] bool wholeNumbers() const { return integral; }
    /// Changing a limit or wholeNumbers re-clamps the value, firing onValueChanged if it moves.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool value);

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    static void Reflect(TypeBuilder<Slider>& t);

private:
    void Set(float newValue, bool notify);
    [[nodiscard]] float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const Vector2& uiPoint);
    [[nodiscard]] RectTransform* DragArea() const;
    [[nodiscard]] int Axis() const;
    [[nodiscard]] bool Reversed() const;

    float minimum = 0.0f;
    float maximum = 1.0f;
    float current = 0.0f;
    bool integral = false;
    /// Where along the handle it was grabbed, so grabbing it does not make it jump (area fraction).
    float grabOffset = 0.0f;
};

} // namespace engine
