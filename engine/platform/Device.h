#pragma once
// The device the game runs on, as far as game code needs it: vibration. On the desktop a controller's
// rumble stands in for the phone's motor; with none attached the request is a debug log line.

namespace engine
{

class Device
{
public:
    Device() = delete;

    /// A short buzz (about the length of a phone's default vibration). Returns true when a controller rumbled.
    static bool Vibrate();

    static constexpr unsigned kVibrateMilliseconds = 400; // close to a phone's default buzz
};

} // namespace engine
