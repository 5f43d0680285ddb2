#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine
{
namespace
{
// The smallest valid controller; each bad case below breaks one thing in it.
constexpr const char* ValidJson = R"({
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Run", "type": "bool"}],
  "clips": [{"name": "Still", "length": 1, "joints": {"head": [[0, 0, 0, 0]]}}],
  "states": [{"name": "A", "clip": "Still", "transitions": [{"to": "B", "when": [{"param": "Go"}]}]},
             {"name": "B", "clip": "Still", "transitions": [{"to": "A", "exitTime": 1}]}],
  "anyState": [{"to": "A", "when": [{"param": "Run", "equals": true}]}]
})";

TEST(AnimatorController, ValidFileLoadsEveryPart)
{
    const AnimatorControllerLoad load = AnimatorController::Parse(ValidJson, "good.json");
    ASSERT_TRUE(load) << load.error;
    const AnimatorController& controller = *load.controller;
    EXPECT_EQ(controller.States().size(), 2u);
    EXPECT_EQ(controller.DefaultState(), 0) << "the first state when none is named";
    EXPECT_EQ(controller.FindState("B"), 1);
    EXPECT_EQ(controller.FindParameter("Run"), 1);
    EXPECT_EQ(controller.FindClip("Missing"), -1);
    const AnimatorTransition& toB = controller.States()[0].transitions[0];
    EXPECT_EQ(toB.target, 1);
    EXPECT_FLOAT_EQ(toB.duration, 0.1f);
    EXPECT_FALSE(toB.exitTime.has_value());
    EXPECT_FLOAT_EQ(controller.States()[1].transitions[0].exitTime.value_or(-1.0f), 1.0f);
    EXPECT_EQ(controller.AnyStateTransitions()[0].conditions[0].kind, AnimatorConditionKind::BoolEquals);
    EXPECT_EQ(toB.gateTrigger, controller.FindParameter("Go")) << "a transition on a trigger waits on it";
    EXPECT_EQ(controller.AnyStateTransitions()[0].gateTrigger, -1) << "a bool is no gate";
}

TEST(AnimatorController, BadContentFailsWithOneMessageNamingFileAndField)
{
    struct Case
    {
        const char* name;
        std::string json;
        std::string field;
        std::string problem;
    };
    const std::string base = ValidJson;
    const auto replace = [&base](const std::string& from, const std::string& to)
    {
        std::string text = base;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"bad JSON", "{\"parameters\": [", "<document>", "not valid JSON"},
        {"not an object", "[]", "<document>", "expected an object"},
        {"unknown joint", replace("\"head\"", "\"elbow_x\""), "clips[0].joints.elbow_x", "unknown joint"},
        {"transition to a missing state", replace("\"to\": \"B\"", "\"to\": \"Wlak\""), "states[0].transitions[0].to",
         "no state named \"Wlak\""},
        {"unknown parameter in a condition", replace("\"param\": \"Go\"", "\"param\": \"Jump\""),
         "states[0].transitions[0].when[0].param", "unknown parameter \"Jump\""},
        {"unknown parameter in an any-state condition", replace("\"param\": \"Run\"", "\"param\": \"run\""),
         "anyState[0].when[0].param", "unknown parameter"},
        {"state playing a missing clip",
         replace("\"clip\": \"Still\", \"transitions\": [{\"to\": \"A\"",
                 "\"clip\": \"Stil\", \"transitions\": [{\"to\": \"A\""),
         "states[1].clip", "no clip named \"Stil\""},
        {"misspelt field", replace("\"exitTime\"", "\"exittime\""), "states[1].transitions[0].exittime",
         "unknown field"},
        {"bool condition without a value", replace("\"param\": \"Run\", \"equals\": true", "\"param\": \"Run\""),
         "anyState[0].when[0]", "needs \"equals\""},
        {"key past the clip's end", replace("[[0, 0, 0, 0]]", "[[0, 0, 0, 0], [2, 0, 0, 0]]"),
         "clips[0].joints.head[1][0]", "outside the clip"},
        {"short key", replace("[[0, 0, 0, 0]]", "[[0, 0, 0]]"), "clips[0].joints.head[0]", "[time, x, y, z]"},
        {"transition that can never run", replace("\"exitTime\": 1", "\"duration\": 0.2"), "states[1].transitions[0]",
         "needs a condition"},
        {"duplicate state", replace("\"name\": \"B\"", "\"name\": \"A\""), "states[1].name", "a second state"},
        {"missing default state", replace("\"anyState\"", "\"defaultState\": \"C\", \"anyState\""), "defaultState",
         "no state named \"C\""},
        {"wrong parameter type", replace("\"type\": \"bool\"", "\"type\": \"int\""), "parameters[1].type",
         "expected \"trigger\""},
        {"zero-length clip", replace("\"length\": 1", "\"length\": 0"), "clips[0].length", "longer than 0"},
        {"two triggers of one name",
         replace("{\"name\": \"Go\", \"type\": \"trigger\"}",
                 "{\"name\": \"Go\", \"type\": \"trigger\"}, {\"name\": \"Go\", \"type\": \"trigger\"}"),
         "parameters[1].name", "a second trigger parameter"},
        {"a bool and a float of one name",
         replace("{\"name\": \"Run\", \"type\": \"bool\"}",
                 "{\"name\": \"Run\", \"type\": \"bool\"}, {\"name\": \"Run\", \"type\": \"float\"}"),
         "parameters[2].name", "cannot share"},
        {"dropping a bool",
         replace("{\"name\": \"A\", \"clip\": \"Still\",",
                 "{\"name\": \"A\", \"clip\": \"Still\", \"dropTriggers\": [\"Run\"],"),
         "states[0].dropTriggers[0]", "no trigger named \"Run\""},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const AnimatorControllerLoad load = AnimatorController::Parse(c.json, "bad.json");
        EXPECT_FALSE(load) << c.name;
        EXPECT_EQ(load.error.rfind("bad.json: " + c.field + ": ", 0), 0u) << c.name << ": " << load.error;
        EXPECT_NE(load.error.find(c.problem), std::string::npos) << c.name << ": " << load.error;
        EXPECT_EQ(log.Count("bad.json"), 1) << c.name << ": exactly one logged line";
    }
}

TEST(AnimatorController, FileLoadNamesAMissingOrUnreadablePath)
{
    const std::string missing = (std::filesystem::temp_directory_path() / "inkfist-no-such-controller.json").string();
    const AnimatorControllerLoad none = AnimatorController::LoadFile(missing);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.error.rfind(missing + ": ", 0), 0u) << none.error;

    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(AnimatorController::LoadFile(folder)) << "a folder is not a controller";

    const std::string path = (std::filesystem::temp_directory_path() / "inkfist-anim-controller-test.json").string();
    {
        std::ofstream(path) << ValidJson;
    }
    const AnimatorControllerLoad load = AnimatorController::LoadFile(path);
    EXPECT_TRUE(load) << load.error;
    EXPECT_EQ(load.controller->SourceName(), path);
    std::filesystem::remove(path);
}

TEST(AnimatorController, ClipFilesAreReadFromTheControllersFolderOnly)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "inkfist-anim-clipfiles-test";
    std::filesystem::create_directories(folder / "clips");
    const auto write = [](const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; };
    write(folder / "clips" / "good.json", R"({"clips": [{"name": "Still", "length": 1}]})");
    write(folder / "clips" / "bad.json", R"({"clips": [{"name": "Still", "length": 1, "joints": {"tail": []}}]})");
    const auto controllerWith = [](const std::string& clipFile)
    {
        return R"({"clipFiles": [")" + clipFile + R"("], "parameters": [],
                   "states": [{"name": "A", "clip": "Still"}]})";
    };
    struct Case
    {
        std::string clipFile;
        bool loads;
        std::string errorStart;
        std::string problem;
    };
    const std::string controllerPath = (folder / "Unit.json").string();
    const Case cases[] = {
        {"clips/good.json", true, "", ""},
        {"clips/bad.json", false,
         (folder / "clips" / "bad.json").string() + ": clips[0].joints.tail: ", "unknown joint"},
        {"clips/none.json", false, controllerPath + ": clipFiles[0]: ", "missing or unreadable"},
        {"../outside.json", false, controllerPath + ": clipFiles[0]: ", "without \"..\""},
        {"/etc/passwd", false, controllerPath + ": clipFiles[0]: ", "relative"},
    };
    for (const Case& c : cases)
    {
        write(controllerPath, controllerWith(c.clipFile));
        const AnimatorControllerLoad load = AnimatorController::LoadFile(controllerPath);
        EXPECT_EQ(static_cast<bool>(load), c.loads) << c.clipFile << ": " << load.error;
        if (!c.loads)
        {
            EXPECT_EQ(load.error.rfind(c.errorStart, 0), 0u) << load.error;
            EXPECT_NE(load.error.find(c.problem), std::string::npos) << load.error;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace engine
