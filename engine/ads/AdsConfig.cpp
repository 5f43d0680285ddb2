/*
 * Turns the ads file into an AdsConfig, strictly and all or nothing. Load reads the file and
 * parses the JSON, then Parse checks the top-level names and runs a Reader over each network in
 * turn. The first fault fills the caller's error text and passes false back up through the Reader,
 * so Parse returns nothing and no half-filled settings get out. Optional fields that are left out
 * keep the defaults of AdNetworkSettings, while unknown fields are refused.
 */
#include "engine/ads/AdsConfig.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>

namespace engine
{
namespace
{

using Json = nlohmann::json;

constexpr std::size_t kTestDeviceLength = 32; // the networks' device identifiers are 128-bit hex

// Carries the file name and error slot through the checks. It only borrows both, so it must not
// outlive the Parse call that makes it.
struct Reader
{
    const std::string& file;
    std::string* error;

    // Returns false in every case, so a check can report and give up in a single return statement.
    // A null error pointer drops the message but still fails.
    bool Fail(const std::string& field, const std::string& what) const
    {
        if (error != nullptr)
        {
            // Field names and texts come from the file: a line break in one must not split the message.
            *error = Log::OneLine(file + ": " + field + ": " + what);
        }
        return false;
    }

    // Entries read before a bad one stay in the output map, which does no harm because Parse then
    // discards the whole config.
    bool Strings(const Json& value, const std::string& field, std::map<std::string, std::string>& out) const
    {
        if (!value.is_object())
        {
            return Fail(field, "expected an object of names to identifier texts");
        }
        for (const auto& [key, id] : value.items())
        {
            if (!id.is_string())
            {
                return Fail(field + "." + key, "expected an identifier text");
            }
            out[key] = id.get<std::string>();
        }
        return true;
    }

    // The low bound is allowed unless isLowOpen is set: 0 passes for interstitialSeconds but is
    // refused for videoSeconds. The message prints the bounds as whole numbers, so a fractional
    // bound would be misreported.
    bool Number(const Json& value, const std::string& field, float low, float high, bool isLowOpen, float& out) const
    {
        if (!value.is_number())
        {
            return Fail(field, "expected a number");
        }
        // Compared as a double before narrowing: 600.00001 would round to 600 as a float and pass
        // the upper limit.
        const double v = value.get<double>();
        if (v < low || v > high || (isLowOpen && v <= low))
        {
            return Fail(field, "expected a number " + std::string(isLowOpen ? "above " : "from ") +
                                   std::to_string(static_cast<int>(low)) + " to " +
                                   std::to_string(static_cast<int>(high)));
        }
        out = static_cast<float>(v);
        return true;
    }

    bool Network(const Json& doc, const std::string& name, AdNetworkSettings& out) const
    {
        constexpr float kLongest = 600.0f; // seconds: anything longer is a typing error, not an advert
        const auto it = doc.find(name);
        if (it == doc.end())
        {
            return Fail(name, "missing: every network needs its settings");
        }
        if (!it->is_object())
        {
            return Fail(name, "expected an object");
        }
        // Walks the fields present instead of looking up expected ones, so a misspelt name is
        // reported and does not silently leave a default in force.
        for (const auto& [key, value] : it->items())
        {
            const std::string field = name + "." + key;
            bool ok = true;
            if (key == "ids")
            {
                ok = Strings(value, field, out.ids);
            }
            else if (key == "testIds")
            {
                ok = Strings(value, field, out.testIds);
            }
            else if (key == "testDevice")
            {
                ok = TestDevice(value, field, out.testDevice);
            }
            else if (key == "loadDelaySeconds")
            {
                ok = Number(value, field, 0.0f, kLongest, false, out.loadDelaySeconds);
            }
            else if (key == "fillRate")
            {
                ok = Number(value, field, 0.0f, 1.0f, false, out.fillRate);
            }
            else if (key == "videoSeconds")
            {
                ok = Number(value, field, 0.0f, kLongest, true, out.videoSeconds);
            }
            else if (key == "interstitialSeconds")
            {
                ok = Number(value, field, 0.0f, kLongest, false, out.interstitialSeconds);
            }
            else
            {
                ok = Fail(field, "unknown field");
            }
            if (!ok)
            {
                return false;
            }
        }
        return true;
    }

    // An empty text is refused too, as its length is not 32. The only way to have no test device
    // is to leave the field out.
    bool TestDevice(const Json& value, const std::string& field, std::string& out) const
    {
        if (!value.is_string())
        {
            return Fail(field, "expected a text of 32 upper-case hexadecimal characters");
        }
        const std::string text = value.get<std::string>();
        bool isHex = text.size() == kTestDeviceLength;
        for (const char ch : text)
        {
            // The cast matters because isdigit is undefined for negative char values, which
            // non-ASCII text can produce. Lower-case a to f is refused.
            isHex = isHex && (std::isdigit(static_cast<unsigned char>(ch)) != 0 || (ch >= 'A' && ch <= 'F'));
        }
        if (!isHex)
        {
            return Fail(field, "expected a text of 32 upper-case hexadecimal characters, not \"" + text + "\"");
        }
        out = text;
        return true;
    }
};

} // namespace

// An identifier stored as an empty text looks the same to the caller as a missing one.
std::string AdNetworkSettings::Id(std::string_view name) const
{
    const auto it = ids.find(std::string(name));
    return it != ids.end() ? it->second : std::string();
}

std::string AdNetworkSettings::TestId(std::string_view kind) const
{
    const auto it = testIds.find(std::string(kind));
    return it != testIds.end() ? it->second : std::string();
}

std::optional<AdsConfig> AdsConfig::Parse(const Json& doc, const std::string& fileName, std::string* error)
{
    const Reader reader{fileName, error};
    if (!doc.is_object())
    {
        reader.Fail("(top)", "expected an object with the networks A, B and C");
        return std::nullopt;
    }
    // Runs before the networks are read, so a stray top-level name is reported ahead of a missing
    // network. The fill override cannot come from the file: it stays at Content here.
    for (const auto& [key, value] : doc.items())
    {
        if (key != "A" && key != "B" && key != "C")
        {
            reader.Fail(key, "unknown field (the networks are A, B and C)");
            return std::nullopt;
        }
    }
    AdsConfig config;
    // Short-circuiting stops at the first network at fault, so a later one cannot overwrite its
    // error message.
    if (!reader.Network(doc, "A", config.a) || !reader.Network(doc, "B", config.b) ||
        !reader.Network(doc, "C", config.c))
    {
        return std::nullopt;
    }
    return config;
}

std::optional<AdsConfig> AdsConfig::Load(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in)
    {
        if (error != nullptr)
        {
            *error = path + ": cannot be read";
        }
        return std::nullopt;
    }
    // With exceptions turned off, bad syntax gives a discarded value, which must be tested before
    // the document is used.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded())
    {
        if (error != nullptr)
        {
            *error = path + ": not valid JSON";
        }
        return std::nullopt;
    }
    return Parse(doc, path, error);
}

// Matching is exact and case-sensitive. "content" gives no value as well, since that behaviour is
// the default when nothing is overridden.
std::optional<AdFill> AdsConfig::ParseFill(std::string_view text)
{
    if (text == "none")
    {
        return AdFill::None;
    }
    if (text == "fill")
    {
        return AdFill::Fill;
    }
    if (text == "fail")
    {
        return AdFill::Fail;
    }
    return std::nullopt;
}

} // namespace engine
