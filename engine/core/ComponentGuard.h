#pragma once
// Runs a component's hook so that an exception it throws is logged with the component, hook and object
// instead of escaping the frame loop. Used by the engine's frame, destroy and scene code.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine
{

template <class Fn> void Guarded(const Component& c, const char* hook, Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const std::exception& e)
    {
        Log::Error("core", c.Type().name + "." + hook + " on " + c.gameObject()->Path() + " failed: " + e.what());
    }
}

} // namespace engine
