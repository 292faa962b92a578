// Glob: the translation to an expression character for character, what the expressions
// match, the second try on an entry's expansion, and the errors that pass through.
#include "lib/Glob.h"

#include "lib/Errors.h"
#include "platform/Windows.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace Quillet::Lib {

// Builds a Glob with a time limit small enough to reach in a test.
class GlobTestAccess {
public:
    static Glob WithTimeLimit(std::wstring_view glob, bool ignoreCase, std::chrono::nanoseconds limit) {
        return Glob(glob, ignoreCase, limit);
    }
};

} // namespace Quillet::Lib

namespace {

using namespace Quillet::Lib;
using Quillet::Test::Utf8;

// Sets an environment variable of this process for one test, and restores it.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
        EXPECT_TRUE(SetEnvironmentVariableW(name, value.c_str()));
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
};

TEST(GlobTranslation, GivesTheExpressionTextExactly) {
    struct Case {
        const wchar_t* glob;
        const wchar_t* regex;
    };
    const Case cases[] = {
        {LR"(C:\Tools\*)", LR"(^C:\\Tools\\[^/\\]*$)"},
        {LR"(**\bin)", LR"(^(?:.*[/\\])?bin$)"},
        {LR"(C:\**\bin)", LR"(^C:\\(?:.*[/\\])?bin$)"},
        {LR"(C:\Tools\**)", LR"(^C:\\Tools\\.*$)"},
        {LR"(a**b)", LR"(^a.*b$)"},
        {LR"(***)", LR"(^.*[^/\\]*$)"},
        {LR"(file?.txt)", LR"(^file[^/\\]\.txt$)"},
        {LR"(*{java,jdk}*)", LR"(^[^/\\]*(?:java|jdk)[^/\\]*$)"},
        {LR"({,x86})", LR"(^(?:|x86)$)"},
        {LR"({a})", LR"(^\{a\}$)"},
        {LR"({a)", LR"(^\{a$)"},
        {LR"({a,{b,c}})", LR"(^(?:a|\{b|c)\}$)"},
        {LR"([!a-c]x)", LR"(^[^a-c]x$)"},
        {LR"([]a])", LR"(^[\]a]$)"},
        {LR"([!]a])", LR"(^[^\]a]$)"},
        {LR"([^a])", LR"(^[\^a]$)"},
        {LR"([a)", LR"(^\[a$)"},
        {LR"([])", LR"(^\[\]$)"},
        {LR"([!])", LR"(^\[!\]$)"},
        {LR"([a\])", LR"(^[a\\]$)"},
        {LR"([\]])", LR"(^[\\]\]$)"},
        {LR"(a.b)", LR"(^a\.b$)"},
        {LR"($HOME)", LR"(^\$HOME$)"},
        // Beyond the common cases:
        {L"", L"^$"},
        {LR"(**/**)", LR"(^(?:.*[/\\])?.*$)"},                    // the separator goes with the first "**"
        {LR"(**x)", LR"(^.*x$)"},                                 // no separator after "**"
        {LR"({a,[b,c]})", LR"(^(?:a|\[b|c\])$)"},                 // commas inside brackets split too
        {LR"({})", LR"(^\{\}$)"},
        {LR"({,})", LR"(^(?:|)$)"},
        {LR"({a,b}{c)", LR"(^(?:a|b)\{c$)"},
        {LR"({[a-c],?})", LR"(^(?:[a-c]|[^/\\])$)"},              // each alternative is glob text
        {LR"([*?{,/!])", LR"(^[*?{,/!]$)"},                       // members other than \ ^ ] pass unchanged
        {LR"([!^a])", LR"(^[^\^a]$)"},                            // '^' first after the negation
        {LR"([a^])", LR"(^[a^]$)"},                               // '^' later needs no escape
        {LR"([\a\-z])", LR"(^[\a\-z]$)"},                         // backslash pairs reach the engine as they stand
        {LR"([a]b])", LR"(^[a]b\]$)"},                            // the first ']' closes
        {LR"([!a)", LR"(^\[!a$)"},                                // no ']': the '!' is plain text
        {LR"(\*)", LR"(^\\[^/\\]*$)"},                            // '\' outside a class is a separator, not an escape
        {LR"(]}!^,#-:/ )", LR"(^\]\}!\^,#-:/ $)"},
        {LR"($()+.|^)", LR"(^\$\(\)\+\.\|\^$)"},
        {L"\U00010400*\u00DF?", L"^\U00010400[^/\\\\]*\u00DF[^/\\\\]$"}, // code units copied as they are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Glob::ToRegex(c.glob), c.regex) << Utf8(c.glob);
    }
}

TEST(GlobMatching, IgnoringCase) {
    struct Case {
        const wchar_t* glob;
        const wchar_t* entry;
        bool matches;
    };
    const Case cases[] = {
        {LR"(C:\Tools\*)", LR"(C:\tools\bin)", true},
        {LR"(C:\Tools\*)", LR"(C:\Tools\)", true},
        {LR"(C:\Tools\*)", LR"(C:\Tools\bin\x)", false}, // '*' never crosses a separator
        {LR"(C:\Tools\*)", LR"(C:\Tools\bin/x)", false},
        {LR"(C:\Tools\*)", LR"(C:\Tools)", false},
        {LR"(**\bin)", L"bin", true},
        {LR"(**\bin)", LR"(C:\bin)", true},
        {LR"(**\bin)", L"D:/sdk/x/bin", true},
        {LR"(**\bin)", L"xbin", false}, // the levels end at a separator
        {LR"(**\bin)", LR"(C:\bin\x)", false},
        {L"**", LR"(C:\any\thing/at all)", true},
        {L"C:/Tools", LR"(C:\Tools)", false}, // literal separators are distinct
        {L"C:?Tools", LR"(C:\Tools)", false}, // '?' is no separator
        {L"C:?Tools", L"C:xTools", true},
        {L"file?.txt", L"FILE1.TXT", true},
        {L"file?.txt", L"file1xtxt", false}, // '.' is literal
        {L"a**b", LR"(a\x/y\b)", true},
        {L"*{java,jdk}*", L"Java", true},
        {L"*{java,jdk}*", L"openjdk-17", true},
        {L"*{java,jdk}*", L"jav", false},
        {L"*{java,jdk}*", LR"(C:\java)", false},
        {L"[!]", L"[!]", true},
        {L"[!]", L"!", false},
        {LR"([\]])", LR"(\])", true},
        {LR"([\]])", L"]", false},
        {L"{a,{b,c}}", L"a}", true},
        {L"{a,{b,c}}", L"{b}", true},
        {L"{a,{b,c}}", L"c}", true},
        {L"{a,{b,c}}", L"a", false},
        {L"{a,{b,c}}", L"b}", false},
        {L"{,x86}", L"x86", true},
        {L"{,x86}", L"", true},
        {L"{,x86}", L"x", false},
        {L"", L"", true},
        {L"", L"a", false},
        {L"[!a-c]x", L"dx", true},
        {L"[!a-c]x", L"Bx", false}, // case folded before the negation
        {L"[!a-c]x", LR"(\x)", true}, // a negated class can match a separator
        {L"[a-c]", L"B", true},
        {L"$HOME", L"$home", true},
        {L"{a}", L"{A}", true},
        // Case rules of lib/Text.h: simple upper-case mapping, no culture.
        {L"i", L"I", true},
        {L"\u0131", L"I", false},   // dotless i stays itself
        {L"\u017F", L"S", false},   // long s stays itself
        {L"\u00DF", L"\u1E9E", false}, // sharp s has no one-character upper case
        {L"\u03C3", L"\u03C2", true},  // both sigmas share the capital
        {L"\U00010428", L"\U00010400", true}, // Deseret, a surrogate pair on each side
        {L"?", L"\U00010400", true},  // one character, two code units
        {L"??", L"\U00010400", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Glob(c.glob, true).IsMatch(c.entry), c.matches) << Utf8(c.glob) << " against " << Utf8(c.entry);
    }
}

TEST(GlobMatching, MindingCase) {
    Glob tools(LR"(C:\Tools\*)", false);
    EXPECT_TRUE(tools.IsMatch(LR"(C:\Tools\bin)"));
    EXPECT_FALSE(tools.IsMatch(LR"(c:\tools\bin)"));
    EXPECT_FALSE(Glob(L"[a-c]", false).IsMatch(L"B"));
    EXPECT_TRUE(Glob(L"[!a-c]", false).IsMatch(L"B"));
}

TEST(GlobMatching, TriesTheExpansionOfAnEntryWithReferences) {
    ScopedVariable java(L"QUILLET_TEST_JAVA_HOME", LR"(C:\Program Files\Java\jdk-17)");
    ScopedVariable deep(L"QUILLET_TEST_DEEP", LR"(C:\)" + std::wstring(300, L'd') + LR"(\jdk)");
    Glob jdkBin(LR"(**\jdk*\bin)", true);
    EXPECT_TRUE(jdkBin.IsMatch(LR"(%QUILLET_TEST_JAVA_HOME%\bin)"));
    EXPECT_TRUE(jdkBin.IsMatch(LR"(%QUILLET_TEST_DEEP%\bin)")); // longer than the stack buffer
    EXPECT_FALSE(jdkBin.IsMatch(LR"(%QUILLET_TEST_UNDEFINED%\bin)"));
    EXPECT_FALSE(jdkBin.IsMatch(LR"(%QUILLET_TEST_JAVA_HOME%\lib)"));
    // The stored text is tried first, references and all.
    EXPECT_TRUE(Glob(L"%*%\\bin", true).IsMatch(LR"(%QUILLET_TEST_JAVA_HOME%\bin)"));
    EXPECT_TRUE(Glob(L"%QUILLET_TEST_UNDEFINED%\\*", true).IsMatch(LR"(%QUILLET_TEST_UNDEFINED%\bin)"));
}

// An expansion longer than Windows writes is no expansion: only the entry's own text is tried.
TEST(GlobMatching, AnEntryThatCannotBeExpandedIsMatchedByItsOwnText) {
    ScopedVariable half(L"QUILLET_TEST_HALF", L"C:\\" + std::wstring(16'397, L'h'));
    const std::wstring entry = LR"(%QUILLET_TEST_HALF%%QUILLET_TEST_HALF%\one)";
    // The part Windows writes is C:\hhh...C:\hhh..., which this would match.
    EXPECT_FALSE(Glob(LR"(C:\*C:\h*)", true).IsMatch(entry));
    EXPECT_TRUE(Glob(L"*\\one", true).IsMatch(entry));
}

TEST(GlobErrors, PassOutOfTheConstructorUnchanged) {
    try {
        Glob reversed(L"[z-a]", true);
        FAIL() << "a reversed range was accepted";
    } catch (const RegexPatternError& e) {
        EXPECT_EQ(e.Code(), RegexErrorCode::ReversedRange);
        EXPECT_EQ(e.Piece(), L"z-a");
        EXPECT_EQ(e.Pattern(), L"^[z-a]$");
    }
    try {
        Glob unknown(LR"(C:\[\q])", true);
        FAIL() << "an unknown class escape was accepted";
    } catch (const RegexPatternError& e) {
        EXPECT_EQ(e.Code(), RegexErrorCode::UnknownEscape);
        EXPECT_EQ(e.Piece(), LR"(\q)");
    }
    EXPECT_THROW(Glob(L"[a-\\d]", true), RegexPatternError);
    // Escapes that the class syntax knows are fine.
    EXPECT_TRUE(Glob(LR"([\d]x)", true).IsMatch(L"7x"));
    EXPECT_TRUE(Glob(LR"([\-]x)", true).IsMatch(L"-x"));

    try {
        Glob null(static_cast<const wchar_t*>(nullptr), true);
        FAIL() << "a null glob was accepted";
    } catch (const NullArgumentError& e) {
        EXPECT_EQ(e.Parameter(), L"glob");
    }
}

TEST(GlobErrors, TimeOutLeavesTheGlobUsable) {
    Glob glob = GlobTestAccess::WithTimeLimit(L"*a*b", true, std::chrono::nanoseconds(1));
    // Far more steps than the matcher takes between two readings of the clock.
    std::wstring longEntry(1'000'000, L'a');
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            (void)glob.IsMatch(longEntry);
            FAIL() << "no time-out";
        } catch (const RegexTimeoutError& e) {
            EXPECT_EQ(e.Pattern(), LR"(^[^/\\]*a[^/\\]*b$)");
            EXPECT_EQ(e.TimeLimit(), std::chrono::nanoseconds(1));
        }
        // Short entries finish before the clock is first read, and still get their answer.
        EXPECT_TRUE(glob.IsMatch(L"xaxB"));
        EXPECT_FALSE(glob.IsMatch(L"xbxa"));
    }
    // With the ordinary limit the same entry is answered well in time.
    EXPECT_FALSE(Glob(L"*a*b", true).IsMatch(longEntry));
    EXPECT_TRUE(Glob(L"*a*b", true).IsMatch(longEntry + L"b"));
}

} // namespace
