/*
 * Checks that vibrating with no controller returns false and leaves a line in the log.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

TEST(Device, VibrateWithoutAControllerIsALogLine)
{
    LogCapture log;
    EXPECT_FALSE(Device::Vibrate());
    EXPECT_TRUE(log.Contains("vibrate"));
}

} // namespace
} // namespace engine
