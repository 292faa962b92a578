// The two matchers that run a compiled program over a text, and the deadline both keep.
// Internal to the engine (and its tests, which count their steps):
//   RunBitParallel  programs with a position automaton: a thread set is a few words
//   RunPikeVm       any program: a list of instruction indices per position
// Both cost at most a fixed number of steps per code point for a given program, so a run
// is linear in the text whatever the pattern; they give the same answers.
#pragma once

#include "lib/regex/Program.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace Quillet::Lib::RegexEngine {

enum class MatchOutcome { NoMatch, Match, TimedOut };

// Work done by runs, added up: instructions visited and thread sets combined.
struct MatchCounters {
    std::uint64_t steps = 0;
};

// Whether the program matches somewhere in the text. TimedOut (and no answer) once the run
// has taken longer than timeLimit; the program is left as it was.
[[nodiscard]] MatchOutcome RunPikeVm(const Program& program, std::wstring_view text, std::chrono::nanoseconds timeLimit,
                                     MatchCounters* counters = nullptr);
// The same, for a program that has its position automaton.
[[nodiscard]] MatchOutcome RunBitParallel(const Program& program, std::wstring_view text, std::chrono::nanoseconds timeLimit,
                                          MatchCounters* counters = nullptr);

// The time limit of one run, checked as the steps go by. The clock is read only once this
// many steps have passed since the last reading (reading it costs about a hundred steps),
// so a short run never reads it at all, and the limit counts from the first reading,
// which comes at most those steps late: microseconds.
class Deadline {
public:
    static constexpr std::uint64_t kStepsBetweenReadings = 16384;

    explicit Deadline(std::chrono::nanoseconds limit) noexcept : limit_(limit) {}

    [[nodiscard]] bool Passed(std::uint64_t steps) {
        if (steps < nextReading_) return false;
        nextReading_ = steps + kStepsBetweenReadings;
        Clock::time_point now = Clock::now();
        if (!started_) {
            end_ = now + limit_;
            started_ = true;
            return false;
        }
        return now > end_;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::nanoseconds limit_;
    Clock::time_point end_{};
    std::uint64_t nextReading_ = kStepsBetweenReadings;
    bool started_ = false;
};

} // namespace Quillet::Lib::RegexEngine
