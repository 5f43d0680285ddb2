#pragma once
// The bar along the top of a menu panel: the player's name and cash. Every screen that changes either
// calls Initialization; the bar also redraws itself whenever it is shown. The name is plain text.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine
{
class Text;
}

namespace game
{

class TopBarScript : public engine::Behaviour
{
    INK_COMPONENT(TopBarScript)
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> cashText;

    /// Redraws the stored name and cash balance.
    void Initialization();

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<TopBarScript>& t);
};

} // namespace game
