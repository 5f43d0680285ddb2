// The scripted player's frames on the way in through the menus (--from-menus); the fight itself is in
// AutoPlayer.cpp.

#include "game/level/AutoPlayer.h"

#include "game/level/FrontDoorRoute.h"

namespace game
{

void AutoPlayer::FollowFrontDoor(engine::Engine& e)
{
    frontDoor->BeforeFrame(e);
    if (std::string picture = frontDoor->TakePictureRequest(); !picture.empty())
    {
        RequestPicture(picture);
    }
    if (frontDoor->IsLost())
    {
        report.outcome = AutoPlayOutcome::GaveUp;
    }
}

} // namespace game
