#pragma once
// The title card the game opens on for now: shows for a moment of real time, then loads the next scene.

#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

class TitleCard : public engine::Behaviour
{
    INK_COMPONENT(TitleCard)
public:
    std::string nextScene = "Menus";
    /// Real seconds the card stays up.
    float seconds = 1.5f;

    void Start() override;
    /// Loads `nextScene` now.
    void LoadNext();

    static void Reflect(engine::TypeBuilder<TitleCard>& t);

private:
    /// Gives a profile that has never been set up the values the levels rely on.
    static void WriteMissingProfileDefaults();
    engine::Routine ShowThenLoad();
};

} // namespace game
