/*
 * Checks the static Application calls: which addresses count as openable, what the identifier is,
 * and that a quit request shows up in a running Engine.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

TEST(Application, OnlyWebAddressesAreOpenable)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://play.example.com/store/apps/details?id=com.inkfist.game", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a#b", true},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"market://details?id=com.inkfist.game", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"; rm -rf ~", false},
    };
    for (const auto& [url, isOpenable] : cases)
    {
        EXPECT_EQ(Application::IsOpenableUrl(url), isOpenable) << url;
    }
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
}

TEST(Application, IdentifierAndQuit)
{
    EXPECT_EQ(Application::identifier(), "com.inkfist.game");
    Engine engine({.contentRoot = INK_CONTENT_DIR, .seed = 1});
    EXPECT_FALSE(engine.QuitRequested());
    // Quit is given no engine, so the one that should notice must already exist.
    Application::Quit();
    EXPECT_TRUE(engine.QuitRequested());
}

} // namespace
} // namespace engine
