#pragma once
// The privacy panel: shows the agreement text each time it opens. The scene may write the text itself;
// otherwise it is read from a text file in the content folder, so the wording can change without a build.

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine
{
class Text;
}

namespace game
{

class PrivacyPolicy : public engine::Behaviour
{
    INK_COMPONENT(PrivacyPolicy)
public:
    engine::Ref<engine::Text> m_Text_privacyPolicy;
    std::string AgrementText;
    /// Read into AgrementText when the scene leaves that empty (a path inside the content folder).
    std::string agreementFile = "data/PrivacyPolicy.txt";

    /// A missing file logs one line and shows a short notice instead of an empty panel.
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<PrivacyPolicy>& t);
};

} // namespace game
