/*
 * Runs the command line parser over two tables, one of argument lists that must be accepted and
 * one of lists that must be refused, then checks the argc/argv form by itself. An accepted row
 * carries a predicate over the parsed options; a refused row carries text that the error has to
 * contain. Between them the tables also pin the rules that tie options together, such as those
 * that need --autoplay. A result is expected to hold either options with an empty error, or an
 * error and no options.
 */
#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine
{
namespace
{

// One argument list that must parse, without a program name in front. The expectation is a
// predicate rather than a complete LaunchOptions, so a row speaks about the fields it names and
// stays valid when other options gain new defaults.
struct AcceptedCase
{
    const char* name;
    std::vector<std::string> args;
    // Receives the options after the loop has asserted that they exist, so a predicate need not
    // handle a failed parse.
    std::function<bool(const LaunchOptions&)> holds;
};

TEST(CommandLine, AcceptsEachOptionInBothForms)
{
    // Several rows sit on a limit whose other side is in the refused table: seed 4294967295 is the
    // largest 32-bit unsigned value and 4294967296 is refused, quality takes 0 and 5 but not -1 or
    // 6. The help row joins --headless with --screenshot, a pair refused elsewhere, so asking for
    // help has to win over the rules between options. The name easy and the number 0 are the same
    // difficulty.
    const std::vector<AcceptedCase> cases = {
        {"no arguments keep every default",
         {},
         [](const LaunchOptions& o)
         {
             return !o.isHeadless && !o.isFullscreen && o.sceneName.empty() && !o.seconds && !o.frames && !o.fps &&
                    !o.quality && o.seed == 0 && o.profilePath.empty() && o.contentDir.empty();
         }},
        {"headless", {"--headless"}, [](const LaunchOptions& o) { return o.isHeadless; }},
        {"fullscreen", {"--fullscreen"}, [](const LaunchOptions& o) { return o.isFullscreen; }},
        {"scene", {"--scene", "Menus"}, [](const LaunchOptions& o) { return o.sceneName == "Menus"; }},
        {"scene with =",
         {"--scene=StoryOne_Levels"},
         [](const LaunchOptions& o) { return o.sceneName == "StoryOne_Levels"; }},
        {"fractional seconds", {"--seconds", "2.5"}, [](const LaunchOptions& o) { return o.seconds == 2.5; }},
        {"seed", {"--seed", "4294967295"}, [](const LaunchOptions& o) { return o.seed == 4294967295u; }},
        {"profile", {"--profile", "/tmp/p.db"}, [](const LaunchOptions& o) { return o.profilePath == "/tmp/p.db"; }},
        {"content", {"--content=/c"}, [](const LaunchOptions& o) { return o.contentDir == "/c"; }},
        {"screenshot after frames",
         {"--screenshot", "a.png", "--frames", "30"},
         [](const LaunchOptions& o) { return o.screenshotPath == "a.png" && o.frames == 30; }},
        {"fps", {"--fps", "30"}, [](const LaunchOptions& o) { return o.fps == 30; }},
        {"quality bounds", {"--quality", "0"}, [](const LaunchOptions& o) { return o.quality == 0; }},
        {"quality top", {"--quality=5"}, [](const LaunchOptions& o) { return o.quality == 5; }},
        {"physics threads", {"--physics-threads", "4"}, [](const LaunchOptions& o) { return o.physicsThreads == 4; }},
        {"help", {"--help", "--headless", "--screenshot", "x.png"}, [](const LaunchOptions& o) { return o.wantsHelp; }},
        {"headless run",
         {"--headless", "--scene", "Menus", "--seconds", "3", "--seed", "7"},
         [](const LaunchOptions& o)
         { return o.isHeadless && o.sceneName == "Menus" && o.seconds == 3.0 && o.seed == 7u; }},
        {"autoplay alone keeps level and difficulty unset",
         {"--headless", "--autoplay"},
         [](const LaunchOptions& o) { return o.isAutoplay && !o.level && !o.difficulty; }},
        {"autoplay level and difficulty by name",
         {"--autoplay", "--level", "3", "--difficulty=easy"},
         [](const LaunchOptions& o) { return o.level == 3 && o.difficulty == 0; }},
        {"difficulty by number",
         {"--autoplay", "--difficulty", "3"},
         [](const LaunchOptions& o) { return o.difficulty == 3; }},
        {"autoplay screenshot series needs no frame count",
         {"--autoplay", "--screenshot", "run.png"},
         [](const LaunchOptions& o) { return o.screenshotPath == "run.png" && !o.frames; }},
        {"autoplay survival for a number of seconds",
         {"--autoplay", "--survival", "--seconds", "90"},
         [](const LaunchOptions& o) { return o.isSurvival && o.seconds == 90.0 && !o.level; }},
        {"autoplay from the front door",
         {"--headless", "--autoplay", "--from-menus", "--level", "2"},
         [](const LaunchOptions& o) { return o.isFromMenus && o.isAutoplay && o.level == 2; }},
        {"a purchase on the way in",
         {"--autoplay", "--from-menus", "--buy-fighter"},
         [](const LaunchOptions& o) { return o.isBuyingFighter && o.isFromMenus; }},
        {"ad fill override", {"--ads", "fail"}, [](const LaunchOptions& o) { return o.adsFill == "fail"; }},
        {"ad fill override with =", {"--ads=none"}, [](const LaunchOptions& o) { return o.adsFill == "none"; }},
        {"analytics report", {"--analytics-report"}, [](const LaunchOptions& o) { return o.wantsAnalyticsReport; }},
    };
    for (const AcceptedCase& c : cases)
    {
        CommandLineResult result = CommandLine::Parse(c.args);
        // This has to be an ASSERT because the next line dereferences the options. A row that
        // fails here ends the test, while a failing predicate lets the remaining rows run.
        ASSERT_TRUE(result.options.has_value()) << c.name << ": " << result.error;
        EXPECT_TRUE(c.holds(*result.options)) << c.name;
        EXPECT_TRUE(result.error.empty()) << c.name;
    }
}

// One argument list that must be refused. The rows have no name, so the test prints the arguments
// themselves when one fails.
struct RejectedCase
{
    std::vector<std::string> args;
    // Looked up as a substring, which leaves the wording of the message free. It can be an option
    // the user did not type: --from-menus alone must bring up --autoplay, the option it depends
    // on.
    const char* errorMentions;
};

TEST(CommandLine, RejectsWrongArgumentsWithOneLine)
{
    // The rows cover unknown options, missing or empty values, values out of range and options
    // that conflict. A number must use up its whole text, so 1s is refused, and an option standing
    // where a value belongs is not taken as that value, as in --scene followed by --headless.
    // Switches such as --headless accept no value, hence the =yes rows.
    const std::vector<RejectedCase> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--from-menus"}, "--autoplay"},
        {{"--autoplay", "--from-menus", "--scene", "Menus"}, "--scene"},
        {{"--autoplay", "--from-menus=yes"}, "--from-menus"},
        {{"--autoplay", "--buy-fighter"}, "--from-menus"},
        {{"-x"}, "-x"},
        {{"level1"}, "level1"},
        {{"--scene"}, "--scene"},
        {{"--scene", "--headless"}, "--scene"},
        {{"--scene="}, "--scene"},
        {{"--seconds", "abc"}, "abc"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "1s"}, "1s"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "2.5"}, "--frames"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "100000"}, "--fps"},
        {{"--quality", "6"}, "--quality"},
        {{"--quality", "-1"}, "--quality"},
        {{"--physics-threads", "0"}, "--physics-threads"},
        {{"--physics-threads", "9"}, "--physics-threads"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--headless=yes"}, "--headless"},
        {{"--screenshot", "a.png"}, "--frames"},
        {{"--headless", "--screenshot", "a.png", "--frames", "3"}, "--headless"},
        {{"--autoplay=yes"}, "--autoplay"},
        {{"--autoplay", "--level", "0"}, "--level"},
        {{"--autoplay", "--difficulty", "nightmare"}, "nightmare"},
        {{"--autoplay", "--difficulty", "easy", "--difficulty", "4"}, "--difficulty"},
        {{"--level", "2"}, "--autoplay"},
        {{"--survival"}, "--autoplay"},
        {{"--autoplay", "--survival", "--level", "3"}, "--level"},
        {{"--ads", "sometimes"}, "sometimes"},
        {{"--ads"}, "--ads"},
        {{"--analytics-report=yes"}, "--analytics-report"},
    };
    for (const RejectedCase& c : cases)
    {
        std::string joined;
        for (const std::string& a : c.args)
        {
            joined += a + " ";
        }
        CommandLineResult result = CommandLine::Parse(c.args);
        EXPECT_FALSE(result.options.has_value()) << joined;
        EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << joined << "-> " << result.error;
        // A newline anywhere fails the row, even at the end, so the message must come without its
        // own line break.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << joined << "-> " << result.error;
    }
}

// The refused table shows that a bare word such as level1 is an error. If argv[0] were parsed like
// the rest, this call would fail too, so its success shows that the name was skipped.
TEST(CommandLine, ArgvFormSkipsTheProgramName)
{
    const char* argv[] = {"inkfist", "--fps", "24"};
    // The count includes the program name: 3 entries here, of which two are arguments.
    CommandLineResult result = CommandLine::Parse(3, argv);
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_EQ(result.options->fps, 24);
}

} // namespace
} // namespace engine
