#include "game/menus/MinimalLevelList.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerPrefsManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{

using PPM = PlayerPrefsManager;

namespace
{
constexpr int StoryMode = 0;
constexpr int SurvivalMode = 1;
constexpr int StoryOne = 1;
constexpr int StoryTwo = 2;
constexpr int LabelFontSize = 34;

/// Levels open in a story: the unlocked count, at least the first level (which a first run opens), at
/// most the levels the tables hold.
int OpenLevels(int unlocked, int levelsInStory)
{
    return std::clamp(unlocked, 1, std::max(levelsInStory, 1));
}
} // namespace

void MinimalLevelList::OnEnable()
{
    const std::shared_ptr<const GameData> data = GameData::Get();
    const int storyTwoLevels = data != nullptr ? static_cast<int>(data->levelObjectives_StoryTwo.size()) : 1;
    FillList(storyOneList.get(), OpenLevels(PPM::GetLevelsOfStory_One(), GameData::StoryOneLevelCount), StoryOne);
    FillList(storyTwoList.get(), OpenLevels(PPM::GetLevelsOfStory_Two(), storyTwoLevels), StoryTwo);
}

void MinimalLevelList::FillList(engine::GameObject* list, int count, int map)
{
    if (list == nullptr)
    {
        engine::DebugLog("no level list for story " + std::to_string(map) + " on " + gameObject()->name);
        return;
    }
    // Children go at once, not at the end of the frame, so the new buttons take their names and places.
    std::vector<engine::GameObject*> old;
    for (engine::Transform* child : list->transform().Children())
    {
        old.push_back(child->gameObject());
    }
    for (engine::GameObject* child : old)
    {
        engine::Engine::Get().DestroyImmediate(child);
    }

    const int perRow = std::max(columns, 1);
    for (int i = 0; i < count; ++i)
    {
        const int level = i + 1;
        engine::GameObject* button =
            engine::Engine::Get().CreateGameObject("Level " + std::to_string(level), &list->transform());
        button->SetLayer(list->layer());
        auto& box = engine::RectTransform::Ensure(*button);
        box.anchorMin = box.anchorMax = {0.0f, 1.0f};
        box.pivot = {0.0f, 1.0f};
        box.sizeDelta = buttonSize;
        box.anchoredPosition = {static_cast<float>(i % perRow) * (buttonSize.x + spacing),
                                -static_cast<float>(i / perRow) * (buttonSize.y + spacing)};
        button->AddComponent<engine::Image>()->color = buttonColor;
        auto* press = button->AddComponent<engine::Button>();
        // The buttons may outlive this list's component; the handle reads as empty then.
        press->onClick.AddListener(
            [self = engine::Ref<MinimalLevelList>(this), map, level]
            {
                if (self)
                {
                    self->PlayStory(map, level);
                }
            });

        engine::GameObject* label = engine::Engine::Get().CreateGameObject("Label", &button->transform());
        label->SetLayer(list->layer());
        auto& labelBox = engine::RectTransform::Ensure(*label);
        labelBox.anchorMin = {0.0f, 0.0f};
        labelBox.anchorMax = {1.0f, 1.0f};
        labelBox.sizeDelta = {0.0f, 0.0f};
        auto* text = label->AddComponent<engine::Text>();
        text->text = std::to_string(level);
        text->fontSize = LabelFontSize;
        text->alignment = engine::TextAlignment::MiddleCenter;
        text->bold = true;
        text->color = labelColor;
        text->raycastTarget = false;
    }
}

void MinimalLevelList::PlayStory(int map, int level)
{
    // Stored the way the level selection stores a story level: mode, story, then the level number.
    PPM::SetGameMode(StoryMode);
    PPM::SetSMap(map);
    if (map == StoryOne)
    {
        PPM::SetCurrentLevelOfStoryOne(level);
    }
    else
    {
        PPM::SetCurrentLevelOfStoryTwo(level);
    }
    engine::SceneManager::LoadScene(map == StoryOne ? storySceneName_One : storySceneName_Two);
}

void MinimalLevelList::PlayStoryOne(int level)
{
    PlayStory(StoryOne, level);
}

void MinimalLevelList::PlayStoryTwo(int level)
{
    PlayStory(StoryTwo, level);
}

void MinimalLevelList::PlaySurvival()
{
    // Survival is played in story one's scene and leaves the story and level choice as they are.
    PPM::SetGameMode(SurvivalMode);
    engine::SceneManager::LoadScene(storySceneName_One);
}

void MinimalLevelList::Reflect(engine::TypeBuilder<MinimalLevelList>& t)
{
    using M = MinimalLevelList;
    t.Field("storySceneName_One", &M::storySceneName_One)
        .Field("storySceneName_Two", &M::storySceneName_Two)
        .Field("storyOneList", &M::storyOneList)
        .Field("storyTwoList", &M::storyTwoList)
        .Field("columns", &M::columns)
        .Field("buttonSize", &M::buttonSize)
        .Field("spacing", &M::spacing)
        .Field("buttonColor", &M::buttonColor)
        .Field("labelColor", &M::labelColor);
    t.Operation("PlayStoryOne", &M::PlayStoryOne)
        .Operation("PlayStoryTwo", &M::PlayStoryTwo)
        .Operation("PlaySurvival", &M::PlaySurvival);
}

INK_REGISTER_COMPONENT(MinimalLevelList)

} // namespace game
