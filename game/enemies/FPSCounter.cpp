/*
 * Counts frames against unscaled time and writes the average rate to the Text on the same object
 * once per interval, or destroys that object in Awake when the settings are missing or switch it
 * off.
 */
#include "game/enemies/FPSCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/fighters/GameSettings.h"

#include <cmath>
#include <string>

namespace game
{

void FPSCounter::Awake()
{
    const auto settings = GameSettings::Load();
    if (settings == nullptr || !settings->showFPSCounter)
    {
        engine::Destroy(gameObject());
    }
}

void FPSCounter::Update()
{
    // Real time: slow motion and pause must not read as a slow device.
    elapsed += engine::Time::unscaledDeltaTime();
    ++frames;
    // The second test keeps the division below away from zero when updateInterval is 0 or less.
    if (elapsed < updateInterval || elapsed <= 0.0f)
    {
        return;
    }
    // For example, 31 frames in 0.51 seconds give 60.8, shown as "FPS 61".
    framesPerSecond = static_cast<float>(frames) / elapsed;
    frames = 0;
    elapsed = 0.0f;
    if (auto* label = GetComponent<engine::Text>())
    {
        label->text = "FPS " + std::to_string(static_cast<int>(std::lround(framesPerSecond)));
    }
}

void FPSCounter::Reflect(engine::TypeBuilder<FPSCounter>& t)
{
    t.Field("updateInterval", &FPSCounter::updateInterval);
}

INK_REGISTER_COMPONENT(FPSCounter)

} // namespace game
