/*
 * Maps a number in a range to a fill and a handle, and maps pointer positions back to the number.
 * A press or drag becomes a fraction of the drag area in UpdateDrag, then a value in
 * SetNormalizedValue, and ends in Set, which clamps, stores, redraws and notifies. The visuals are
 * moved through anchors or fillAmount, so RectTransform's layout does the actual placing.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"

#include <algorithm>

namespace engine
{

INK_REGISTER_COMPONENT(Slider)

void Slider::Reflect(TypeBuilder<Slider>& t)
{
    t.Base<Selectable>();
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    // These keys write the fields directly, in whatever combination the content gives; Awake then
    // fits current to the range.
    t.Field("minValue", &Slider::minimum);
    t.Field("maxValue", &Slider::maximum);
    t.Field("wholeNumbers", &Slider::integral);
    t.Field("value", &Slider::current);
    t.Field("onValueChanged", &Slider::onValueChanged);
}

void Slider::Awake()
{
    Selectable::Awake();
    // Content values arrive unchecked; settle them without running bindings.
    current = ClampValue(current);
    UpdateVisuals();
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

float Slider::ClampValue(float v) const
{
    // The bounds are sorted first because std::clamp needs low <= high; a range given as 10 to 0
    // is therefore accepted.
    const float low = std::min(minimum, maximum);
    const float high = std::max(minimum, maximum);
    float clamped = std::clamp(v, low, high);
    if (integral)
    {
        clamped = Mathf::Round(clamped);
    }
    return clamped;
}

void Slider::Set(float newValue, bool notify)
{
    const float v = ClampValue(newValue);
    // Comparing after clamping and rounding means a drag within one whole step is silent: with
    // whole numbers at 3, a request for 3.2 gives 3 again and fires nothing.
    if (v == current)
    {
        return;
    }
    current = v;
    UpdateVisuals();
    if (notify)
    {
        onValueChanged.Invoke(*this, current);
    }
}

void Slider::SetValue(float newValue)
{
    Set(newValue, true);
}

void Slider::SetValueWithoutNotify(float newValue)
{
    Set(newValue, false);
}

float Slider::normalizedValue() const
{
    // Equal bounds would divide by zero, so the slider reads as empty. A descending range still
    // works: 7.5 in 10 to 0 is -2.5 / -10, or 0.25.
    if (maximum == minimum)
    {
        return 0.0f;
    }
    return std::clamp((current - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction)
{
    SetValue(minimum + (maximum - minimum) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::SetMinValue(float value)
{
    minimum = value;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value)
{
    maximum = value;
    Set(current, true);
    // Set returns early when the value still fits, yet the fraction has moved: 5 in 0 to 10 is
    // 0.5, but 0.25 once the maximum is 20. This call redraws that case.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value)
{
    integral = value;
    // Switching whole numbers on may round the current value, and listeners are told if it does.
    Set(current, true);
    UpdateVisuals();
}

// The result indexes a Vector2: 0 is x, 1 is y.
int Slider::Axis() const
{
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const
{
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals()
{
    const float n = normalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect.get())
    {
        auto* image = fill->gameObject()->GetComponent<Image>();
        if (image != nullptr && image->imageType == ImageType::Filled)
        {
            // The direction is not applied here; a filled image grows from its own fillOrigin.
            image->fillAmount = n;
        }
        else
        {
            // Only the slider's axis is written, leaving the other to the content. At 0.3 the fill
            // spans 0 to 0.3, or 0.7 to 1 when reversed.
            fill->anchorMin[axis] = Reversed() ? 1.0f - n : 0.0f;
            fill->anchorMax[axis] = Reversed() ? 1.0f : n;
        }
    }
    if (RectTransform* handle = handleRect.get())
    {
        const float at = Reversed() ? 1.0f - n : n;
        // Both anchors meet at one point, so the handle's length along the axis comes from its
        // sizeDelta alone.
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

RectTransform* Slider::DragArea() const
{
    // The handle and fill move inside their parent boxes; dragging maps onto that span.
    if (RectTransform* handle = handleRect.get())
    {
        if (RectTransform* area = handle->ParentRect())
        {
            return area;
        }
    }
    if (RectTransform* fill = fillRect.get())
    {
        if (RectTransform* area = fill->ParentRect())
        {
            return area;
        }
    }
    return gameObject()->GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const Vector2& uiPoint)
{
    const RectTransform* area = DragArea();
    if (area == nullptr)
    {
        return;
    }
    const RectTransform::Layout layout = area->ComputeLayout();
    const int axis = Axis();
    const float span = layout.max[axis] - layout.min[axis];
    if (span <= 0.0f)
    {
        return;
    }
    // grabOffset is a fraction in screen direction, so it is subtracted before any reversal. For
    // an area from 100 to 300, a pointer at 175 gives 0.375; an offset of 0.025 makes it 0.35, or
    // 0.65 when reversed.
    float fraction = std::clamp((uiPoint[axis] - layout.min[axis]) / span - grabOffset, 0.0f, 1.0f);
    if (Reversed())
    {
        fraction = 1.0f - fraction;
    }
    SetNormalizedValue(fraction);
}

void Slider::OnPointerDown(const PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable())
    {
        return;
    }
    // Cleared at each press, so an offset from an earlier handle grab does not shift a press on
    // the track.
    grabOffset = 0.0f;
    const RectTransform* handle = handleRect.get();
    const RectTransform* area = DragArea();
    if (handle != nullptr && area != nullptr && handle->isActiveAndEnabled() &&
        handle->ContainsScreenPoint(data.position))
    {
        // Grabbing the handle keeps it under the finger instead of jumping its centre there.
        const RectTransform::Layout areaLayout = area->ComputeLayout();
        const int axis = Axis();
        const float span = areaLayout.max[axis] - areaLayout.min[axis];
        if (span > 0.0f)
        {
            // With a span of 200, a press at 175 on a handle whose pivot is at 170 stores 0.025.
            grabOffset = (data.position[axis] - handle->ScreenPosition()[axis]) / span;
        }
        // A press on the handle leaves the value alone until OnDrag; a press elsewhere falls
        // through and jumps there at once.
        return;
    }
    UpdateDrag(data.position);
}

void Slider::OnDrag(const PointerEventData& data)
{
    // Checked again on each drag because the slider may be locked after the press.
    if (data.button != PointerEventData::InputButton::Left || !IsInteractable())
    {
        return;
    }
    UpdateDrag(data.position);
}

} // namespace engine
