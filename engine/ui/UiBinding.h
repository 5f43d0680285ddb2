#pragma once
// One call a widget event makes, as written in a content file:
//   {"target": "/Canvas/Panel", "component": "GameStateManager", "operation": "Play", "arg": 3}
// The target is found by path when the event fires, so bindings survive load order and objects that come
// and go: "/A/B" starts at the scene roots (active scene, then the objects kept across loads), any other
// path at the widget's own object ("." or "" is the object itself). With no component every component of
// the target that has the operation is called, like a named message; "GameObject" names the object's own
// operations (SetActive). A missing target, component or operation writes one log line and calls nothing.

#include "engine/core/MessageArg.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine
{

struct UiBinding
{
    std::string target;
    std::string component;
    std::string operation;
    /// null, a number, a bool, a string or {"ref": path} to an object. When it is empty the event passes
    /// its own value instead (a toggle's isOn, a slider's value, an input field's text).
    MessageArg arg;

    /// Makes the call for the widget `sender`; false (and one log line) when nothing could be called.
    bool Invoke(const Component& sender, const MessageArg& eventValue) const;

    static void Reflect(TypeBuilder<UiBinding>& t)
    {
        t.Field("target", &UiBinding::target);
        t.Field("component", &UiBinding::component);
        t.Field("operation", &UiBinding::operation);
        t.Field("arg", &UiBinding::arg);
    }
};

} // namespace engine
