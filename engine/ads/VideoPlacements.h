#pragma once
// A video network that serves named placements it keeps loaded by itself: the game asks whether a
// placement is ready and shows it, optionally with a callback that hears how the showing ended.

#include <functional>
#include <string>
#include <string_view>

namespace engine
{

enum class ShowResult
{
    Failed,
    Skipped,
    Finished,
};

struct ShowOptions
{
    std::function<void(ShowResult)> resultCallback;
};

class VideoPlacements
{
public:
    /// The placement used when none is named.
    static constexpr std::string_view kDefaultPlacement = "video";

    VideoPlacements() = default;
    virtual ~VideoPlacements() = default;
    VideoPlacements(const VideoPlacements&) = delete;
    VideoPlacements& operator=(const VideoPlacements&) = delete;

    /// Starts the network; placements begin loading. Consent must be set before.
    virtual void Initialize(std::string_view gameId, bool isTestMode) = 0;
    /// 0: personalised ads allowed, 1: non-personalised only.
    virtual void SetConsent(int nonPersonalised) = 0;
    /// Empty placement: the default one.
    [[nodiscard]] virtual bool IsReady(std::string_view placement = {}) const = 0;
    /// Shows the placement; when it is not ready the callback (if any) hears Failed.
    virtual void Show(std::string_view placement = {}, ShowOptions options = {}) = 0;
};

} // namespace engine
