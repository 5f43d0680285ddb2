#include "engine/platform/App.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace engine
{
namespace
{

struct RunResult
{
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
        argStore.insert(argStore.begin(), launcher);
    }
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // The child gets this environment without any display or video driver choice, plus the given settings.
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("SDL_VIDEODRIVER="))
        {
            envStore.push_back(entry);
        }
    }
    envStore.insert(envStore.end(), setVariables.begin(), setVariables.end());
    std::vector<char*> envp;
    for (std::string& e : envStore)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    RunResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::stringstream text;
    text << std::ifstream(errPath).rdbuf();
    result.errorOutput = text.str();
    std::remove(errPath.c_str());
    return result;
}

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
    std::remove(profile.c_str());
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

} // namespace
} // namespace engine
