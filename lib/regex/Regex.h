// quillet's own regular-expression engine: the small subset that glob translation emits,
// matched by a Thompson NFA simulation, so every match takes time linear in the length of
// the text, whatever the pattern. No captures; the only question asked is "does it match".
//
// Accepted syntax:
//   ^ $           start and end of the whole text (there is no multi-line mode)
//   .             any code point, line breaks included
//   x             a literal code point; a surrogate pair is one character
//   \p            p any ASCII punctuation character: that character
//   [...] [^...]  a class: members, ranges a-b, escapes (see Parse.cpp); ']' always closes
//   (?:...)       a group; | alternation inside it or at the top
//   e* e+ e?      repetition of one atom; quantifiers do not stack
// Anything else (capturing groups, counted repetition, lazy quantifiers, unescaped ] { })
// is refused with a RegexPatternError naming the offending piece.
//
// Case is ignored, when asked, by the simple upper-case mapping of lib/Text.h with no
// culture involved: a character matches when some member of the class (or the literal)
// has the same upper-case mapping; a negated class takes the complement of that.
//
// The stages, one file each: Parse.cpp (text to the tree of Syntax.h), Compile.cpp (tree to
// the program of Program.h), Positions.cpp (program to position automaton, for programs of
// up to kMaxPositions consuming instructions), and the two matchers of Matchers.h,
// BitParallel.cpp (with the automaton) and PikeVm.cpp (any program).
#pragma once

#include "lib/Errors.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace Quillet::Lib {

namespace RegexEngine {
struct Program;
}

enum class RegexErrorCode {
    MissingBracket,         // a class without its closing ]
    MissingParenthesis,     // a group without its closing )
    UnmatchedParenthesis,   // a ) that closes nothing
    ReversedRange,          // z-a
    RangeWithClassEscape,   // \d-z: a range end must be one character
    EmptyClass,             // [] or [^]
    UnknownEscape,          // \q and the like, in or outside a class
    TrailingBackslash,      // a \ that ends the pattern
    MissingOperand,         // a quantifier with nothing (or only an anchor) before it
    NestedQuantifier,       // a** or a*?
    UnsupportedGroup,       // ( not followed by ?:
    UnescapedMetacharacter, // ] { } standing alone
    NestingTooDeep,         // more groups open at once than the engine allows
};

// The engine refused a pattern; Piece() is the offending part of it, such as "z-a" or "\q".
class RegexPatternError : public Error {
public:
    RegexPatternError(RegexErrorCode code, std::wstring pattern, std::wstring piece);
    [[nodiscard]] RegexErrorCode Code() const noexcept { return code_; }
    [[nodiscard]] const std::wstring& Pattern() const noexcept { return pattern_; }
    [[nodiscard]] const std::wstring& Piece() const noexcept { return piece_; }

private:
    RegexErrorCode code_;
    std::wstring pattern_;
    std::wstring piece_;
};

// One match call ran past the expression's time limit. The expression stays usable.
class RegexTimeoutError : public Error {
public:
    RegexTimeoutError(std::wstring pattern, std::chrono::nanoseconds limit);
    [[nodiscard]] const std::wstring& Pattern() const noexcept { return pattern_; }
    [[nodiscard]] std::chrono::nanoseconds TimeLimit() const noexcept { return limit_; }

private:
    std::wstring pattern_;
    std::chrono::nanoseconds limit_;
};

// A compiled expression; immutable, cheap to copy (the program is shared).
class Regex {
public:
    // Raises RegexPatternError when the pattern is outside the syntax above.
    Regex(std::wstring_view pattern, bool ignoreCase, std::chrono::nanoseconds matchTimeLimit);

    // Whether some part of the text matches (use ^ and $ for the whole text). Raises
    // RegexTimeoutError when this one call runs longer than the time limit.
    [[nodiscard]] bool IsMatch(std::wstring_view text) const;

    [[nodiscard]] const std::wstring& Pattern() const noexcept { return pattern_; }

private:
    std::wstring pattern_;
    std::chrono::nanoseconds matchTimeLimit_;
    std::shared_ptr<const RegexEngine::Program> program_;
};

} // namespace Quillet::Lib
