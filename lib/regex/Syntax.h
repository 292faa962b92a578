// The syntax tree of an expression: what Parse builds from the pattern text and Compile
// turns into a program. Internal to the engine (and its tests).
#pragma once

#include "lib/regex/CharSet.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Quillet::Lib::RegexEngine {

struct Node {
    enum class Kind : std::uint8_t {
        Empty,     // matches the empty text
        Literal,   // the code point `literal`
        Class,     // one code point of `set`, or of its complement when `negated`
        AnyChar,   // any code point
        TextStart, // ^
        TextEnd,   // $
        Concat,    // the children one after the other
        Alternate, // one of the children
        Star,      // children[0] any number of times
        Plus,      // children[0] at least once
        Quest,     // children[0] once or not at all
    };

    Kind kind = Kind::Empty;
    char32_t literal = 0;
    bool negated = false;
    CharSet set; // as written, before case folding
    std::vector<Node> children;
};

// Groups may nest this deep; deeper patterns are refused so that the recursive stages never
// run out of stack.
inline constexpr int kMaxNesting = 1000;

// Raises RegexPatternError with the offending piece of the pattern.
[[nodiscard]] Node Parse(std::wstring_view pattern);

} // namespace Quillet::Lib::RegexEngine
