#pragma once
// Where the game's content folder is when no --content is given: an installed game keeps it in
// ../share/inkfist beside its bin/ folder; a developer build falls back to the source tree's content/.

#include <string>

namespace engine
{

class ContentLocation
{
public:
    /// The folder holding this executable (with a trailing slash), or empty when the platform cannot say.
    [[nodiscard]] static std::string ExecutableFolder();
    /// `executableFolder`/../share/inkfist when it holds a build.json, else `builtIn`.
    [[nodiscard]] static std::string Resolve(const std::string& executableFolder, const std::string& builtIn);
};

} // namespace engine
