#pragma once
// Class-wide (static) state of the game lives for the whole process and survives scene loads, as players
// expect (counters, instances, input events). Tests run many scenes in one process, so they put it back
// to its process-start values through this one call.

namespace game
{

/// Resets every class's static state to its process-start value. Each class with such state adds its
/// own reset call to the definition.
void ResetClassWideState();

} // namespace game
