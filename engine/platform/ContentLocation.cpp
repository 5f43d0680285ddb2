/*
 * Finds the content folder by looking for build.json in the installed layout next to the
 * executable's folder, and returns the built-in path when that folder is unknown or the file is
 * missing.
 */
#include "engine/platform/ContentLocation.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace engine
{

std::string ContentLocation::ExecutableFolder()
{
    char* base = SDL_GetBasePath();
    if (base == nullptr)
    {
        return {};
    }
    std::string folder = base;
    SDL_free(base);
    return folder;
}

std::string ContentLocation::Resolve(const std::string& executableFolder, const std::string& builtIn)
{
    if (executableFolder.empty())
    {
        return builtIn;
    }
    namespace fs = std::filesystem;
    // The error code keeps a failed lookup from throwing; it counts as not found.
    std::error_code ec;
    const fs::path installed = (fs::path(executableFolder) / ".." / "share" / "inkfist").lexically_normal();
    if (fs::is_regular_file(installed / "build.json", ec))
    {
        return installed.string();
    }
    return builtIn;
}

} // namespace engine
