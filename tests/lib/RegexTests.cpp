// The expression engine: what it refuses and with which piece, what it matches (classes,
// escapes, case folding, code points), its linear running time counted in steps, and its
// time limit.
#include "lib/regex/Regex.h"

#include "lib/Glob.h"
#include "lib/regex/Matchers.h"
#include "lib/regex/Program.h"
#include "lib/regex/Syntax.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::Utf8;
using namespace std::chrono_literals;

Regex Compile(std::wstring_view pattern, bool ignoreCase = false) { return Regex(pattern, ignoreCase, 5s); }

TEST(RegexParse, RefusesWithTheOffendingPiece) {
    struct Case {
        std::wstring pattern;
        RegexErrorCode code;
        std::wstring piece;
    };
    const Case cases[] = {
        {L"^[z-a]$", RegexErrorCode::ReversedRange, L"z-a"},
        {L"[0-9b-a]", RegexErrorCode::ReversedRange, L"b-a"},
        {LR"([a-\]])", RegexErrorCode::ReversedRange, LR"(a-\])"},
        {L"[\U00010401-\U00010400]", RegexErrorCode::ReversedRange, L"\U00010401-\U00010400"},
        {LR"([a\q])", RegexErrorCode::UnknownEscape, LR"(\q)"},
        {LR"([\0])", RegexErrorCode::UnknownEscape, LR"(\0)"},
        {LR"([\b])", RegexErrorCode::UnknownEscape, LR"(\b)"},
        {L"[\\\u00E9]", RegexErrorCode::UnknownEscape, L"\\\u00E9"},
        {LR"(\d)", RegexErrorCode::UnknownEscape, LR"(\d)"}, // outside a class only punctuation
        {LR"(\a)", RegexErrorCode::UnknownEscape, LR"(\a)"},
        {L"\\ ", RegexErrorCode::UnknownEscape, L"\\ "},
        {LR"([\d-z])", RegexErrorCode::RangeWithClassEscape, LR"(\d-z)"},
        {LR"([a-\s])", RegexErrorCode::RangeWithClassEscape, LR"(a-\s)"},
        {L"[abc", RegexErrorCode::MissingBracket, L"[abc"},
        {L"x[^", RegexErrorCode::MissingBracket, L"[^"},
        {L"[a-", RegexErrorCode::MissingBracket, L"[a-"},
        {L"[]", RegexErrorCode::EmptyClass, L"[]"},
        {L"[^]a]", RegexErrorCode::EmptyClass, L"[^]"},
        {L"(?:a", RegexErrorCode::MissingParenthesis, L"(?:a"},
        {L"(?:(?:a)", RegexErrorCode::MissingParenthesis, L"(?:(?:a)"},
        {L"a)", RegexErrorCode::UnmatchedParenthesis, L")"},
        {L"(?:a))", RegexErrorCode::UnmatchedParenthesis, L")"},
        {L"(a)", RegexErrorCode::UnsupportedGroup, L"(a)"},
        {L"(?=a)", RegexErrorCode::UnsupportedGroup, L"(?="},
        {L"(", RegexErrorCode::UnsupportedGroup, L"("},
        {L"*a", RegexErrorCode::MissingOperand, L"*"},
        {L"a|+", RegexErrorCode::MissingOperand, L"+"},
        {L"(?:?)", RegexErrorCode::MissingOperand, L"?"},
        {L"^*", RegexErrorCode::MissingOperand, L"^*"},
        {L"a$?", RegexErrorCode::MissingOperand, L"$?"},
        {L"a**", RegexErrorCode::NestedQuantifier, L"**"},
        {L"a*?", RegexErrorCode::NestedQuantifier, L"*?"}, // no lazy quantifiers
        {L"(?:a)+*", RegexErrorCode::NestedQuantifier, L"+*"},
        {L"a{2}", RegexErrorCode::UnescapedMetacharacter, L"{"},
        {L"a}", RegexErrorCode::UnescapedMetacharacter, L"}"},
        {L"a]", RegexErrorCode::UnescapedMetacharacter, L"]"},
        {L"a\\", RegexErrorCode::TrailingBackslash, L"\\"},
        {L"[a\\", RegexErrorCode::TrailingBackslash, L"\\"},
    };
    for (const Case& c : cases) {
        try {
            (void)Compile(c.pattern);
            ADD_FAILURE() << Utf8(c.pattern) << " was accepted";
        } catch (const RegexPatternError& e) {
            EXPECT_EQ(e.Code(), c.code) << Utf8(c.pattern);
            EXPECT_EQ(e.Piece(), c.piece) << Utf8(c.pattern);
            EXPECT_EQ(e.Pattern(), c.pattern);
            EXPECT_NE(e.Message().find(c.piece), std::wstring::npos) << Utf8(e.Message());
        }
    }
}

TEST(RegexParse, LimitsNesting) {
    auto nested = [](int depth) {
        std::wstring p;
        for (int i = 0; i < depth; ++i) p += L"(?:";
        p += L'a';
        for (int i = 0; i < depth; ++i) p += L")*";
        return p;
    };
    EXPECT_TRUE(Compile(nested(RegexEngine::kMaxNesting)).IsMatch(L"aaa"));
    try {
        (void)Compile(nested(RegexEngine::kMaxNesting + 1));
        ADD_FAILURE() << "no limit";
    } catch (const RegexPatternError& e) {
        EXPECT_EQ(e.Code(), RegexErrorCode::NestingTooDeep);
    }
}

TEST(RegexMatch, Table) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
        bool ignoreCase;
        bool matches;
    };
    const Case cases[] = {
        // Search unless anchored; anchors only at the ends of the whole text.
        {L"b", L"abc", false, true},
        {L"^b", L"abc", false, false},
        {L"b$", L"abc", false, false},
        {L"c$", L"abc\n", false, false}, // '$' is the very end, not before a final line break
        {L"(?:^a|c$)", L"xxc", false, true},
        {L"^(?:a|b)c$", L"bc", false, true},
        {L"^$", L"", false, true},
        {L"", L"anything", false, true},
        {L"^(?:)$", L"", false, true},
        // Repetition, groups, alternation with empty branches.
        {L"^a+$", L"", false, false},
        {L"^a+$", L"aaa", false, true},
        {L"^(?:ab)*$", L"ababab", false, true},
        {L"^(?:ab)*$", L"ababa", false, false},
        {L"^(?:a|)b$", L"b", false, true},
        {L"^(?:a?)*b$", L"aab", false, true}, // a loop whose body may be empty
        {L"^(?:(?:a*)*)+$", L"", false, true},
        {L"^x(?:|y|z)+$", L"xyzzy", false, true},
        // '.' is any code point: line breaks, surrogate pairs, lone surrogates.
        {L"^.$", L"\n", false, true},
        {L"^.$", L"\U00010400", false, true},
        {L"^..$", L"\U00010400", false, false},
        {L"^.$", L"\xD801", false, true},
        {L"^.a$", L"\xDC00\x61", false, true},
        // Escapes outside a class are literal punctuation.
        {LR"(^\$\(\)\*\+\.\?\[\\\]\^\{\|\}$)", LR"($()*+.?[\]^{|})", false, true},
        {LR"(^a\.b$)", L"axb", false, false},
        // Classes: ranges, hyphens, negation, escapes.
        {L"^[a-c-e]+$", L"a-e", false, true},
        {L"^[a-c-e]$", L"d", false, false},
        {L"^[-a]$", L"-", false, true},
        {L"^[a-]$", L"-", false, true},
        {L"^[--/]$", L".", false, true},
        {L"^[^a-c]$", L"d", false, true},
        {L"^[^a-c]$", L"b", false, false},
        {L"^[^a]$", L"", false, false},
        {LR"(^[\\\]\[\^\-]+$)", LR"(\][^-)", false, true},
        {LR"(^[\.\*\$\/]+$)", LR"(.*$/)", false, true},
        {L"^[[]$", L"[", false, true},
        {LR"(^[\t\n\r\f\v]+$)", L"\t\n\r\f\v", false, true},
        {LR"(^[\d]+$)", L"0189", false, true},
        {LR"(^[\d]$)", L"\u0663", false, false}, // \d is ASCII digits only
        {LR"(^[\D]$)", L"\u0663", false, true},
        {LR"(^[\w]+$)", L"az_AZ09", false, true},
        {LR"(^[\w]$)", L"\u00E9", false, false},
        {LR"(^[\W]$)", L"-", false, true},
        {LR"(^[\s]+$)", L" \t\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000", false, true},
        {LR"(^[\s]$)", L"\u200B", false, false}, // zero-width space is not White_Space
        {LR"(^[\S]$)", L"\u200B", false, true},
        {LR"(^[^\s]$)", L" ", false, false},
        {LR"(^[\s\S]$)", L"\U0010FFFF", false, true},
        {L"^[\U00010400-\U00010410]$", L"\U00010405", false, true},
        {L"^[\U00010400-\U00010410]$", L"\xD801", false, false},
        {L"^[^\U00010400]$", L"\U00010401", false, true},
        // Case ignored by the simple upper-case mapping, culture-free.
        {L"^abc$", L"ABC", true, true},
        {L"^abc$", L"ABC", false, false},
        {L"^[a-c]+$", L"AbC", true, true},
        {L"^[^a-c]$", L"B", true, false},       // folding comes before negation
        {L"^[^A]$", L"a", true, false},
        {L"^[\u00E0-\u00E5]$", L"\u00C3", true, true},
        {L"^i$", L"\u0131", true, false},       // dotless i
        {L"^I$", L"\u0131", true, false},
        {L"^\u0130$", L"i", true, false},       // dotted capital I
        {L"^s$", L"\u017F", true, false},       // long s
        {L"^[a-z]$", L"\u017F", true, false},
        {L"^k$", L"\u212A", true, false},       // Kelvin sign is its own upper case
        {L"^[a-z]$", L"\u212A", true, false},
        {L"^\u00DF$", L"\u1E9E", true, false},  // sharp s and its capital do not meet
        {L"^\u00DF$", L"SS", true, false},
        {L"^\u03C3$", L"\u03C2", true, true},   // final sigma and sigma share a capital
        {L"^[\u03C2]$", L"\u03A3", true, true},
        {L"^\u01C6$", L"\u01C5", true, true},   // dz digraphs: three forms, one capital
        {L"^\U00010428$", L"\U00010400", true, true}, // Deseret: surrogate pairs both sides
        {L"^\U00010428$", L"\U00010400", false, false},
        {L"^[\U00010428-\U0001042F]+$", L"\U00010400\U00010407", true, true},
        {L"^[^\U00010428]$", L"\U00010400", true, false},
        {LR"(^[\w]$)", L"\u212A", true, false},
        {LR"(^[\W]$)", L"k", true, false},
        {LR"(^[\d]$)", L"\u0663", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compile(c.pattern, c.ignoreCase).IsMatch(c.text), c.matches)
            << Utf8(c.pattern) << " against " << Utf8(c.text) << (c.ignoreCase ? " ignoring case" : "");
    }
}

TEST(RegexMatch, ErrorsAreLibraryErrorsOfTheirOwnKind) {
    EXPECT_THROW((void)Compile(L"[z-a]"), Error);
    try {
        (void)Regex(L"^(?:a|a)*b$", false, 1ns).IsMatch(std::wstring(4 * RegexEngine::Deadline::kStepsBetweenReadings, L'a'));
        ADD_FAILURE() << "no time-out";
    } catch (const RegexPatternError&) {
        ADD_FAILURE() << "wrong kind";
    } catch (const RegexTimeoutError& e) {
        EXPECT_NE(e.Message().find(L"^(?:a|a)*b$"), std::wstring::npos);
    }
}

// Steps of one run over the text, counted by the matcher itself.
std::uint64_t Steps(const RegexEngine::Program& program, std::wstring_view text, bool bitParallel) {
    RegexEngine::MatchCounters counters;
    RegexEngine::MatchOutcome outcome = bitParallel ? RegexEngine::RunBitParallel(program, text, 5s, &counters)
                                                    : RegexEngine::RunPikeVm(program, text, 5s, &counters);
    EXPECT_EQ(outcome, RegexEngine::MatchOutcome::NoMatch);
    return counters.steps;
}

// Patterns that make a backtracking engine take exponential or high polynomial time take
// twice the steps when the text doubles, and never more than two visits per instruction
// and position.
TEST(RegexLinearTime, StepsGrowInProportionToTheText) {
    struct Case {
        const wchar_t* glob;
        const wchar_t* unit; // repeated to make the text, which never matches
    };
    const Case cases[] = {
        {L"*a*a*a*a*a*a*a*b", L"a"},
        {LR"(**\**\**\**\x)", LR"(\)"},
        {LR"(**\**\**\**\x)", LR"(a\)"},
        {L"{*a,*a*,a*}*{a,aa}*c", L"a"},
        {L"**a**a**a**a**b", L"a/"},
    };
    for (const Case& c : cases) {
        for (bool ignoreCase : {false, true}) {
            RegexEngine::Program program = RegexEngine::Compile(RegexEngine::Parse(Glob::ToRegex(c.glob)), ignoreCase);
            ASSERT_TRUE(program.positions.has_value());
            std::wstring text;
            while (text.size() < 16000) text += c.unit;
            for (bool bitParallel : {false, true}) {
                SCOPED_TRACE(Utf8(c.glob) + (bitParallel ? " bit-parallel" : " Pike VM"));
                std::uint64_t steps = Steps(program, text, bitParallel);
                std::uint64_t doubled = Steps(program, text + text, bitParallel);
                EXPECT_NEAR(static_cast<double>(doubled) / static_cast<double>(steps), 2.0, 0.01);
                EXPECT_LE(doubled, 2 * (2 * text.size() + 1) * program.insts.size());
            }
        }
    }
}

// The widths of thread set that the bit-parallel matcher uses, and past them the Pike VM.
TEST(RegexMatch, LongPatterns) {
    std::wstring studio = LR"(C:\Program Files\Microsoft Visual Studio\2022\Community\**\*{bin,lib}*)";
    struct Case {
        std::wstring glob;
        std::size_t words; // 0: no position automaton
    };
    const Case cases[] = {
        {studio, 2},
        {studio + std::wstring(100, L'?'), 4},
        {studio + std::wstring(300, L'?'), 8},
        {studio + std::wstring(RegexEngine::kMaxPositions, L'?'), 0},
    };
    for (const Case& c : cases) {
        RegexEngine::Program program = RegexEngine::Compile(RegexEngine::Parse(Glob::ToRegex(c.glob)), true);
        EXPECT_EQ(program.positions ? program.positions->words : 0, c.words);
        std::wstring tail = c.glob.substr(studio.size()); // '?'s
        std::wstring prefix = LR"(c:\program files\microsoft visual studio\2022\community\vc\)";
        Glob glob(c.glob, true);
        EXPECT_TRUE(glob.IsMatch(prefix + L"binaries" + std::wstring(tail.size(), L'-'))) << c.words;
        EXPECT_FALSE(glob.IsMatch(prefix + L"bxn" + std::wstring(tail.size(), L'-'))) << c.words;
        EXPECT_FALSE(glob.IsMatch(prefix + L"bin\\" + std::wstring(tail.size(), L'-'))) << c.words;
        EXPECT_FALSE(glob.IsMatch(std::wstring(32000, L'C'))) << c.words;
    }
}

TEST(RegexTimeLimit, StopsOneCallAndKeepsTheExpression) {
    // One pattern for each matcher, with a short text that matches and one that does not.
    struct Case {
        std::wstring glob;
        std::wstring matching;
        std::wstring failing;
    };
    const Case cases[] = {
        {L"*a*a*a*a*a*a*a*b", L"aaaaaaab", L"aaaaaab"},
        {L"*a*a*a*a*a*a*a*b" + std::wstring(RegexEngine::kMaxPositions, L'?'),
         L"aaaaaaab" + std::wstring(RegexEngine::kMaxPositions, L'x'), L"aaaaaaab"},
    };
    std::wstring text(4 * RegexEngine::Deadline::kStepsBetweenReadings, L'a');
    for (const Case& c : cases) {
        std::wstring pattern = Glob::ToRegex(c.glob);
        bool bitParallel = RegexEngine::Compile(RegexEngine::Parse(pattern), true).positions.has_value();
        EXPECT_EQ(bitParallel, &c == &cases[0]);
        Regex slow(pattern, true, 1ns);
        EXPECT_THROW((void)slow.IsMatch(text), RegexTimeoutError);
        EXPECT_THROW((void)slow.IsMatch(text), RegexTimeoutError);
        // Short texts finish before the clock is first read.
        EXPECT_TRUE(slow.IsMatch(c.matching));
        EXPECT_FALSE(slow.IsMatch(c.failing));
        EXPECT_FALSE(Regex(pattern, true, 5s).IsMatch(text));
    }
}

} // namespace
