/*
 * Drives an input field the way a user would, with typed text, keys and clicks sent through the
 * fixture's driver, and checks the text that results. Every test loads the same small scene: a
 * field with a label and a hint, and a button to press elsewhere. The texts reported through
 * onEndEdit are collected in ended.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

using namespace engine;

namespace
{
constexpr const char* kFieldScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Name", "components": [{"type": "RectTransform", "sizeDelta": [300, 50]}, {"type": "Image"},
        {"type": "InputField", "characterLimit": 5, "textComponent": {"ref": "/Canvas/Name/Label"},
         "placeholder": {"ref": "/Canvas/Name/Hint"}}],
     "children": [
       {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Your name"}]}]},
    {"name": "Ok", "components": [{"type": "RectTransform", "anchoredPosition": [0, -200]}, {"type": "Image"},
                                  {"type": "Button"}]}
  ]}]})";

struct InputFieldTest : UiFixture
{
    InputField* field = nullptr;
    std::vector<std::string> ended;
    void SetUp() override
    {
        UiFixture::SetUp();
        Load(kFieldScene);
        field = Get<InputField>("/Canvas/Name");
        // Each finished edit appends the text it reported, so ended.back() belongs to the latest
        // one.
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
};
} // namespace

TEST_F(InputFieldTest, TypingRespectsTheLimitInCharactersAndBackspaceRemovesAWholeCharacter)
{
    EXPECT_EQ(Get<Text>("/Canvas/Name/Hint")->crossFadeAlpha, 1.0f);
    // "é" is two bytes and "👊" four; the limit of five counts characters.
    ASSERT_TRUE(driver->Type("/Canvas/Name", "Jo\xC3\xA9\xF0\x9F\x91\x8Axyz"));
    EXPECT_TRUE(field->isFocused());
    // J, o, é, the emoji and x make five characters in nine bytes; y and z no longer fit.
    EXPECT_EQ(field->text(), "Jo\xC3\xA9\xF0\x9F\x91\x8Ax");
    EXPECT_EQ(Get<Text>("/Canvas/Name/Label")->text, field->text());
    EXPECT_EQ(Get<Text>("/Canvas/Name/Hint")->crossFadeAlpha, 0.0f);

    // The sixth backspace meets an empty text and must change nothing.
    const std::string expectedAfterEachBackspace[] = {"Jo\xC3\xA9\xF0\x9F\x91\x8A", "Jo\xC3\xA9", "Jo", "J", "", ""};
    for (const std::string& expected : expectedAfterEachBackspace)
    {
        driver->Key(UiKey::Backspace);
        EXPECT_EQ(field->text(), expected);
    }
    EXPECT_EQ(Get<Text>("/Canvas/Name/Hint")->crossFadeAlpha, 1.0f);
}

TEST_F(InputFieldTest, BrokenUtf8AndLineBreaksNeverReachTheText)
{
    // 0xFF cannot occur in UTF-8, 0xC3 lacks its second byte and 0xE2 0x82 its third. The "b"
    // after the broken 0xC3 must survive. The literal is split because "\xC3b" would be read as
    // one hex escape.
    ASSERT_TRUE(driver->Type("/Canvas/Name", "a\xFF\n\xC3"
                                             "b\xE2\x82"));
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTest, TheEditEndsOnEnterOnAPressElsewhereAndOnEscapeWithTheOldText)
{
    ASSERT_TRUE(driver->Type("/Canvas/Name", "Ann"));
    driver->Key(UiKey::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Ann"});

    // Focusing the field again keeps its text, so the "a" is added to "Ann".
    ASSERT_TRUE(driver->Type("/Canvas/Name", "a"));
    EXPECT_TRUE(driver->Click("/Canvas/Ok"));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "Anna");

    // "Anna!" is five characters and still fits, so Escape really has something to undo.
    ASSERT_TRUE(driver->Type("/Canvas/Name", "!"));
    driver->Key(UiKey::Escape);
    EXPECT_EQ(field->text(), "Anna");
    EXPECT_EQ(ended.back(), "Anna");

    // Typing with no field focused goes nowhere.
    ui->QueueText("zzz");
    engine->Step();
    EXPECT_EQ(field->text(), "Anna");
}
