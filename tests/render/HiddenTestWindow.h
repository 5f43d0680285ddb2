#pragma once
// The window the render tests draw into through the GLES backend: hidden, fixed in size, no vsync.

#include "engine/render/GlWindow.h"

#include <memory>
#include <string>

namespace engine::test
{

/// Null with `error` set when there is no display or GL context (the tests then skip).
inline std::unique_ptr<GlWindow> CreateHiddenTestWindow(std::string* error)
{
    WindowSettings settings;
    settings.isHidden = true;
    settings.isResizable = false;
    settings.hasVsync = false;
    return GlWindow::Create(settings, error);
}

} // namespace engine::test
