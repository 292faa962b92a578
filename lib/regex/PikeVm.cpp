// The general matcher, for programs too large for a position automaton: Thompson's NFA
// simulation in the form of Pike's VM (see Russ Cox, "Regular Expression Matching: the
// Virtual Machine Approach"). All threads advance together, one code point at a time, and
// a thread list holds each instruction at most once, so a run costs at most two steps per
// instruction and code point: linear in the text, never exponential, whatever the
// pattern. Only "does it match" is asked, so threads carry no captures and the first
// thread to reach Match ends the run.
#include "lib/regex/Matchers.h"

#include "lib/BufferPool.h"
#include "lib/Text.h"

#include <span>

namespace Quillet::Lib::RegexEngine {
namespace {

class Machine {
public:
    Machine(const Program& program, std::wstring_view text, std::span<std::uint32_t> scratch)
        : insts_(program.insts.data()), classes_(program.classes.data()), text_(text) {
        std::size_t n = program.insts.size();
        marks_ = scratch.subspan(0, n);
        current_ = scratch.subspan(n, n);
        next_ = scratch.subspan(2 * n, n);
        stack_ = scratch.subspan(3 * n, n);
        std::fill(marks_.begin(), marks_.end(), 0u);
    }

    MatchOutcome Run(const Program& program, std::chrono::nanoseconds timeLimit, std::uint64_t& steps) {
        Deadline deadline(timeLimit);

        std::size_t count = 0;
        NewList();
        if (AddThread(current_, count, program.start, 0, steps)) return MatchOutcome::Match;

        for (std::size_t pos = 0; pos < text_.size();) {
            if (count == 0 && program.anchoredAtStart) return MatchOutcome::NoMatch;
            if (deadline.Passed(steps)) return MatchOutcome::TimedOut;

            std::size_t after = pos;
            char32_t c = NextCodePoint(text_, after);
            NewList();
            std::size_t nextCount = 0;
            for (std::size_t t = 0; t < count; ++t) {
                const Inst& inst = insts_[current_[t]];
                ++steps;
                bool consumes = inst.op == Op::Char    ? c == inst.arg
                                : inst.op == Op::Class ? classes_[inst.arg].Contains(c)
                                                       : true; // AnyChar, the only other kind on a list
                if (consumes && AddThread(next_, nextCount, inst.out, after, steps)) return MatchOutcome::Match;
            }
            // Unanchored search: a new thread starts at every position.
            if (!program.anchoredAtStart && AddThread(next_, nextCount, program.start, after, steps)) {
                return MatchOutcome::Match;
            }
            std::swap(current_, next_);
            count = nextCount;
            pos = after;
        }
        return MatchOutcome::NoMatch;
    }

private:
    // Starts a fresh list: every mark of the previous one becomes stale at once.
    void NewList() {
        if (++generation_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0u);
            generation_ = 1;
        }
    }

    // Adds the thread at pc and everything it reaches without consuming (the epsilon
    // closure) to the list, each instruction once. True when Match is reached.
    bool AddThread(std::span<std::uint32_t> list, std::size_t& count, std::uint32_t pc, std::size_t pos,
                   std::uint64_t& steps) {
        std::size_t depth = 0;
        auto push = [&](std::uint32_t target) {
            if (marks_[target] != generation_) {
                marks_[target] = generation_;
                stack_[depth++] = target;
            }
        };
        push(pc);
        while (depth > 0) {
            const Inst& inst = insts_[stack_[--depth]];
            ++steps;
            switch (inst.op) {
            case Op::Char:
            case Op::Class:
            case Op::AnyChar:
                list[count++] = static_cast<std::uint32_t>(&inst - insts_);
                break;
            case Op::Match:
                return true;
            case Op::Split:
                push(inst.arg);
                push(inst.out);
                break;
            case Op::Jump:
                push(inst.out);
                break;
            case Op::TextStart:
                if (pos == 0) push(inst.out);
                break;
            case Op::TextEnd:
                if (pos == text_.size()) push(inst.out);
                break;
            }
        }
        return false;
    }

    const Inst* insts_;
    const CharSet* classes_;
    std::wstring_view text_;
    std::span<std::uint32_t> marks_;   // generation_ when the instruction is on the list being built
    std::span<std::uint32_t> current_; // threads at the current position
    std::span<std::uint32_t> next_;    // threads at the next one
    std::span<std::uint32_t> stack_;   // pending instructions of one closure
    std::uint32_t generation_ = 0;
};

} // namespace

MatchOutcome RunPikeVm(const Program& program, std::wstring_view text, std::chrono::nanoseconds timeLimit,
                       MatchCounters* counters) {
    // Marks, two thread lists and the closure stack: each one entry per instruction.
    std::size_t scratchLength = 4 * program.insts.size();
    PoolLease<std::uint32_t> scratch = Rent<std::uint32_t>(scratchLength);
    std::uint64_t steps = 0;
    MatchOutcome outcome = Machine(program, text, scratch.First(scratchLength)).Run(program, timeLimit, steps);
    if (counters != nullptr) counters->steps += steps;
    return outcome;
}

} // namespace Quillet::Lib::RegexEngine
