/*
 * Keeps one program-wide set of borrowed pointers: Use replaces all four together, the accessors
 * read them, and they are null before the first Use. The caller keeps the objects alive until it
 * replaces or clears them.
 */
#include "engine/ads/AdNetworks.h"

namespace engine
{
namespace
{
struct InUse
{
    AdNetwork* a = nullptr;
    AdNetwork* b = nullptr;
    VideoPlacements* c = nullptr;
    const AdsConfig* config = nullptr;
};

// A function-local static is built on the first call, so start-up order across source files does
// not matter.
InUse& Current()
{
    static InUse inUse;
    return inUse;
}
} // namespace

void AdNetworks::Use(AdNetwork* a, AdNetwork* b, VideoPlacements* c, const AdsConfig* config)
{
    Current() = InUse{a, b, c, config};
}

AdNetwork* AdNetworks::A()
{
    return Current().a;
}

AdNetwork* AdNetworks::B()
{
    return Current().b;
}

VideoPlacements* AdNetworks::C()
{
    return Current().c;
}

const AdsConfig* AdNetworks::Config()
{
    return Current().config;
}

} // namespace engine
