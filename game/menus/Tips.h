#pragma once
// A tip line that starts blank each time its panel opens; the tips themselves are listed in the scene.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game
{

class Tips : public engine::Behaviour
{
    INK_COMPONENT(Tips)
public:
    /// The label of this component's own object, taken each time it is enabled.
    engine::Ref<engine::Text> text;
    /// Set in the scene; nothing reads it yet.
    std::vector<std::string> tips;

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<Tips>& t);
};

} // namespace game
