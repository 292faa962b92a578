// The compiled form of an expression: a Thompson NFA laid out as a flat array of
// instructions, as Compile builds it and the Pike VM runs it. Internal to the engine.
#pragma once

#include "lib/regex/CharSet.h"
#include "lib/regex/Syntax.h"

#include <cstdint>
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

struct Program {
    std::vector<Inst> insts;
    // Already folded for case and negated: the matcher only tests membership.
    std::vector<CharSet> classes;
    std::uint32_t start = 0;
    // Every match begins at the start of the text, so a run may stop once no thread is left.
    bool anchoredAtStart = false;
};

// Cannot fail: everything the parser accepts compiles.
[[nodiscard]] Program Compile(const Node& tree, bool ignoreCase);

} // namespace Quillet::Lib::RegexEngine
