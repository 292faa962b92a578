// The compiled form of an expression: a Thompson NFA laid out as a flat array of
// instructions, as Compile builds it and the Pike VM runs it, and for small programs the
// same automaton without empty moves, as bit sets for the bit-parallel matcher. Internal
// to the engine.
#pragma once

#include "lib/regex/CharSet.h"
#include "lib/regex/Syntax.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Quillet::Lib::RegexEngine {

enum class Op : std::uint8_t {
    Char,      // consumes the code point `arg`
    Class,     // consumes a code point of classes[arg]
    AnyChar,   // consumes any code point
    Split,     // goes on at both `out` and `arg`
    Jump,      // goes on at `out`
    TextStart, // goes on at `out` only at the start of the text
    TextEnd,   // goes on at `out` only at the end of the text
    Match,     // the text matches
};

struct Inst {
    Op op;
    std::uint32_t out;
    std::uint32_t arg;
};

// The automaton whose states are the program's consuming instructions (its "positions", as
// in Glushkov's construction), with every run of empty moves resolved in advance, so that
// a set of threads is a few machine words, one bit per state. Only for programs of at most
// kMaxPositions such instructions: it takes (states + 128) sets of memory. The anchors
// depend only on whether a position is the first or the last of the text, so each closure
// below is exact.
inline constexpr std::size_t kMaxPositions = 512;

struct PositionAutomaton {
    using Word = std::uint64_t;

    // Every set below is `words` words long (1, 2, 4 or 8); a table holds one set after
    // the other.
    std::size_t words = 1;
    std::vector<std::uint32_t> insts; // state -> its consuming instruction
    std::vector<Word> asciiTakers;    // 128 sets: ASCII code point -> states that consume it
    std::vector<Word> follow;         // per state: states live after it consumed, before more text
    std::vector<Word> matchAfter;     // states after which Match is reached wherever the text ends
    std::vector<Word> matchAtEnd;     // states after which Match is reached when the text ends there
    std::vector<Word> startFirst;     // states live at the start of a non-empty text
    std::vector<Word> startLater;     // states a search starts at any later position
    bool matchFirst = false;          // Match reached at the start of a non-empty text
    bool matchEmpty = false;          // Match reached on the empty text
    bool matchLaterAtEnd = false;     // a search started at the end of the text matches
};

struct Program {
    std::vector<Inst> insts;
    // Already folded for case and negated: the matcher only tests membership.
    std::vector<CharSet> classes;
    std::uint32_t start = 0;
    // Every match begins at the start of the text, so a run may stop once no thread is left.
    bool anchoredAtStart = false;
    // None when the program has more than kMaxPositions consuming instructions.
    std::optional<PositionAutomaton> positions;
};

// Cannot fail: everything the parser accepts compiles.
[[nodiscard]] Program Compile(const Node& tree, bool ignoreCase);

// The position automaton of a compiled program; none when it has too many states.
[[nodiscard]] std::optional<PositionAutomaton> BuildPositionAutomaton(const Program& program);

} // namespace Quillet::Lib::RegexEngine
