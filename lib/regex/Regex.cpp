// The engine's front: parse, compile, pick the matcher, and the two error kinds it raises.
#include "lib/regex/Regex.h"

#include "lib/regex/Matchers.h"
#include "lib/regex/Program.h"
#include "lib/regex/Syntax.h"

namespace Quillet::Lib {
namespace {

// Gives a fragment without a full stop, since the RegexPatternError constructor puts the pattern
// before it and the piece after it. The switch has no default; the last return serves a value
// outside the enumerators.
std::wstring Describe(RegexErrorCode code) {
    switch (code) {
    case RegexErrorCode::MissingBracket: return L"missing ] at the end of the character class";
    case RegexErrorCode::MissingParenthesis: return L"missing ) at the end of the group";
    case RegexErrorCode::UnmatchedParenthesis: return L"unmatched )";
    case RegexErrorCode::ReversedRange: return L"range in reverse order in the character class";
    case RegexErrorCode::RangeWithClassEscape: return L"a class escape cannot end a range";
    case RegexErrorCode::EmptyClass: return L"empty character class";
    case RegexErrorCode::UnknownEscape: return L"unknown escape";
    case RegexErrorCode::TrailingBackslash: return L"backslash at the end of the pattern";
    case RegexErrorCode::MissingOperand: return L"quantifier without anything to repeat";
    case RegexErrorCode::NestedQuantifier: return L"nested quantifier";
    case RegexErrorCode::UnsupportedGroup: return L"unsupported group, only (?:...) is allowed";
    case RegexErrorCode::UnescapedMetacharacter: return L"unescaped metacharacter";
    case RegexErrorCode::NestingTooDeep: return L"groups nested too deeply";
    }
    return L"invalid pattern";
}

// Uses milliseconds only when nothing is lost: 250,000,000 ns reads "250 ms", but 1,500,000 ns
// stays "1500000 ns" and is not cut to 1 ms.
std::wstring DescribeLimit(std::chrono::nanoseconds limit) {
    if (limit % std::chrono::milliseconds(1) == std::chrono::nanoseconds(0)) {
        return std::to_wstring(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()) + L" ms";
    }
    return std::to_wstring(limit.count()) + L" ns";
}

} // namespace

// The base is initialised first, so the message is built from both strings before they are moved
// into the members.
RegexPatternError::RegexPatternError(RegexErrorCode code, std::wstring pattern, std::wstring piece)
    : Error(L"Invalid pattern '" + pattern + L"': " + Describe(code) + L": " + piece),
      code_(code), pattern_(std::move(pattern)), piece_(std::move(piece)) {}

RegexTimeoutError::RegexTimeoutError(std::wstring pattern, std::chrono::nanoseconds limit)
    : Error(L"Matching the pattern '" + pattern + L"' took longer than its time limit of " + DescribeLimit(limit) + L"."),
      pattern_(std::move(pattern)), limit_(limit) {}

// Parsing and compiling happen once, here; an error from Parse leaves the constructor and no Regex
// comes to exist. ignoreCase is not kept, because Compile works it into the program.
Regex::Regex(std::wstring_view pattern, bool ignoreCase, std::chrono::nanoseconds matchTimeLimit)
    : pattern_(pattern), matchTimeLimit_(matchTimeLimit),
      program_(std::make_shared<const RegexEngine::Program>(RegexEngine::Compile(RegexEngine::Parse(pattern), ignoreCase))) {}

// The presence of `positions` picks the matcher: with up to kMaxPositions consuming instructions
// the bit-parallel one runs, beyond that the Pike VM. Both get the same program and limit and
// answer with the same outcome type, so the choice does not show to the caller.
bool Regex::IsMatch(std::wstring_view text) const {
    const RegexEngine::Program& program = *program_;
    RegexEngine::MatchOutcome outcome = program.positions ? RegexEngine::RunBitParallel(program, text, matchTimeLimit_)
                                                          : RegexEngine::RunPikeVm(program, text, matchTimeLimit_);
    switch (outcome) {
    case RegexEngine::MatchOutcome::Match: return true;
    case RegexEngine::MatchOutcome::NoMatch: return false;
    case RegexEngine::MatchOutcome::TimedOut: break;
    }
    // Reached by TimedOut, which holds no answer and so must not turn into false.
    throw RegexTimeoutError(pattern_, matchTimeLimit_);
}

} // namespace Quillet::Lib
