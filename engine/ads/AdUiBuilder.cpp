/*
 * Assembles ad widgets from game objects, with one shared helper setting every rectangle. A screen
 * starts with Canvas, whose object is kept across scene loads; boxes, labels and buttons are then
 * created under a parent that must already exist. Button is itself a Box with a click listener and
 * a Label on top. The returned pointers are plain, so callers that keep them need their own way to
 * notice destruction.
 */
#include "engine/ads/AdUiBuilder.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine
{
namespace
{
// Equal anchors make size the exact width and height; anchors set apart stretch with the parent,
// and size is added to that span.
RectTransform& Place(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    RectTransform& rect = RectTransform::Ensure(go);
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}
} // namespace

GameObject* AdUiBuilder::Canvas(const std::string& name)
{
    Engine& engine = Engine::Get();
    GameObject* go = engine.CreateGameObject(name);
    Place(*go, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    // The engine:: qualifier is needed here: inside this class, plain Canvas names the method and
    // not the component.
    go->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    engine.DontDestroyOnLoad(go);
    return go;
}

GameObject* AdUiBuilder::Box(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                             Vector2 position, Vector2 size, Color color)
{
    GameObject* go = Engine::Get().CreateGameObject(name, &parent.transform());
    Place(*go, anchorMin, anchorMax, position, size);
    go->AddComponent<Image>()->color = color;
    return go;
}

Text* AdUiBuilder::Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                         Color color, bool isBold)
{
    GameObject* go = Engine::Get().CreateGameObject(name, &parent.transform());
    // The label covers its whole parent, so centred text is placed by choosing the parent box.
    Place(*go, Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f));
    auto* label = go->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = isBold;
    label->alignment = TextAlignment::MiddleCenter;
    return label;
}

GameObject* AdUiBuilder::Button(GameObject& parent, const std::string& name, const std::string& caption, Vector2 anchor,
                                Vector2 position, Vector2 size, Color color, std::function<void()> onClick)
{
    // The single anchor is passed as both minimum and maximum, which keeps the button at a fixed
    // size on any screen.
    GameObject* go = Box(parent, name, anchor, anchor, position, size, color);
    auto* button = go->AddComponent<engine::Button>();
    button->onClick.AddListener(std::move(onClick));
    Label(*go, "Label", caption, 26, Color(0.08f, 0.08f, 0.1f, 1.0f), true);
    return go;
}

} // namespace engine
