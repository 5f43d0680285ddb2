#include "game/menus/TitleCard.h"

#include "engine/core/Engine.h"

namespace game
{

void TitleCard::Start()
{
    StartCoroutine(ShowThenLoad());
}

engine::Routine TitleCard::ShowThenLoad()
{
    // Real time: the card must not wait forever behind a time scale left at 0 by an earlier scene.
    co_await engine::WaitRealtime(seconds);
    LoadNext();
}

void TitleCard::LoadNext()
{
    engine::SceneManager::LoadScene(nextScene);
}

void TitleCard::Reflect(engine::TypeBuilder<TitleCard>& t)
{
    t.Field("nextScene", &TitleCard::nextScene).Field("seconds", &TitleCard::seconds);
    t.Operation("LoadNext", &TitleCard::LoadNext);
}

INK_REGISTER_COMPONENT(TitleCard)

} // namespace game
