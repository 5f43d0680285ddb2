#pragma once
// The graphics quality level the player picked (0 low .. 5 high). The settings screen and the start-up code
// set it; the RenderSystem hands it to its Renderer at the start of every frame. Process-wide, like the
// device setting it stands for.

namespace engine
{

class QualitySettings
{
public:
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 5;
    /// The level a fresh process starts with (full scale, blob shadows, no multisampling).
    static constexpr int kDefault = 3;

    [[nodiscard]] static int GetQualityLevel();
    /// Clamps to kLowest..kHighest; takes effect from the next rendered frame.
    static void SetQualityLevel(int level);
    /// Fixes the level for the whole run (a `--quality` on the command line): later SetQualityLevel calls,
    /// such as the game applying the player's stored choice, leave it alone.
    static void PinQualityLevel(int level);
    /// Back to the default level and unpinned (tests).
    static void Reset();
};

} // namespace engine
