#include "engine/core/Screen.h"

#include <algorithm>

namespace engine
{

namespace
{
struct ScreenState
{
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    int sleepTimeout = Screen::kSystemSetting;
    float topInset = 0.0f;
};

ScreenState& State()
{
    static ScreenState state;
    return state;
}
} // namespace

int Screen::width()
{
    return State().width;
}

int Screen::height()
{
    return State().height;
}

float Screen::dpi()
{
    return State().dpi;
}

void Screen::SetSize(int widthPixels, int heightPixels)
{
    // A minimised window can report 0x0; the UI divides by the size, so keep at least one pixel.
    State().width = std::max(widthPixels, 1);
    State().height = std::max(heightPixels, 1);
}

void Screen::SetDpi(float dotsPerInch)
{
    State().dpi = dotsPerInch > 0.0f ? dotsPerInch : kDefaultDpi;
}

int Screen::sleepTimeout()
{
    return State().sleepTimeout;
}

void Screen::SetSleepTimeout(int value)
{
    State().sleepTimeout = value;
}

float Screen::topInset()
{
    return State().topInset;
}

void Screen::SetTopInset(float pixels)
{
    // Never more than the screen itself, so a canvas keeps at least a sliver to lay out in.
    State().topInset = std::clamp(pixels, 0.0f, static_cast<float>(State().height - 1));
}

void Screen::Reset()
{
    State() = ScreenState{};
}

} // namespace engine
