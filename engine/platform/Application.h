#pragma once
// What the game asks of the running application: its package identifier, whether it has the player's
// attention, quitting, and opening a web page in the system browser. Static like Time, because game code
// calls it from anywhere; App keeps the focus state current.

#include <string>
#include <string_view>

namespace engine
{

class Application
{
public:
    Application() = delete;

    /// The package identifier of this build ("com.inkfist.game"); store pages are addressed by it.
    [[nodiscard]] static const std::string& identifier();
    static void SetIdentifier(std::string value);

    /// False while the window is minimised or another window has the keyboard. Headless runs are focused.
    [[nodiscard]] static bool isFocused();
    /// App's hook: the window gained or lost the player's attention.
    static void SetFocused(bool isOn);

    /// Ends the run after the current frame (no-op without an engine).
    static void Quit();

    /// Opens an http or https address in the system browser. The address is handed to the desktop's
    /// opener as one argument, never through a shell. False (with a log line) when the address is refused
    /// or no opener could start.
    static bool OpenURL(std::string_view url);
    /// True for an absolute http:// or https:// address with a host and no spaces or control characters.
    [[nodiscard]] static bool IsOpenableUrl(std::string_view url);
};

} // namespace engine
