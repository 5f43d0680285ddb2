#pragma once
// A stand-in for the menu scene until the real menus exist: one button per unlocked level of each story
// and one for survival. Starting one stores mode, story and level as the level selection does and loads
// the story's level scene.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

class MinimalLevelList : public engine::Behaviour
{
    INK_COMPONENT(MinimalLevelList)
public:
    std::string storySceneName_One = "StoryOne_Levels";
    std::string storySceneName_Two = "StoryTwo_Levels";
    /// Boxes the level buttons are laid out in, left to right and then downwards.
    engine::Ref<engine::GameObject> storyOneList;
    engine::Ref<engine::GameObject> storyTwoList;
    /// Buttons per row.
    int columns = 5;
    /// Size of a level button and the gap between buttons, in UI units.
    engine::Vector2 buttonSize{120.0f, 90.0f};
    float spacing = 18.0f;
    engine::Color buttonColor{0.95f, 0.78f, 0.22f, 1.0f};
    engine::Color labelColor{0.08f, 0.08f, 0.1f, 1.0f};

    /// Lists the levels open now; run each time the list is shown.
    void OnEnable() override;

    void PlayStoryOne(int level);
    void PlayStoryTwo(int level);
    void PlaySurvival();

    static void Reflect(engine::TypeBuilder<MinimalLevelList>& t);

private:
    /// Replaces the buttons of one list with `count` level buttons.
    void FillList(engine::GameObject* list, int count, int map);
    void PlayStory(int map, int level);
};

} // namespace game
