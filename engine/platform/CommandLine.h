#pragma once
// The `inkfist` command line: turns the arguments into LaunchOptions, or one line of error text for main to
// print before it exits with status 2. Knows nothing of content; whether a scene exists is checked by App.

#include <optional>
#include <string>
#include <vector>

namespace engine
{

/// What a run was asked to do. Empty strings and unset optionals mean "the default".
struct LaunchOptions
{
    bool isHeadless = false;
    bool isFullscreen = false;
    bool wantsHelp = false;
    bool isAutoplay = false;           ///< a scripted player plays instead of a person
    bool wantsAnalyticsReport = false; ///< print the event log's summary and exit
    bool isFromMenus = false;          ///< the scripted player starts at the first scene and goes through the menus
    bool isSurvival = false;           ///< the scripted player plays survival instead of a story level
    bool isBuyingFighter = false;      ///< on its way through the menus the scripted player buys the next fighter
    std::string sceneName;             ///< empty: the first scene of build.json
    std::string contentDir;            ///< empty: the content folder the program was built with
    std::string profilePath;           ///< empty: PlayerPrefs::DefaultPath()
    std::string screenshotPath;
    std::optional<double> seconds;     ///< run length in real (or virtual) seconds
    std::optional<int> frames;         ///< run length in frames; the screenshot is taken after this many
    std::optional<int> fps;            ///< frame rate cap; unset: the display's rate
    std::optional<int> quality;        ///< renderer quality level 0..5
    std::optional<int> physicsThreads; ///< 1..8; unset: INKFIST_PHYSICS_THREADS or the machine's default
    unsigned seed = 0;                 ///< 0 picks a seed from the clock
    std::optional<int> level;          ///< level number (from 1) the scripted player plays
    std::optional<int> difficulty;     ///< 0 easy, 1 medium, 2 hard, 3 impossible, for the scripted player
    std::string adsFill; ///< "none", "fill" or "fail": every ad load's outcome; empty: content's fill rate
    std::optional<double> soakSeconds; ///< wall seconds the long-run player plays on; implies isAutoplay
};

struct CommandLineResult
{
    std::optional<LaunchOptions> options; ///< empty when the arguments are wrong
    std::string error;                    ///< one line, set when options is empty
};

class CommandLine
{
public:
    /// Parses the arguments after the program name. Accepts `--name value` and `--name=value`.
    [[nodiscard]] static CommandLineResult Parse(const std::vector<std::string>& args);
    [[nodiscard]] static CommandLineResult Parse(int argc, const char* const* argv);
    /// The text `--help` prints.
    [[nodiscard]] static std::string Usage();
};

} // namespace engine
