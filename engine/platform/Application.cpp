/*
 * Holds two process-wide values, the identifier and the focus flag, and passes quit and web page
 * requests on to the engine and SDL. Getters and setters reach each value through one accessor
 * that returns a reference. OpenURL puts its text through IsOpenableUrl first, so SDL_OpenURL sees
 * only http and https addresses that name a host.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine
{
namespace
{
std::string& IdentifierValue()
{
    // Built on the first call, so another file's static initialiser can use it whatever the
    // initialisation order.
    static std::string value = "com.inkfist.game";
    return value;
}

bool& FocusValue()
{
    static bool value = true;
    return value;
}
} // namespace

const std::string& Application::identifier()
{
    return IdentifierValue();
}

void Application::SetIdentifier(std::string value)
{
    IdentifierValue() = std::move(value);
}

bool Application::isFocused()
{
    return FocusValue();
}

void Application::SetFocused(bool isOn)
{
    FocusValue() = isOn;
}

void Application::Quit()
{
    if (Engine::Exists())
    {
        Engine::Get().RequestQuit();
    }
}

bool Application::IsOpenableUrl(std::string_view url)
{
    auto startsWithNoCase = [&](std::string_view prefix)
    {
        // The size test must come first, or std::equal would read past a short url. Only the url's
        // letters are lowered, so prefixes have to be given in lower case.
        return url.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    std::size_t hostStart = 0;
    if (startsWithNoCase("https://"))
    {
        hostStart = 8;
    }
    else if (startsWithNoCase("http://"))
    {
        hostStart = 7;
    }
    else
    {
        return false;
    }
    // A real address has no spaces or control characters; text that does is not a page to open.
    const bool isClean = std::none_of(url.begin(), url.end(),
                                      [](char c)
                                      {
                                          const auto u = static_cast<unsigned char>(c);
                                          return u <= 0x20 || u == 0x7f;
                                      });
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string_view host = url.substr(hostStart, hostEnd - hostStart);
    return isClean && !host.empty();
}

bool Application::OpenURL(std::string_view url)
{
    if (!IsOpenableUrl(url))
    {
        Log::Warning("platform", "refused to open \"" + std::string(url) + "\": only http and https addresses open");
        return false;
    }
    // A string_view need not end in a null character, which SDL_OpenURL relies on.
    const std::string text(url);
    // SDL starts the desktop's opener (xdg-open on Linux) with the address as its only argument.
    if (SDL_OpenURL(text.c_str()) != 0)
    {
        Log::Warning("platform", "could not open " + text + ": " + SDL_GetError());
        return false;
    }
    Log::Info("platform", "opened " + text);
    return true;
}

} // namespace engine
