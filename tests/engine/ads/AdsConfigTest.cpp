// content/ads.json: the shipped file loads, and every kind of bad input fails naming the file and field.

#include "engine/ads/AdsConfig.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace
{

using nlohmann::json;

json ValidDoc()
{
    const json network = {{"ids", {{"androidAppId", "app"}}},
                          {"loadDelaySeconds", 1.0},
                          {"fillRate", 0.5},
                          {"videoSeconds", 10},
                          {"interstitialSeconds", 3}};
    return {{"A", network}, {"B", network}, {"C", network}};
}

TEST(AdsConfig, ShippedFileLoadsWithTestSamplesAndTuning)
{
    std::string error;
    const auto config = engine::AdsConfig::Load(std::string(INK_CONTENT_DIR) + "/ads.json", &error);
    ASSERT_TRUE(config) << error;
    EXPECT_FALSE(config->a.Id("androidAppId").empty());
    for (const char* kind : {"appId", "banner", "interstitial", "rewardVideo"})
    {
        EXPECT_FALSE(config->a.TestId(kind).empty()) << "network A needs a test-mode sample for " << kind;
    }
    EXPECT_FALSE(config->b.Id("androidRewardVideoB").empty());
    EXPECT_EQ(config->a.testDevice.size(), 32u);
    EXPECT_GT(config->c.videoSeconds, 0.0f);
}

TEST(AdsConfig, BadInputNamesTheFileAndTheField)
{
    struct Case
    {
        const char* network;
        const char* field;
        json value;
    };
    const Case cases[] = {
        {"A", "fillRate", 1.5},        {"A", "fillRate", "most"},
        {"B", "loadDelaySeconds", -1}, {"C", "videoSeconds", 0},
        {"A", "testDevice", "12345"},  {"A", "testDevice", "5a3c91e07b2d48f6a1c0e9d37b64f2a8"},
        {"B", "ids", json::array()},   {"B", "colour", "red"},
    };
    for (const Case& c : cases)
    {
        json doc = ValidDoc();
        doc[c.network][c.field] = c.value;
        std::string error;
        EXPECT_FALSE(engine::AdsConfig::Parse(doc, "ads.json", &error)) << c.network << "." << c.field;
        EXPECT_NE(error.find(std::string("ads.json: ") + c.network + "." + c.field), std::string::npos) << error;
    }
    json missing = ValidDoc();
    missing.erase("C");
    std::string error;
    EXPECT_FALSE(engine::AdsConfig::Parse(missing, "ads.json", &error));
    EXPECT_NE(error.find("ads.json: C"), std::string::npos) << error;

    json badId = ValidDoc();
    badId["A"]["ids"]["androidBanner"] = 7;
    EXPECT_FALSE(engine::AdsConfig::Parse(badId, "ads.json", &error));
    EXPECT_NE(error.find("ads.json: A.ids.androidBanner"), std::string::npos) << error;
}

TEST(AdsConfig, LineBreaksFromTheFileStayOnTheMessagesOneLine)
{
    json unknownField = ValidDoc();
    unknownField["A"]["load\nDelay"] = 1;
    json badDevice = ValidDoc();
    badDevice["B"]["testDevice"] = "12\n34";
    for (const json& doc : {unknownField, badDevice})
    {
        std::string error;
        EXPECT_FALSE(engine::AdsConfig::Parse(doc, "ads.json", &error));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_NE(error.find("\\x0a"), std::string::npos) << error;
    }
}

TEST(AdsConfig, MissingOrBrokenFileIsNamed)
{
    std::string error;
    EXPECT_FALSE(engine::AdsConfig::Load("/nonexistent/ads.json", &error));
    EXPECT_NE(error.find("/nonexistent/ads.json"), std::string::npos) << error;
}

TEST(AdsConfig, FillSwitchAcceptsOnlyItsThreeWords)
{
    EXPECT_EQ(engine::AdsConfig::ParseFill("none"), engine::AdFill::None);
    EXPECT_EQ(engine::AdsConfig::ParseFill("fill"), engine::AdFill::Fill);
    EXPECT_EQ(engine::AdsConfig::ParseFill("fail"), engine::AdFill::Fail);
    EXPECT_FALSE(engine::AdsConfig::ParseFill("full"));
}

} // namespace
