/*
 * Checks the settings panel and the smaller pages around it: sensitivity, zoom, rating, privacy
 * and controls. The fixture loads a panel whose toggles are bound to the operations of one
 * Settings component, so a test can either write preferences and redraw, or click a toggle and
 * follow the change into the preferences, the audio and the renderer. Tests of the other pages
 * load their own small scene over it and mostly start with the page inactive, because activating
 * it is what fills it. The last test needs no engine and feeds a mapping straight to the row
 * builder.
 */
#include "ShopTestKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestDriver.h"
#include "game/menus/ControlsPage.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/menus/RateUs.h"
#include "game/menus/SenstivitySettings.h"
#include "game/menus/Settings.h"
#include "game/menus/SliderSettings.h"

namespace
{
using engine::Toggle;

// A settings panel laid out like the menu's: every toggle bound to its operation, one click source and
// one music source. Toggles start on, so a redraw that leaves one alone shows as "on".
constexpr const char* kSettingsScene = R"({"objects": [
    {"name": "Canvas", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Canvas"}
    ], "children": [
        {"name": "Settings", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Settings",
             "AmbientSound": {"ref": "/Canvas/Settings/Sound"}, "AmbientMusic": {"ref": "/Canvas/Settings/Music"},
             "colorEffect": {"ref": "/Canvas/Settings/Colour"},
             "lowQualityToggle": {"ref": "/Canvas/Settings/Low"}, "midQualityToggle": {"ref": "/Canvas/Settings/Mid"},
             "highQualityToggle": {"ref": "/Canvas/Settings/High"},
             "lowResToggle": {"ref": "/Canvas/Settings/R506"}, "medResToggle": {"ref": "/Canvas/Settings/R720"},
             "highResToggle": {"ref": "/Canvas/Settings/R1080"},
             "buttonAudioSource": {"ref": "/MenuClick"}, "bgMusicAudioSource": {"ref": "/MenuMusic"},
             "screenShakeToggle": {"ref": "/Canvas/Settings/Shake"}, "vibrationToggle": {"ref": "/Canvas/Settings/Buzz"}}
        ], "children": [
            {"name": "Sound", "components": [
                {"type": "RectTransform", "anchoredPosition": [-300, 200], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "Set_AmbientSound"}]}]},
            {"name": "Music", "components": [
                {"type": "RectTransform", "anchoredPosition": [-150, 200], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "Set_AmbientMusic"}]}]},
            {"name": "Colour", "components": [
                {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "Set_ColorEffect"}]}]},
            {"name": "Low", "components": [
                {"type": "RectTransform", "anchoredPosition": [-300, 100], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "SetQualityLevel", "arg": 0}]}]},
            {"name": "Mid", "components": [
                {"type": "RectTransform", "anchoredPosition": [-150, 100], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "SetQualityLevel", "arg": 3}]}]},
            {"name": "High", "components": [
                {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "SetQualityLevel", "arg": 5}]}]},
            {"name": "R506", "components": [{"type": "Toggle"}]},
            {"name": "R720", "components": [{"type": "Toggle"}]},
            {"name": "R1080", "components": [{"type": "Toggle"}]},
            {"name": "Shake", "components": [
                {"type": "RectTransform", "anchoredPosition": [-300, 0], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "Set_ScreenShake"}]}]},
            {"name": "Buzz", "components": [
                {"type": "RectTransform", "anchoredPosition": [-150, 0], "sizeDelta": [80, 40]}, {"type": "Image"},
                {"type": "Toggle", "onValueChanged": [{"target": "/Canvas/Settings", "operation": "Set_Vibration"}]}]}
        ]}
    ]},
    {"name": "MenuClick", "components": [{"type": "AudioSource", "clip": "Click", "playOnAwake": false}]},
    {"name": "MenuMusic", "components": [{"type": "AudioSource", "clip": "Music_Menu", "loop": true, "playOnAwake": false}]}
]})";

// Loads the panel before each test but does not redraw it, so the toggles are still in their scene
// state until a test calls Initialization or clicks. Tests that load another scene leave settings
// and driver alone, as both belong to the panel.
struct SettingsTest : ShopTest
{
    // Not owned: it points at the component inside the loaded scene.
    game::Settings* settings = nullptr;
    std::unique_ptr<engine::UiTestDriver> driver;

    void SetUp() override
    {
        ShopTest::SetUp();
        Load(kSettingsScene);
        settings = Get<game::Settings>("/Canvas/Settings");
        // Made after the scene is loaded; it works on the fixture's engine and reaches widgets by
        // their scene path.
        driver = std::make_unique<engine::UiTestDriver>(*engine);
    }

    // Reads the toggle itself, not the stored preference, so it tells what the player would see.
    // The name is that of a direct child of the settings panel.
    [[nodiscard]] bool On(const char* name) const
    {
        return Get<Toggle>(std::string("/Canvas/Settings/") + name)->isOn();
    }
};

TEST_F(SettingsTest, RedrawShowsStoredChoicesAndLeavesValuesOutsideTheSetsAlone)
{
    struct Case
    {
        int sound, music, colour, quality, resolution;
        bool low, mid, high, r506, r720, r1080;
    };
    // The cases share one panel and depend on their order. The last one expects High and R1080 on
    // because the third case left them on. The flags behave differently: any value but 3 shows as
    // off, so a 1 turns Sound off although the case before had it on.
    const Case cases[] = {
        {3, 0, 3, 0, 506, true, false, false, true, false, false},
        {0, 3, 0, 3, 720, false, true, false, false, true, false},
        {3, 3, 0, 5, 1080, false, false, true, false, false, true},
        // 1 is no flag value, 4 no quality, 0 (never stored) no resolution: those toggles stay as they were.
        {1, 1, 1, 4, 0, false, false, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        PPM::SetAmbientSound(c.sound);
        PPM::SetAmbientMusic(c.music);
        PPM::SetAmbientColor(c.colour);
        PPM::SetQuality(c.quality);
        PPM::SetResolution(c.resolution);
        // Redraws from the preferences, so all five have to be written first.
        settings->Initialization();
        EXPECT_EQ(On("Sound"), c.sound == 3);
        EXPECT_EQ(On("Music"), c.music == 3);
        EXPECT_EQ(On("Colour"), c.colour == 3);
        EXPECT_EQ(On("Low"), c.low);
        EXPECT_EQ(On("Mid"), c.mid);
        EXPECT_EQ(On("High"), c.high);
        EXPECT_EQ(On("R506"), c.r506);
        EXPECT_EQ(On("R720"), c.r720);
        EXPECT_EQ(On("R1080"), c.r1080);
        // The redraw also switches the two audio objects on or off, in step with their toggles.
        EXPECT_EQ(Shown("/MenuClick"), c.sound == 3);
        EXPECT_EQ(Shown("/MenuMusic"), c.music == 3);
    }
}

TEST_F(SettingsTest, SwitchingSoundOffIsSilentAndMutesEveryEffectAtOnce)
{
    PPM::SetAmbientSound(3);
    settings->Initialization();
    // The redraw sets the Sound toggle without making a click, so the counts below come from the
    // presses alone.
    ASSERT_EQ(Playing("Click"), 0);

    ASSERT_TRUE(driver->Click("/Canvas/Settings/Sound"));
    EXPECT_FALSE(On("Sound"));
    EXPECT_EQ(PPM::GetAmbientSound(), 0);
    EXPECT_FALSE(Shown("/MenuClick"));
    EXPECT_EQ(Playing("Click"), 0) << "the click source was switched off before the click";
    EXPECT_TRUE(Audio()->IsSfxMuted()) << "level sounds go quiet too";

    // The second press goes the other way: the source has to be active again before the click is
    // played, or the count would stay at 0.
    ASSERT_TRUE(driver->Click("/Canvas/Settings/Sound"));
    EXPECT_EQ(PPM::GetAmbientSound(), 3);
    EXPECT_EQ(Playing("Click"), 1) << "switching sound on clicks";
    EXPECT_FALSE(Audio()->IsSfxMuted());
}

TEST_F(SettingsTest, MusicSwitchStoresHidesTheMusicAndMutesTheTrack)
{
    // Sound is on so that the click of the music switch can be counted; only the music may go
    // quiet.
    PPM::SetAmbientSound(3);
    PPM::SetAmbientMusic(3);
    settings->Initialization();
    ASSERT_TRUE(driver->Click("/Canvas/Settings/Music"));
    EXPECT_EQ(PPM::GetAmbientMusic(), 0);
    EXPECT_FALSE(Shown("/MenuMusic"));
    EXPECT_TRUE(Audio()->IsMusicMuted());
    EXPECT_EQ(Playing("Click"), 1) << "the music switch still clicks";
}

TEST_F(SettingsTest, QualityChoiceReachesTheRendererAtOnce)
{
    // In this order each press changes the level to a different one: 0, then 5, then 3. A press
    // that did nothing would leave the previous level behind and fail.
    for (const char* name : {"Low", "High", "Mid"})
    {
        SCOPED_TRACE(name);
        // A click flips a toggle, so each one has to be off for the press to select it. They are
        // cleared without notifying because a normal change would run the bound operation and
        // store a quality before the press.
        Get<Toggle>("/Canvas/Settings/Low")->SetIsOnWithoutNotify(false);
        Get<Toggle>("/Canvas/Settings/Mid")->SetIsOnWithoutNotify(false);
        Get<Toggle>("/Canvas/Settings/High")->SetIsOnWithoutNotify(false);
        ASSERT_TRUE(driver->Click(std::string("/Canvas/Settings/") + name));
        // These match the arguments bound in the scene: Low passes 0, Mid 3 and High 5.
        const int expected = std::string(name) == "Low" ? 0 : std::string(name) == "Mid" ? 3 : 5;
        EXPECT_EQ(PPM::GetQuality(), expected);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), expected);
    }
}

TEST_F(SettingsTest, ComfortSwitchesAreOnForANewPlayerAndStoreUnderTheirOwnKeys)
{
    // Nothing is stored yet. The keys record that a comfort effect is off, so a missing key reads
    // as on and a new player gets both effects.
    settings->Initialization();
    EXPECT_TRUE(On("Shake"));
    EXPECT_TRUE(On("Buzz"));

    ASSERT_TRUE(driver->Click("/Canvas/Settings/Shake"));
    // The fallback of -1 tells a key that was never written from one that holds a value. Here 3
    // means switched off, the reverse of the sound and music flags.
    EXPECT_EQ(store.GetInt("ScreenShakeOff", -1), 3);
    ASSERT_TRUE(driver->Click("/Canvas/Settings/Buzz"));
    EXPECT_EQ(store.GetInt("VibrationOff", -1), 3);
    EXPECT_FALSE(store.HasKey("AmbientSound")) << "no other setting was written";

    // Puts the toggle out of step with the store without writing to it. Only a redraw that reads
    // the stored 3 can turn it off again.
    Get<Toggle>("/Canvas/Settings/Shake")->SetIsOnWithoutNotify(true);
    settings->Initialization();
    EXPECT_FALSE(On("Shake")) << "redrawn from the stored switch";
}

TEST_F(SettingsTest, SensitivityIsStoredRoundedHalfToEven)
{
    Load(R"({"objects": [
        {"name": "Sensitivity", "components": [
            {"type": "Slider", "minValue": 1, "maxValue": 5},
            {"type": "SenstivitySettings", "slider": {"ref": "/Sensitivity"}, "settingText": {"ref": "/Label"}}
        ]},
        {"name": "Label", "components": [{"type": "Text"}]}
    ]})");
    auto* slider = Get<engine::Slider>("/Sensitivity");
    auto* sensitivity = Get<game::SenstivitySettings>("/Sensitivity");
    // The two halves show the rule: 2.5 goes down to 2 and 3.5 goes up to 4, each to the even
    // neighbour. Rounding halves up would give 3 for the first. The other two values lie off the
    // midpoint and go to the nearest whole number.
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {4.4f, 4}, {1.6f, 2}};
    for (const auto& [value, stored] : cases)
    {
        // Moves the slider silently, so the explicit call to Test is what stores the value and
        // writes the label.
        slider->SetValueWithoutNotify(value);
        sensitivity->Test();
        EXPECT_EQ(PPM::GetSensitivity(), stored) << value;
        EXPECT_EQ(Get<engine::Text>("/Label")->text, std::to_string(stored));
    }
}

TEST_F(SettingsTest, ZoomSliderMinimumFollowsTheSelectedGun)
{
    // The object starts inactive so that its first activation comes after a gun has been chosen.
    Load(R"({"objects": [
        {"name": "Zoom", "active": false, "components": [
            {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 10},
            {"type": "SliderSettings", "slider": {"ref": "/Zoom"}}
        ]}
    ]})");
    auto* slider = Get<engine::Slider>("/Zoom");
    auto* zoom = Get<game::SliderSettings>("/Zoom");
    // The order matters. Guns 4 and -1 have no limit of their own and expect 1 only because gun 3
    // ran just before them; straight after gun 2 they would keep 8.
    const std::pair<int, float> cases[] = {{0, 6.0f}, {1, 2.0f}, {2, 8.0f}, {3, 1.0f}, {4, 1.0f}, {-1, 1.0f}};
    for (const auto& [gun, minimum] : cases)
    {
        SCOPED_TRACE(gun);
        // Has to come before the activation, which is when the minimum is taken from the selected
        // gun.
        PPM::SetCurrentlySelectedGun(gun);
        Object("/Zoom")->SetActive(true);
        EXPECT_FLOAT_EQ(slider->minValue(), minimum) << "guns without a limit keep the last one";

        // The top of the range means no zoom. With a maximum of 10, half a step down gives 9.5,
        // which counts as zooming and still lies above the highest minimum in the table, 8, so it
        // is not clamped.
        slider->SetValue(slider->maxValue());
        zoom->OnChangeFunction();
        EXPECT_FALSE(zoom->shouldZoom);
        slider->SetValue(slider->maxValue() - 0.5f);
        zoom->OnChangeFunction();
        EXPECT_TRUE(zoom->shouldZoom);

        // The slider stands at 9.5 when it is hidden, so finding it at 10 afterwards shows that
        // hiding moved it.
        Object("/Zoom")->SetActive(false);
        EXPECT_FLOAT_EQ(slider->value(), slider->maxValue()) << "hiding springs back to no zoom";
    }
}

TEST_F(SettingsTest, RatePanelOpensOnTheQuestionAndDecliningStopsTheOffers)
{
    // The two screens start the wrong way round, Like hidden and Stars shown, so opening the panel
    // has to change both to pass.
    Load(R"({"objects": [
        {"name": "Rate", "active": false, "components": [
            {"type": "RateUs", "likeScreen": {"ref": "/Rate/Like"}, "rateScreen": {"ref": "/Rate/Stars"}}
        ], "children": [{"name": "Like", "active": false}, {"name": "Stars"}]}
    ]})");
    Object("/Rate")->SetActive(true);
    EXPECT_TRUE(Shown("/Rate/Like"));
    EXPECT_FALSE(Shown("/Rate/Stars"));
    Get<game::RateUs>("/Rate")->SetRatePref();
    EXPECT_EQ(PPM::GetRateGame(), 3);
}

TEST_F(SettingsTest, PrivacyPanelShowsOurTextFromTheContentFolder)
{
    // The first panel names no file and uses the component's default. The second names one that
    // does not exist, to reach the failure path.
    Load(R"({"objects": [
        {"name": "Privacy", "active": false, "components": [
            {"type": "PrivacyPolicy", "m_Text_privacyPolicy": {"ref": "/Privacy/Text"}}
        ], "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
        {"name": "Missing", "active": false, "components": [
            {"type": "PrivacyPolicy", "m_Text_privacyPolicy": {"ref": "/Missing/Text"}, "agreementFile": "data/NoSuchPolicy.txt"}
        ], "children": [{"name": "Text", "components": [{"type": "Text"}]}]}
    ]})");
    Object("/Privacy")->SetActive(true);
    const std::string& text = Get<engine::Text>("/Privacy/Text")->text;
    EXPECT_NE(text.find("Inkfist privacy policy"), std::string::npos);
    EXPECT_NE(text.find("kept only on this device"), std::string::npos);

    // Capturing starts before the activation, since the failed read is logged while the panel is
    // being enabled. The player gets a message in place of the text, and the log gets one entry.
    engine::LogCapture log;
    Object("/Missing")->SetActive(true);
    EXPECT_NE(Get<engine::Text>("/Missing/Text")->text.find("could not be read"), std::string::npos);
    EXPECT_EQ(log.Count("privacy text not shown"), 1);
}

TEST_F(SettingsTest, ControlsPageListsTheShippedMappingInPlayOrder)
{
    Load(R"({"objects": [
        {"name": "Controls", "active": false, "components": [
            {"type": "ControlsPage", "actionsText": {"ref": "/Controls/A"}, "keysText": {"ref": "/Controls/K"},
             "buttonsText": {"ref": "/Controls/B"}}
        ], "children": [
            {"name": "A", "components": [{"type": "Text"}]},
            {"name": "K", "components": [{"type": "Text"}]},
            {"name": "B", "components": [{"type": "Text"}]}
        ]}
    ]})");
    // The three columns are filled on activation; they are separate texts, so a row is made up of
    // the same line in each.
    Object("/Controls")->SetActive(true);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the list begins with Move Left.
    EXPECT_EQ(Get<engine::Text>("/Controls/A")->text.rfind("Move Left\n", 0), 0u);
    const std::string& keys = Get<engine::Text>("/Controls/K")->text;
    EXPECT_NE(keys.find("J\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("Left Shift / Right Shift"), std::string::npos) << keys;
    EXPECT_NE(Get<engine::Text>("/Controls/B")->text.find("Left Shoulder"), std::string::npos);
}

// The builder works on parsed JSON alone, so no fixture or scene is needed.
TEST(ControlsPage, RowsGroupEveryInputOfAnActionAndKeepUnknownActions)
{
    const auto rows = game::ControlsPage::RowsOf(engine::Json::parse(R"({
        "keys": {"J": "Punch", "Z": "Punch", "T": "Taunt"},
        "buttons": {"x": "Punch", "dpup": "Move Up"}
    })"));
    // Stops the test if the count is wrong, as the checks below index the rows directly. Four
    // inputs on keys and buttons plus one more make three rows, because J, Z and x all belong to
    // Punch.
    ASSERT_EQ(rows.size(), 3u);
    // Move Up comes first although its button is listed last, so rows follow the play order and
    // not the input. Having no key, it shows a dash in that column.
    EXPECT_EQ(rows[0].action, "Move Up");
    EXPECT_EQ(rows[0].keys, "-");
    EXPECT_EQ(rows[0].buttons, "D-pad Up");
    EXPECT_EQ(rows[1].action, "Punch");
    EXPECT_EQ(rows[1].keys, "J / Z");
    EXPECT_EQ(rows[1].buttons, "X");
    // An action outside the known order is kept and placed after the known ones.
    EXPECT_EQ(rows[2].action, "Taunt");
}
} // namespace
