#pragma once
// A project file written into the temporary folder for one test; removed, and the layer table put back to
// its built-in state, when the test is done.

#include "engine/core/Layers.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine
{

class TempProjectFile
{
public:
    explicit TempProjectFile(const std::string& text)
        : path((std::filesystem::temp_directory_path() /
                ("inkfist_project_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json"))
                   .string())
    {
        std::ofstream(path) << text;
    }
    ~TempProjectFile()
    {
        std::filesystem::remove(path);
        Layers::ResetDefaults();
    }
    TempProjectFile(const TempProjectFile&) = delete;
    TempProjectFile& operator=(const TempProjectFile&) = delete;

    /// Loads the file into the layer table; the error text, or "" on success.
    [[nodiscard]] std::string Load() const
    {
        std::string error;
        return Layers::LoadProject(path, &error) ? std::string() : error;
    }

    std::string path;
};

} // namespace engine
