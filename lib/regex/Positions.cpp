// Program to position automaton: for each consuming instruction, and for the start, the
// consuming instructions and the Match that its empty moves reach. A Split or Jump always
// passes; ^ passes only at the start of the text and $ only at its end, so each closure is
// taken under the one combination of the two that applies where it is used.
#include "lib/regex/Program.h"

#include <bit>

namespace Quillet::Lib::RegexEngine {
namespace {

using Word = PositionAutomaton::Word;

// What one walk over the empty moves yields. Match consumes nothing and so has no state number;
// reaching it is reported by the flag and not by a bit.
struct Closure {
    std::vector<Word> states;
    bool match = false;
};

// `offset` is the first word of the wanted set inside a table, 0 for a lone set. State 70 with
// offset 4 sets bit 6 of word 5.
void AddState(std::vector<Word>& set, std::size_t offset, std::size_t state) {
    set[offset + state / 64] |= Word{1} << (state % 64);
}

class Builder {
public:
    Builder(const Program& program, const std::vector<std::uint32_t>& stateOf, std::size_t words)
        : program_(program), stateOf_(stateOf), words_(words), seen_(program.insts.size(), 0) {}

    Closure From(std::uint32_t pc, bool atStart, bool atEnd) {
        // A new round number makes every mark in seen_ stale without clearing the vector. The
        // first round is 1, so the initial zeros count as unseen.
        ++round_;
        Closure result{std::vector<Word>(words_, 0), false};
        stack_.clear();
        Visit(pc);
        while (!stack_.empty()) {
            std::uint32_t at = stack_.back();
            stack_.pop_back();
            const Inst& inst = program_.insts[at];
            switch (inst.op) {
            case Op::Char:
            case Op::Class:
            case Op::AnyChar:
                // A consuming instruction ends its path: its `out` is reached only after a
                // character is taken. The bit is the state number, not the pc.
                AddState(result.states, 0, stateOf_[at]);
                break;
            case Op::Match:
                result.match = true;
                break;
            case Op::Split:
                Visit(inst.out);
                Visit(inst.arg);
                break;
            case Op::Jump:
                Visit(inst.out);
                break;
            case Op::TextStart:
                if (atStart) Visit(inst.out);
                break;
            case Op::TextEnd:
                if (atEnd) Visit(inst.out);
                break;
            }
        }
        return result;
    }

private:
    // Marks on push, so an instruction enters the stack at most once per round and loops of empty
    // moves end.
    void Visit(std::uint32_t pc) {
        if (seen_[pc] == round_) return;
        seen_[pc] = round_;
        stack_.push_back(pc);
    }

    // Both references must outlive the builder.
    const Program& program_;
    const std::vector<std::uint32_t>& stateOf_;
    std::size_t words_;
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint32_t> stack_;
    std::uint32_t round_ = 0;
};

bool Consumes(const Inst& inst, char32_t c, const Program& program) {
    switch (inst.op) {
    case Op::Char: return c == inst.arg;
    case Op::Class: return program.classes[inst.arg].Contains(c);
    default: return true; // AnyChar
    }
}

} // namespace

std::optional<PositionAutomaton> BuildPositionAutomaton(const Program& program) {
    PositionAutomaton automaton;
    std::vector<std::uint32_t> stateOf(program.insts.size(), 0);
    for (std::uint32_t pc = 0; pc < program.insts.size(); ++pc) {
        Op op = program.insts[pc].op;
        if (op != Op::Char && op != Op::Class && op != Op::AnyChar) continue;
        // Tested before the push: exactly kMaxPositions states are accepted, one more gives none.
        if (automaton.insts.size() == kMaxPositions) return std::nullopt;
        stateOf[pc] = static_cast<std::uint32_t>(automaton.insts.size());
        automaton.insts.push_back(pc);
    }
    std::size_t states = automaton.insts.size();
    // Rounded up to a power of two: 130 states need 3 words and get 4. Without any consuming
    // instruction there is still one word.
    std::size_t words = std::bit_ceil(std::max<std::size_t>(1, (states + 63) / 64));
    automaton.words = words;
    automaton.asciiTakers.assign(128 * words, 0);
    automaton.follow.reserve(states * words);
    automaton.matchAfter.assign(words, 0);
    automaton.matchAtEnd.assign(words, 0);

    Builder builder(program, stateOf, words);
    for (std::size_t s = 0; s < states; ++s) {
        const Inst& inst = program.insts[automaton.insts[s]];
        // After a character has been consumed the text never is at its start.
        Closure inside = builder.From(inst.out, false, false);
        // Appended in state order, so the set of state s begins at word s * words.
        automaton.follow.insert(automaton.follow.end(), inside.states.begin(), inside.states.end());
        if (inside.match) AddState(automaton.matchAfter, 0, s);
        // For `a$` the walk above stops at the $, while this one passes it: the state of `a`
        // enters matchAtEnd but not matchAfter. Without the $ it enters both.
        if (builder.From(inst.out, false, true).match) AddState(automaton.matchAtEnd, 0, s);
        // With two words per set, the takers of 'a' (97) begin at word 194.
        for (char32_t c = 0; c < 0x80; ++c) {
            if (Consumes(inst, c, program)) AddState(automaton.asciiTakers, c * words, s);
        }
    }
    // The text is non-empty here, so its start is not also its end.
    Closure first = builder.From(program.start, true, false);
    automaton.startFirst = std::move(first.states);
    automaton.matchFirst = first.match;
    // On the empty text both anchors hold at once: `^$` sets this flag and neither matchFirst nor
    // matchLaterAtEnd.
    automaton.matchEmpty = builder.From(program.start, true, true).match;
    automaton.startLater = builder.From(program.start, false, false).states;
    automaton.matchLaterAtEnd = builder.From(program.start, false, true).match;
    return automaton;
}

} // namespace Quillet::Lib::RegexEngine
