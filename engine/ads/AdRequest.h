#pragma once
// What an ad load asks the network for: test devices, targeting hints and extras such as the player's
// consent ("npa"). Built fresh for every load by the game's facade; the network only reads it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{

enum class AdGender
{
    Unknown,
    Male,
    Female,
};

struct AdDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

struct AdRequest
{
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    AdGender gender = AdGender::Unknown;
    std::optional<AdDate> birthday;
    /// Unset: the network's default treatment.
    std::optional<bool> tagForChildDirectedTreatment;
    /// Key and value pairs in the order they were added.
    std::vector<std::pair<std::string, std::string>> extras;

    /// The value of an extra, or empty when the request carries none under that key.
    [[nodiscard]] std::optional<std::string> Extra(std::string_view key) const
    {
        for (const auto& [k, v] : extras)
        {
            if (k == key)
            {
                return v;
            }
        }
        return std::nullopt;
    }
};

} // namespace engine
