#pragma once
// A fresh folder under the system temp dir for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace game::testing_support
{

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "inkfist-profile-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr) << "mkdtemp failed";
        root = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] std::string Path() const { return root.string(); }
    [[nodiscard]] std::string Path(const std::string& name) const { return (root / name).string(); }

    /// Writes `text` to the file `name` below the folder, creating its folders.
    void Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path file = root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path root;
};

} // namespace game::testing_support
