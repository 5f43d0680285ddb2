/*
 * Turns argument strings into a LaunchOptions or a single error line, stopping at the first
 * mistake. Parse walks the list once: flags are matched in the loop itself, while options with a
 * value are looked up in a static table whose rows check and store their own text. Combinations
 * are tested only after the whole list is read, so the order of the options does not matter. The
 * result holds its own copies of the text, and nothing here touches the disk.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

namespace engine
{
namespace
{

constexpr int kMaxFps = 1000;  // above this a frame cap measures nothing but timer noise
constexpr int kMaxQuality = 5; // the renderer's highest quality level

// Reads the whole text as one number or gives nothing. std::from_chars skips no leading spaces and
// takes no plus sign, and it stops at the first character that does not fit, so the ptr test is
// what refuses "12abc" instead of keeping 12. A number too large for T is refused through ec.
template <class T> std::optional<T> ParseNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
    {
        return std::nullopt;
    }
    return value;
}

// Parses as long long, so a number past int is still read and then refused by the range test
// instead of being narrowed: with the range 1 to 1000, "1000" gives 1000, while "0", "1001" and
// "4294967297" give nothing.
std::optional<int> ParseIntIn(std::string_view text, int low, int high)
{
    auto value = ParseNumber<long long>(text);
    if (!value || *value < low || *value > high)
    {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

CommandLineResult Fail(std::string message)
{
    return CommandLineResult{std::nullopt, std::move(message)};
}

// One option that takes a value. Its apply may write to the options before it checks the text,
// because Parse drops the whole LaunchOptions when it returns false. Limits named in expects are
// plain text, so changing one such as kMaxFps means changing the wording too.
struct ValueOption
{
    std::string_view name;
    std::string_view expects; // how a wrong value is described in the error line
    std::function<bool(LaunchOptions&, std::string_view)> apply;
};

// The table is built on the first call and then stays in place, so Parse can hold a pointer to a
// row. A new option with a value needs a row here and a line in Usage.
const std::vector<ValueOption>& ValueOptions()
{
    constexpr int kIntMax = std::numeric_limits<int>::max();
    static const std::vector<ValueOption> options = {
        {"--scene", "a scene name",
         [](LaunchOptions& o, std::string_view v)
         {
             o.sceneName = v;
             return !v.empty();
         }},
        {"--content", "a folder",
         [](LaunchOptions& o, std::string_view v)
         {
             o.contentDir = v;
             return !v.empty();
         }},
        {"--profile", "a file path",
         [](LaunchOptions& o, std::string_view v)
         {
             o.profilePath = v;
             return !v.empty();
         }},
        {"--screenshot", "a file path",
         [](LaunchOptions& o, std::string_view v)
         {
             o.screenshotPath = v;
             return !v.empty();
         }},
        {"--seconds", "a positive number of seconds",
         [](LaunchOptions& o, std::string_view v)
         {
             auto s = ParseNumber<double>(v);
             // from_chars reads "inf" and "nan" as valid doubles. NaN would also slip past the
             // comparison with zero, which is false for it, so isfinite has to catch it.
             if (!s || !std::isfinite(*s) || *s <= 0.0)
             {
                 return false;
             }
             o.seconds = *s;
             return true;
         }},
        {"--frames", "a positive whole number",
         [](LaunchOptions& o, std::string_view v)
         {
             o.frames = ParseIntIn(v, 1, kIntMax);
             return o.frames.has_value();
         }},
        {"--fps", "a whole number from 1 to 1000",
         [](LaunchOptions& o, std::string_view v)
         {
             o.fps = ParseIntIn(v, 1, kMaxFps);
             return o.fps.has_value();
         }},
        {"--quality", "a level from 0 to 5",
         [](LaunchOptions& o, std::string_view v)
         {
             o.quality = ParseIntIn(v, 0, kMaxQuality);
             return o.quality.has_value();
         }},
        {"--physics-threads", "a thread count from 1 to 8",
         [](LaunchOptions& o, std::string_view v)
         {
             o.physicsThreads = ParseIntIn(v, 1, 8);
             return o.physicsThreads.has_value();
         }},
        {"--level", "a level number from 1",
         [](LaunchOptions& o, std::string_view v)
         {
             o.level = ParseIntIn(v, 1, kIntMax);
             return o.level.has_value();
         }},
        {"--difficulty", "easy, medium, hard, impossible or 0 to 3",
         [](LaunchOptions& o, std::string_view v)
         {
             static constexpr std::string_view kNames[] = {"easy", "medium", "hard", "impossible"};
             // Cleared first because digits are tried only when no name matched: with
             // "--difficulty easy --difficulty 2", a left-over 0 would hide the 2. The index in
             // kNames is the stored level, so "hard" and "2" both give 2.
             o.difficulty.reset();
             for (int i = 0; i < 4; ++i)
             {
                 if (v == kNames[i])
                 {
                     o.difficulty = i;
                 }
             }
             if (!o.difficulty)
             {
                 o.difficulty = ParseIntIn(v, 0, 3);
             }
             return o.difficulty.has_value();
         }},
        {"--ads", "none, fill or fail",
         [](LaunchOptions& o, std::string_view v)
         {
             o.adsFill = v;
             return v == "none" || v == "fill" || v == "fail";
         }},
        {"--soak", "a positive number of seconds",
         [](LaunchOptions& o, std::string_view v)
         {
             auto s = ParseNumber<double>(v);
             if (!s || !std::isfinite(*s) || *s <= 0.0)
             {
                 return false;
             }
             o.soakSeconds = *s;
             // A soak run is a scripted one, so the later checks accept --level or --difficulty
             // with --soak even when --autoplay is not given.
             o.isAutoplay = true;
             return true;
         }},
        {"--seed", "a whole number from 0 to 4294967295",
         [](LaunchOptions& o, std::string_view v)
         {
             // Read wider than unsigned so that 4294967296 is refused instead of wrapping to 0,
             // which asks for a seed from the clock. An unsigned type also makes from_chars reject
             // a minus sign.
             auto s = ParseNumber<unsigned long long>(v);
             if (!s || *s > std::numeric_limits<unsigned>::max())
             {
                 return false;
             }
             o.seed = static_cast<unsigned>(*s);
             return true;
         }},
    };
    return options;
}

} // namespace

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args)
{
    LaunchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only the first equals sign splits, so "--scene=a=b" gives the value "a=b". A single-dash
        // word is not split, which makes "-h=1" an unknown option.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos)
        {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }

        // A name listed here needs its own assignment below, or it would be accepted and do
        // nothing.
        const bool isFlag = name == "--headless" || name == "--fullscreen" || name == "--help" || name == "-h" ||
                            name == "--autoplay" || name == "--from-menus" || name == "--survival" ||
                            name == "--analytics-report" || name == "--buy-fighter";
        if (isFlag)
        {
            if (inlineValue)
            {
                return Fail("option " + std::string(name) + " takes no value");
            }
            // The |= keeps what an earlier argument set; a plain assignment would clear it as soon
            // as another flag is read.
            options.isHeadless |= name == "--headless";
            options.isFullscreen |= name == "--fullscreen";
            options.isAutoplay |= name == "--autoplay";
            options.wantsAnalyticsReport |= name == "--analytics-report";
            options.isFromMenus |= name == "--from-menus";
            options.isSurvival |= name == "--survival";
            options.isBuyingFighter |= name == "--buy-fighter";
            options.wantsHelp |= name == "--help" || name == "-h";
            continue;
        }

        const ValueOption* option = nullptr;
        for (const ValueOption& candidate : ValueOptions())
        {
            option = candidate.name == name ? &candidate : option;
        }
        if (option == nullptr)
        {
            return Fail("unknown option: " + std::string(arg) + " (see --help)");
        }
        std::string_view value;
        if (inlineValue)
        {
            value = *inlineValue;
        }
        else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--"))
        {
            // Advancing i uses up the value, so the loop does not read it as an option. A single
            // dash is let through: "--seconds -5" takes "-5" and then fails with a message that
            // quotes it, while "--seconds --headless" counts as a missing value.
            value = args[++i];
        }
        else
        {
            return Fail("option " + std::string(name) + " needs " + std::string(option->expects));
        }
        if (!option->apply(options, value))
        {
            return Fail("option " + std::string(name) + " needs " + std::string(option->expects) + ", not \"" +
                        std::string(value) + "\"");
        }
    }

    // Help wins over the combination checks below, so "--help --level 3" still shows the text. A
    // bad option anywhere in the list has already failed by now.
    if (options.wantsHelp)
    {
        return CommandLineResult{options, ""};
    }
    if (!options.screenshotPath.empty() && options.isHeadless)
    {
        return Fail("--screenshot needs a window; it cannot be combined with --headless");
    }
    // With --autoplay the screenshot file names a series: the scripted player picks the moments.
    if (!options.screenshotPath.empty() && !options.frames && !options.isAutoplay)
    {
        return Fail("--screenshot needs --frames N (the frame after which the picture is taken)");
    }
    if ((options.level || options.difficulty) && !options.isAutoplay)
    {
        return Fail("--level and --difficulty choose what --autoplay plays; add --autoplay");
    }
    if (options.isFromMenus && !options.isAutoplay)
    {
        return Fail("--from-menus says where --autoplay starts; add --autoplay");
    }
    if (options.isFromMenus && !options.sceneName.empty())
    {
        return Fail("--from-menus starts at the first scene of the build; drop --scene");
    }
    // The --from-menus check above has already required --autoplay, so testing isFromMenus covers
    // both.
    if (options.isBuyingFighter && !options.isFromMenus)
    {
        return Fail("--buy-fighter is done on the way through the menus; add --autoplay --from-menus");
    }
    if (options.isSurvival && (!options.isAutoplay || options.level))
    {
        return Fail("--survival is played by --autoplay, without --level");
    }
    return CommandLineResult{options, ""};
}

// Starts at 1 to leave out the program name, so an argc of 0 or 1 gives an empty list and the
// default options. The strings made here only need to live for the call, because LaunchOptions
// copies what it keeps.
CommandLineResult CommandLine::Parse(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
    {
        args.emplace_back(argv[i]);
    }
    return Parse(args);
}

// The names, ranges and defaults in this text are written by hand and not taken from ValueOptions
// or the flag list, so a change there has to be repeated here.
std::string CommandLine::Usage()
{
    return "usage: inkfist [options]\n"
           "  --headless          run without a window, renderer or audio device, on a virtual clock\n"
           "  --fullscreen        open the window full screen\n"
           "  --scene NAME        start in this scene (default: the first scene of build.json)\n"
           "  --seconds S         stop after S seconds\n"
           "  --frames N          stop after N frames\n"
           "  --screenshot FILE   write a PNG of frame N (needs --frames N) and exit; with --autoplay,\n"
           "                      FILE-NN.png at each wave and at the result\n"
           "  --fps N             cap the frame rate (default: the display's rate)\n"
           "  --quality Q         renderer quality level 0..5\n"
           "  --seed N            random seed (0: from the clock)\n"
           "  --autoplay          a scripted player plays the level and prints the outcome\n"
           "  --from-menus        --autoplay starts at the start-up scene and reaches the level through the\n"
           "                      menus, pressing what a person presses\n"
           "  --buy-fighter       with --from-menus: on the way, open the fighters shop and buy the fighter\n"
           "                      after the first (when the profile's cash covers it)\n"
           "  --level N           the level --autoplay plays (default 1; the story follows --scene)\n"
           "  --survival          --autoplay plays survival (with --scene StoryOne_Levels); with\n"
           "                      --seconds S it stops after S seconds and prints kills, cash and time\n"
           "  --difficulty D      easy, medium, hard or impossible for --autoplay (default medium)\n"
           "  --ads MODE          every ad load: none (no ad to give), fill (always an ad) or fail (a network\n"
           "                      error); default: the fill rates of content/ads.json\n"
           "  --analytics-report  print, per event name, how many events the profile's event log holds and\n"
           "                      the time of the last one, then exit\n"
           "  --soak S            play level after level (next, retry, menus) for S wall-clock seconds,\n"
           "                      printing memory and live objects at scene changes\n"
           "  --profile PATH      the profile database (default: $XDG_DATA_HOME/inkfist/profile.db); its event\n"
           "                      log is kept beside it (profile.events.db)\n"
           "  --content DIR       the content folder\n"
           "  --physics-threads N threads the physics steps on (default: the cores minus one, at most 4)\n";
}

} // namespace engine
