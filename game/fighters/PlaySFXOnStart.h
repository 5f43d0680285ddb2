#pragma once
// Plays a named sound from its object once, just before the object's first frame; the sound follows the
// object (breaking props, spawned effects).

#include "engine/core/TypeRegistry.h"

#include <string>

namespace game
{

class PlaySFXOnStart : public engine::Behaviour
{
    INK_COMPONENT(PlaySFXOnStart)
public:
    std::string sfx;

    static void Reflect(engine::TypeBuilder<PlaySFXOnStart>& t);

    void Start() override;
};

} // namespace game
