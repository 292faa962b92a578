// Runs a compiled program over a text: the matcher of the engine. Internal to the engine
// (and its tests, which count its steps).
#pragma once

#include "lib/regex/Program.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace Quillet::Lib::RegexEngine {

enum class MatchOutcome { NoMatch, Match, TimedOut };

// Work done by one run: every instruction visited, counted once per text position at most.
struct MatchCounters {
    std::uint64_t steps = 0;
};

// Whether the program matches somewhere in the text. Gives TimedOut (and no answer) once the
// run has taken longer than timeLimit; the program is left as it was.
[[nodiscard]] MatchOutcome RunPikeVm(const Program& program, std::wstring_view text, std::chrono::nanoseconds timeLimit,
                                     MatchCounters* counters = nullptr);

} // namespace Quillet::Lib::RegexEngine
