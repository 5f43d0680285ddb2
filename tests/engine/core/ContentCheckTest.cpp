/*
 * Builds a small content folder in the temporary directory, damages it one way at a time and runs
 * ContentCheck::Run over it. Run answers with a bool and fills an error string, and the tests look
 * at both: sound content passes, while a broken file, a refusal by an extra check or a missing
 * folder fails with a message naming the culprit.
 */
#include "engine/core/ContentCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine
{
namespace
{

namespace fs = std::filesystem;

class ContentCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::path(testing::TempDir()) / ("content_check_" + std::to_string(::getpid()));
        // Files left by an earlier run, or by the previous case when a test calls SetUp again,
        // would spoil the sound starting state.
        fs::remove_all(root);
        fs::create_directories(root / "templates");
        Write("build.json", R"({"scenes": ["Splash"]})");
        Write("templates/Crate.json", R"({"name": "Crate", "components": []})");
        Write("data/Names.txt", "Brush\nQuill\n{"); // not JSON: never parsed
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& relative, const std::string& text)
    {
        // An ofstream creates no directories, and SetUp makes only templates itself.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path root;
};

TEST_F(ContentCheckTest, SoundContentPasses)
{
    std::string error;
    EXPECT_TRUE(ContentCheck::Run(root.string(), &error)) << error;
}

TEST_F(ContentCheckTest, ACutShortOrEmptyFileIsNamedWithItsProblem)
{
    const struct
    {
        const char* file;
        const char* text;
        const char* problem;
    } cases[] = {
        {"templates/Crate.json", R"({"name": "Crate", "compo)", "not valid JSON"},
        {"templates/Crate.json", "", "is empty"},
        {"scenes/Level.json", "[1, 2", "not valid JSON"},
        {"data/Tables.json", R"({"reward": 1e999})", "not valid JSON"}, // parses, but no double holds it
    };
    for (const auto& c : cases)
    {
        // Starts over from sound content. Otherwise the empty Crate.json of the second case would
        // still be there in the third, where the error must name Level.json.
        SetUp();
        Write(c.file, c.text);
        std::string error;
        EXPECT_FALSE(ContentCheck::Run(root.string(), &error)) << c.file;
        EXPECT_NE(error.find((root / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST_F(ContentCheckTest, ExtraChecksRunOnTheirExtensionOnly)
{
    Write("sprites/Hand.png", "not a picture");
    int checked = 0;
    const ContentCheck::FileCheck refuse = [&checked](const std::string&, std::string* problem)
    {
        ++checked;
        *problem = "not a PNG";
        return false;
    };
    std::string error;
    EXPECT_FALSE(ContentCheck::Run(root.string(), &error, {{".png", refuse}}));
    // Of the four files only Hand.png has the extension; the callback would refuse the others too.
    EXPECT_EQ(checked, 1);
    EXPECT_NE(error.find("sprites/Hand.png: not a PNG"), std::string::npos) << error;
}

TEST_F(ContentCheckTest, AMissingFolderIsAnError)
{
    std::string error;
    EXPECT_FALSE(ContentCheck::Run((root / "nowhere").string(), &error));
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

} // namespace
} // namespace engine
