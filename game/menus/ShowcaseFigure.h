#pragma once
// Puts a fighter's stick figure on a shop turntable exactly as it looks in play: it copies the model part of
// the fighter's own template (its colour, build and animation controller) and leaves out everything that
// makes it fight, so the shop never shows a figure of its own that could drift from the real one.

#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace game
{

class ShowcaseFigure : public engine::Behaviour
{
    INK_COMPONENT(ShowcaseFigure)
public:
    /// The fighter template whose model is shown ("Player2").
    std::string figureTemplate;
    /// The child of the template that holds the model.
    std::string modelName = "Model";
    /// Component types of the model that are copied; every other one is left out.
    std::vector<std::string> keptComponents{"Animator", "StickFigureRenderer", "BlobShadow"};

    /// Builds the figure under this object the first time it is shown.
    void Awake() override;

    static void Reflect(engine::TypeBuilder<ShowcaseFigure>& t);

private:
    void Prune(engine::Json& desc) const;
};

} // namespace game
