// The linear engine against the reference backtracker, on many generated patterns (random
// globs through Glob::ToRegex, and random expressions of the engine's syntax) and texts,
// with and without case ignored. Case-special characters (dotless i, long s, sharp s and
// its capital, Kelvin sign, the sigmas, Deseret letters as surrogate pairs) and lone
// surrogates are in every alphabet.
#include "lib/Glob.h"
#include "lib/regex/Matchers.h"
#include "lib/regex/Regex.h"
#include "tests/lib/ReferenceMatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Quillet::Lib;
using namespace std::chrono_literals;

// Code points written as \x{...} so that a failure can be pasted back into a test.
std::string Show(std::wstring_view s) {
    std::string out;
    for (wchar_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\x{%X}", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

// Characters whose case rules are easy to get wrong, and both halves of a pair alone.
const std::vector<std::wstring> kSpecial = {
    L"\u0131", L"\u0130", L"\u017F", L"\u00DF", L"\u1E9E", L"\u212A", L"\u03C3", L"\u03C2", L"\u03A3",
    L"\u01C4", L"\u01C5", L"\u01C6", L"\U00010400", L"\U00010428", L"\U00010401", L"\U0001F600",
    L"\xD801", L"\xDC00", L"\u3000", L"\u00E9", L"\u00C9",
};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Below(100) < percent; }

    wchar_t PickChar(std::wstring_view chars) { return chars[static_cast<std::size_t>(Below(static_cast<int>(chars.size())))]; }
    std::wstring Pick(std::wstring_view chars) { return std::wstring(1, PickChar(chars)); }
    const std::wstring& Special() { return kSpecial[static_cast<std::size_t>(Below(static_cast<int>(kSpecial.size())))]; }

    // A glob made mostly of the characters that mean something to the translation.
    std::wstring Glob() {
        std::wstring glob;
        int length = Below(11);
        for (int i = 0; i < length; ++i) {
            int kind = Below(10);
            if (kind < 5) {
                glob += Pick(LR"(ab*?[]!{},\/-^)");
            } else if (kind < 7) {
                glob += Pick(L"AsSkdwqtz0");
            } else if (kind < 8) {
                glob += Special();
            } else if (kind < 9) {
                // A well-formed class or choice, so that they are not all broken.
                glob += Chance(50) ? L"[" + Pick(L"!a^") + Pick(L"a-z\\s") + L"-" + Pick(L"bz\\]") + L"]"
                                   : L"{" + Pick(L"a*") + L"," + Pick(L"b?") + L"}";
            } else {
                glob += L"**" + Pick(L"/\\a");
            }
        }
        return glob;
    }

    // A random expression of the engine's syntax, now and then with a character that
    // breaks it.
    std::wstring Expression() {
        std::wstring e = Alternation(0);
        if (Chance(50)) e = L"^(?:" + e + L")$"; // else unanchored searches match too easily
        if (Chance(10)) {
            std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(e.size()) + 1));
            e.insert(at, 1, PickChar(LR"(()[]{}*+?|\^$-)"));
        }
        return e;
    }

    // A text: either from a small general alphabet, or from the pattern's own characters
    // with their case flipped now and then, so that matches are frequent.
    std::wstring Text(std::wstring_view pattern) {
        std::wstring text;
        int length = Below(9);
        bool own = Chance(50) && !pattern.empty();
        for (int i = 0; i < length; ++i) {
            if (own) {
                wchar_t c = pattern[static_cast<std::size_t>(Below(static_cast<int>(pattern.size())))];
                if (Chance(30) && c < 0x80) c = static_cast<wchar_t>(std::iswupper(c) ? std::towlower(c) : std::towupper(c));
                text += c;
            } else if (Chance(75)) {
                text += Pick(LR"(abAB/\-]!{,^dS7_ k)");
            } else {
                text += Special();
            }
        }
        return text;
    }

    // A text that the glob is likely to match: its characters, with each wildcard replaced
    // by a few of them and brackets and braces kept or dropped at random.
    std::wstring Instance(std::wstring_view glob) {
        std::wstring text;
        for (wchar_t c : glob) {
            if (c == L'*' || c == L'?') {
                int count = c == L'?' ? 1 : Below(3);
                for (int i = 0; i < count; ++i) text += Chance(80) ? glob[static_cast<std::size_t>(Below(static_cast<int>(glob.size())))] : PickChar(L"a/\\");
            } else if (std::wstring_view(L"[]{}!,^-").find(c) != std::wstring_view::npos) {
                if (Chance(50)) text += c;
            } else {
                text += Chance(30) && c < 0x80 ? static_cast<wchar_t>(std::iswupper(c) ? std::towlower(c) : std::towupper(c)) : c;
            }
        }
        // The reference backtracks: keep its texts short.
        return text.substr(0, 10);
    }

private:
    std::wstring Alternation(int depth) {
        std::wstring e = Sequence(depth);
        while (Chance(25)) e += L"|" + Sequence(depth);
        return e;
    }

    std::wstring Sequence(int depth) {
        std::wstring e;
        int items = Below(5);
        for (int i = 0; i < items; ++i) {
            int kind = Below(12);
            std::wstring atom;
            bool anchor = false;
            if (kind < 4) {
                atom = Chance(80) ? Pick(L"abAk/") : Special();
            } else if (kind < 5) {
                atom = L"\\" + Pick(LR"($()*+.?[\]^{|}-/!)");
            } else if (kind < 6) {
                atom = L".";
            } else if (kind < 7) {
                atom = Pick(L"^$");
                anchor = true;
            } else if (kind < 9 && depth < 3) {
                atom = L"(?:" + Alternation(depth + 1) + L")";
            } else {
                atom = Class();
            }
            if (!anchor && Chance(35)) atom += Pick(L"*+?");
            e += atom;
        }
        return e;
    }

    std::wstring Member() {
        switch (Below(8)) {
        case 0: return L"\\" + Pick(L"dDwWsS");
        case 1: return L"\\" + Pick(LR"(\]-^[.tnq)");
        case 2: return Special();
        default: return Pick(L"abzAZk-/^[");
        }
    }

    std::wstring Class() {
        std::wstring c = L"[";
        if (Chance(30)) c += L"^";
        int members = 1 + Below(3);
        for (int i = 0; i < members; ++i) {
            c += Member();
            if (Chance(30)) c += L"-" + Member(); // reversed now and then, and sometimes \d-x
        }
        return c + L"]";
    }

    std::mt19937 random_;
};

struct Tally {
    int patterns = 0;
    int compared = 0;
    int matched = 0;
    int refused = 0;
    std::map<std::size_t, int> byWords; // bit-parallel runs by the words of a thread set
};

// The same expression as an alternative beside one that never matches (no generated text
// holds an 'x'), whose states come first: the expression's own states then lie in the
// later words of a wide thread set.
std::wstring Widened(const std::wstring& pattern, std::size_t padding) {
    return L"(?:" + pattern + L"|" + std::wstring(padding, L'x') + L")";
}

// Compares the engine with the reference on one pattern and a batch of texts, half of them
// made from the pattern's source (the glob, or the expression itself): through Regex, and
// through each matcher directly.
void Check(const std::wstring& pattern, std::wstring_view source, Generator& gen, Tally& tally, const std::string& origin) {
    static constexpr std::size_t kPaddings[] = {70, 200, 450};
    std::size_t padding = tally.patterns % 4 == 0 ? kPaddings[(tally.patterns / 4) % 3] : 0;
    ++tally.patterns;
    for (bool ignoreCase : {false, true}) {
        std::optional<Regex> regex;
        try {
            regex.emplace(pattern, ignoreCase, 5s);
        } catch (const RegexPatternError&) {
        }
        std::optional<bool> reference = Quillet::Test::ReferenceMatch(pattern, L"", ignoreCase);
        ASSERT_EQ(regex.has_value(), reference.has_value())
            << origin << " pattern " << Show(pattern) << (regex ? " accepted" : " refused") << " by the engine only";
        if (!regex) {
            ++tally.refused;
            continue;
        }
        RegexEngine::Program program = RegexEngine::Compile(RegexEngine::Parse(pattern), ignoreCase);
        std::optional<RegexEngine::Program> wide;
        if (padding != 0) wide = RegexEngine::Compile(RegexEngine::Parse(Widened(pattern, padding)), ignoreCase);
        for (const RegexEngine::Program* p : {&program, wide ? &*wide : nullptr}) {
            if (p != nullptr && p->positions) tally.byWords[p->positions->words] += 16;
        }
        for (int i = 0; i < 16; ++i) {
            std::wstring text = i % 2 == 0 ? gen.Text(pattern) : gen.Instance(source);
            ASSERT_EQ(text.find_first_of(L"xX"), std::wstring::npos);
            bool expected = *Quillet::Test::ReferenceMatch(pattern, text, ignoreCase);
            auto matches = [&](RegexEngine::MatchOutcome o) { return o == RegexEngine::MatchOutcome::Match; };
            bool viaRegex = regex->IsMatch(text);
            bool pikeVm = matches(RegexEngine::RunPikeVm(program, text, 5s));
            bool bitParallel = program.positions ? matches(RegexEngine::RunBitParallel(program, text, 5s)) : expected;
            bool widened = wide ? matches(RegexEngine::RunBitParallel(*wide, text, 5s)) : expected;
            ASSERT_TRUE(viaRegex == expected && pikeVm == expected && bitParallel == expected && widened == expected)
                << origin << " pattern " << Show(pattern) << " text " << Show(text)
                << (ignoreCase ? " ignoring case" : " minding case") << ": expected " << expected << ", Regex " << viaRegex
                << ", Pike VM " << pikeVm << ", bit-parallel " << bitParallel << ", widened by " << padding << " "
                << widened;
            ++tally.compared;
            tally.matched += expected ? 1 : 0;
        }
    }
}

// The generators must give both answers often, broken patterns too, and run the
// bit-parallel matcher with every width of thread set.
void ExpectVariety(const Tally& tally) {
    EXPECT_GT(tally.matched, tally.compared / 20);
    EXPECT_LT(tally.matched, tally.compared - tally.compared / 20);
    EXPECT_GT(tally.refused, 40);
    for (std::size_t words : {1u, 2u, 4u, 8u}) {
        EXPECT_GT(tally.byWords.count(words) != 0 ? tally.byWords.at(words) : 0, 1000) << words << " words";
    }
}

TEST(RegexAgainstReference, GeneratedGlobs) {
    Generator gen(20240611);
    Tally tally;
    for (int i = 0; i < 4000; ++i) {
        std::wstring glob = gen.Glob();
        Check(Glob::ToRegex(glob), glob, gen, tally, "glob " + Show(glob));
        if (HasFatalFailure()) return;
    }
    ExpectVariety(tally);
}

TEST(RegexAgainstReference, GeneratedExpressions) {
    Generator gen(7);
    Tally tally;
    for (int i = 0; i < 4000; ++i) {
        std::wstring expression = gen.Expression();
        Check(expression, expression, gen, tally, "expression");
        if (HasFatalFailure()) return;
    }
    ExpectVariety(tally);
}

} // namespace
