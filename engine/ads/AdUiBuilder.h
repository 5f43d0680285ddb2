#pragma once
// Builds the widgets of the local ad screens (the full-screen panel and the banner strip) out of the
// engine's own UI pieces, on objects that survive scene loads, above every game canvas.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine
{

class GameObject;
class Text;

class AdUiBuilder
{
public:
    /// Draws above every canvas of the game, which stays below 100.
    static constexpr int kSortingOrder = 1000;

    /// A screen-wide canvas object kept across scene loads.
    static GameObject* Canvas(const std::string& name);
    /// A box under `parent` spanning the anchors, offset by `position` and grown by `size` (UI units).
    static GameObject* Box(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 position, Vector2 size, Color color);
    static Text* Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize, Color color,
                       bool isBold = false);
    /// A button box with a caption; `onClick` runs when it is pressed.
    static GameObject* Button(GameObject& parent, const std::string& name, const std::string& caption, Vector2 anchor,
                              Vector2 position, Vector2 size, Color color, std::function<void()> onClick);
};

} // namespace engine
