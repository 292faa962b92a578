// The bit-parallel matcher: Thompson's simulation over the position automaton, the set of
// live threads kept as a few 64-bit words (in the spirit of Baeza-Yates and Gonnet's
// Shift-And, here over a general automaton). Per code point: one mask picks the threads
// that consume it, and each of those adds its precomputed successors. The empty moves were
// resolved when the automaton was built, so nothing here follows a Split.
#include "lib/regex/Matchers.h"

#include "lib/Text.h"

#include <algorithm>
#include <array>
#include <bit>

namespace Quillet::Lib::RegexEngine {
namespace {

using Word = PositionAutomaton::Word;

template <std::size_t W> using Bits = std::array<Word, W>;

template <std::size_t W> Bits<W> Load(const std::vector<Word>& table, std::size_t index = 0) {
    Bits<W> bits;
    std::copy_n(table.data() + index * W, W, bits.begin());
    return bits;
}

template <std::size_t W> bool Meet(const Bits<W>& a, const Bits<W>& b) {
    Word any = 0;
    for (std::size_t k = 0; k < W; ++k) any |= a[k] & b[k];
    return any != 0;
}

template <std::size_t W> bool Empty(const Bits<W>& a) {
    return std::all_of(a.begin(), a.end(), [](Word w) { return w == 0; });
}

// Calls f with the number of each state in the set.
template <std::size_t W, class F> void ForEachState(const Bits<W>& set, F f) {
    for (std::size_t k = 0; k < W; ++k) {
        for (Word rest = set[k]; rest != 0; rest &= rest - 1) f(k * 64 + static_cast<std::size_t>(std::countr_zero(rest)));
    }
}

struct Result {
    MatchOutcome outcome;
    std::uint64_t steps; // a local count: through a reference it could alias the sets
};

template <std::size_t W>
Result Run(const Program& program, const PositionAutomaton& automaton, std::wstring_view text,
           std::chrono::nanoseconds timeLimit) {
    const std::size_t n = text.size();
    if (n == 0) return {automaton.matchEmpty ? MatchOutcome::Match : MatchOutcome::NoMatch, 0};
    if (automaton.matchFirst) return {MatchOutcome::Match, 0};
    std::uint64_t steps = 0;
    const Bits<W> matchAfter = Load<W>(automaton.matchAfter);
    const Bits<W> matchAtEnd = Load<W>(automaton.matchAtEnd);
    Deadline deadline(timeLimit);
    Bits<W> live = Load<W>(automaton.startFirst);
    Bits<W> lastTaken{};
    Bits<W> lastNext = Load<W>(automaton.startLater); // the successors of no thread
    for (std::size_t pos = 0;;) {
        if (deadline.Passed(steps)) return {MatchOutcome::TimedOut, steps};
        std::size_t after = pos;
        char32_t c = NextCodePoint(text, after);
        Bits<W> taken;
        if (c < 0x80) {
            const Word* takers = automaton.asciiTakers.data() + c * W;
            for (std::size_t k = 0; k < W; ++k) taken[k] = live[k] & takers[k];
            ++steps;
        } else {
            // Outside ASCII there is no table: test each live thread's instruction.
            taken = Bits<W>{};
            ForEachState(live, [&](std::size_t s) {
                const Inst& inst = program.insts[automaton.insts[s]];
                bool consumes = inst.op == Op::Char    ? c == inst.arg
                                : inst.op == Op::Class ? program.classes[inst.arg].Contains(c)
                                                       : true;
                if (consumes) taken[s / 64] |= Word{1} << (s % 64);
                ++steps;
            });
            ++steps;
        }
        if (Meet(taken, matchAfter)) return {MatchOutcome::Match, steps};
        if (after == n) {
            bool match = Meet(taken, matchAtEnd) || automaton.matchLaterAtEnd;
            return {match ? MatchOutcome::Match : MatchOutcome::NoMatch, steps};
        }
        // The same threads as last time took this character: the same successors. Long
        // runs of one state set, the worst case of the loop below, cost nothing more.
        if (taken != lastTaken) {
            // A search also starts anew at every position.
            lastNext = Load<W>(automaton.startLater);
            ForEachState(taken, [&](std::size_t s) {
                const Word* follow = automaton.follow.data() + s * W;
                for (std::size_t k = 0; k < W; ++k) lastNext[k] |= follow[k];
                ++steps;
            });
            lastTaken = taken;
        }
        // No thread left: only a search started at the very end could still match.
        if (Empty(lastNext)) return {automaton.matchLaterAtEnd ? MatchOutcome::Match : MatchOutcome::NoMatch, steps};
        live = lastNext;
        pos = after;
    }
}

} // namespace

MatchOutcome RunBitParallel(const Program& program, std::wstring_view text, std::chrono::nanoseconds timeLimit,
                            MatchCounters* counters) {
    const PositionAutomaton& automaton = *program.positions;
    Result result{};
    switch (automaton.words) {
    case 1: result = Run<1>(program, automaton, text, timeLimit); break;
    case 2: result = Run<2>(program, automaton, text, timeLimit); break;
    case 4: result = Run<4>(program, automaton, text, timeLimit); break;
    default: result = Run<8>(program, automaton, text, timeLimit); break;
    }
    if (counters != nullptr) counters->steps += result.steps;
    return result.outcome;
}

} // namespace Quillet::Lib::RegexEngine
