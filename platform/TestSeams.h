// Points at which the test build of quillet (quillet_seams.exe, built with QUILLET_TEST_SEAMS)
// can be slowed down, or made to meet another program's change, so that end-to-end tests can
// show what the PATH lock is held across and what it is not. In quillet.exe each point is an
// empty inline function and nothing of this is compiled in.
#pragma once

#include "lib/Enums.h"

namespace Quillet::Platform::TestSeams {

enum class Point {
    BeforeStore, // a pass has read PATH again under the lock, planned anew if it changed, and is about to store
    Probe,       // an entry's directory is about to be asked about
    Broadcast,   // the change is about to be announced
    Output,      // the command's lines are about to be written
};

#ifdef QUILLET_TEST_SEAMS
void Reach(Point point, Lib::PathScope scope);
#else
inline void Reach(Point, Lib::PathScope) noexcept {}
#endif

} // namespace Quillet::Platform::TestSeams
