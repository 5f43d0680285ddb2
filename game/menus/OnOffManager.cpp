/*
 * Plays a click through the audio source, if there is one, and then switches the given object on
 * or off; a null object is skipped after the click, so a button with no target still sounds.
 */
#include "game/menus/OnOffManager.h"

#include "engine/core/GameObject.h"

namespace game
{

INK_REGISTER_COMPONENT(OnOffManager)

void OnOffManager::Reflect(engine::TypeBuilder<OnOffManager>& t)
{
    t.Field("buttonAudioSource", &OnOffManager::buttonAudioSource);
    t.Operation("SetActive", &OnOffManager::SetActive);
    t.Operation("SetFasle", &OnOffManager::SetFasle);
}

void OnOffManager::Click()
{
    if (engine::AudioSource* source = buttonAudioSource.get())
    {
        source->Play();
    }
}

void OnOffManager::SetActive(engine::GameObject* g)
{
    Click();
    if (g != nullptr)
    {
        g->SetActive(true);
    }
}

void OnOffManager::SetFasle(engine::GameObject* g)
{
    Click();
    if (g != nullptr)
    {
        g->SetActive(false);
    }
}

} // namespace game
