/*
 * Fills the privacy label on each enabling, from the component's own text or, when that is empty,
 * from the agreement file.
 */
#include "game/menus/PrivacyPolicy.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace game
{

void PrivacyPolicy::Reflect(engine::TypeBuilder<PrivacyPolicy>& t)
{
    t.Field("m_Text_privacyPolicy", &PrivacyPolicy::m_Text_privacyPolicy)
        .Field("AgrementText", &PrivacyPolicy::AgrementText)
        .Field("agreementFile", &PrivacyPolicy::agreementFile);
}

void PrivacyPolicy::OnEnable()
{
    // Whatever is loaded stays in AgrementText, the notice for a failed read included, so later
    // openings of the same component do not read the file again. Text set by the scene takes
    // precedence over the file.
    if (AgrementText.empty() && !agreementFile.empty())
    {
        std::string error;
        if (const std::string* text = engine::Engine::Get().assets().Text(agreementFile, &error))
        {
            AgrementText = *text;
        }
        else
        {
            engine::Log::Warning("game", "privacy text not shown: " + error);
            AgrementText = "The privacy policy could not be read. It ships with the game as " + agreementFile + ".";
        }
    }
    if (m_Text_privacyPolicy)
    {
        m_Text_privacyPolicy->text = AgrementText;
    }
}

INK_REGISTER_COMPONENT(PrivacyPolicy)

} // namespace game
