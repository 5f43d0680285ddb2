/*
 * Starts the built game program as a child process and judges it from outside, by its exit status
 * and what it writes to stderr. Each test passes its arguments to RunGame, which waits for the
 * program to end and returns both; ComplaintLines then drops the informational lines where a test
 * counts messages. Covered are refused arguments, headless runs that end by themselves, content
 * files cut short and a profile that can't be opened. Files are made in the test's temporary
 * folder, several with the process id in their name so that test processes running side by side
 * don't collide.
 */
#include "engine/platform/App.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. It must stay outside the namespaces, or it would
// name a different variable.
extern char** environ;

namespace engine
{
namespace
{

struct RunResult
{
    // Stays -1 if the program can't be started or is ended by a signal; a real exit status is
    // between 0 and 255, so the two can't be confused.
    int status = -1;
    std::string errorOutput;
};

/// Runs the game program with `args` and its stderr captured, without a display and with `setVariables` added.
RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& setVariables = {})
{
    const std::string errPath = ::testing::TempDir() + "inkfist_stderr_" + std::to_string(::getpid()) + ".txt";
    std::vector<std::string> argStore = {INK_BINARY};
    if (const std::string launcher = INK_BINARY_LAUNCHER; !launcher.empty())
    {
        // With a launcher set, that is the program started, and the game's path becomes its first
        // argument.
        argStore.insert(argStore.begin(), launcher);
    }
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
    {
        // argv points into argStore's strings, so argStore must not change from here until the
        // child has been started.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // The child gets this environment without any display or video driver choice, plus the given settings.
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        // The "=" in each prefix limits the match to that exact variable.
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("SDL_VIDEODRIVER="))
        {
            envStore.push_back(entry);
        }
    }
    // Added after the filter, so a caller can still set one of the variables dropped above.
    envStore.insert(envStore.end(), setVariables.begin(), setVariables.end());
    std::vector<char*> envp;
    for (std::string& e : envStore)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the child's stderr. Truncating clears anything left by an earlier process
    // that had the same id.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    RunResult result;
    pid_t pid = 0;
    // posix_spawn returns 0 on success and doesn't search PATH, so argv[0] has to be a path to the
    // program.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        // Returns once the child has ended, so its stderr file is complete when it is read below.
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::stringstream text;
    // An empty file sets the stream's fail bit, but str() still gives the empty string that is
    // wanted.
    text << std::ifstream(errPath).rdbuf();
    result.errorOutput = text.str();
    std::remove(errPath.c_str());
    return result;
}

// Every case must end with the refused status and mention its text somewhere in stderr, so the
// wording around it can change freely.
TEST(App, RefusedStartsExitWithStatusTwoAndSayWhy)
{
    const std::string profile = "--profile=" + ::testing::TempDir() + "app_refused.db";
    struct Case
    {
        std::vector<std::string> args;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--fps"}, "--fps"},
        {{"--headless", "--scene", "Nowhere", profile}, "unknown scene: Nowhere"},
        {{"--headless", "--content", "/nonexistent/content", profile}, "/nonexistent/content"},
        // No display: the window cannot open, and the message points at --headless.
        {{"--frames", "1", profile}, "--headless"},
    };
    for (const Case& c : cases)
    {
        RunResult run = RunGame(c.args);
        EXPECT_EQ(run.status, App::kExitRefused) << c.args.front() << ": " << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.mentions), std::string::npos) << run.errorOutput;
    }
}

TEST(App, HeadlessRunEndsByItselfAndKeepsTheProfile)
{
    const std::string profile = ::testing::TempDir() + "app_headless.db";
    // A profile left from an earlier run would let the check at the end pass without these runs
    // having made one.
    std::remove(profile.c_str());
    // One run is limited by time and one by frames. Both use the same profile, so the second opens
    // what the first left.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--seconds", "0.5"}, std::vector<std::string>{"--frames", "3", "--seed", "9"}})
    {
        std::vector<std::string> all = {"--headless", "--profile", profile};
        all.insert(all.end(), args.begin(), args.end());
        RunResult run = RunGame(all);
        EXPECT_EQ(run.status, App::kExitOk) << args.front() << ": " << run.errorOutput;
    }
    EXPECT_TRUE(std::ifstream(profile).good()) << "the profile opened at " << profile;
    std::remove(profile.c_str());
}

/// Lines the program wrote to stderr, the engine's informational ones left out.
std::vector<std::string> ComplaintLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);)
    {
        // Anything else counts, even an empty line, so the tests that expect one line also catch
        // stray output.
        if (!line.starts_with("[info]"))
        {
            lines.push_back(line);
        }
    }
    return lines;
}

// Each round breaks one file in a fresh copy of the content, so the single complaint can only be
// about that file. The status must be the failure one, which sets damaged content apart from
// refused arguments.
TEST(App, DamagedContentStopsWithOneLineNamingTheFile)
{
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(::testing::TempDir()) / ("app_damaged_content_" + std::to_string(::getpid()));
    const std::string profile = "--profile=" + (copy / "profile.db").string();
    for (const char* damaged : {"templates/LevelScreens.json", "sprites/HandPointer.png", "audio/sounds.json"})
    {
        // Removes the last round's damaged file, and its profile too, which lies in the same
        // folder.
        fs::remove_all(copy);
        fs::create_directories(copy);
        fs::copy(INK_CONTENT_DIR, copy / "content", fs::copy_options::recursive);
        const fs::path file = copy / "content" / damaged;
        fs::resize_file(file, fs::file_size(file) / 2); // a copy cut short
        RunResult run = RunGame({"--headless", "--frames", "3", "--content", (copy / "content").string(), profile});
        EXPECT_EQ(run.status, App::kExitFailure) << damaged << ": " << run.errorOutput;
        const std::vector<std::string> lines = ComplaintLines(run.errorOutput);
        // An assertion that stops the test, because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << run.errorOutput;
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    }
    fs::remove_all(copy);
}

TEST(App, AProfileThatCannotBeOpenedSaysSoOnceAndPlaysOn)
{
    // A folder that cannot be made (its parent is a file) stands in for one without write permission,
    // which a test running as root could not show.
    const std::string blocker = ::testing::TempDir() + "app_profile_blocker_" + std::to_string(::getpid());
    // The unnamed stream closes at the end of this statement, so the file exists before the game
    // starts.
    std::ofstream(blocker) << "a file, not a folder";
    RunResult run = RunGame({"--headless", "--frames", "30", "--profile", blocker + "/inkfist/profile.db"});
    // Losing the profile is not a failure: the run still finishes its 30 frames with the normal
    // status.
    EXPECT_EQ(run.status, App::kExitOk) << run.errorOutput;
    const std::vector<std::string> lines = ComplaintLines(run.errorOutput);
    ASSERT_EQ(lines.size(), 1u) << run.errorOutput;
    EXPECT_NE(lines[0].find("playing on without saving"), std::string::npos) << lines[0];
    std::remove(blocker.c_str());
}

} // namespace
} // namespace engine
