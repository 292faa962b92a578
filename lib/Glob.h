// Glob: a glob pattern for Windows paths, translated once into an anchored regular
// expression and then tested against any number of PATH entries.
//
// The glob language: '/' and '\' are both separators; '*' is any run of characters
// without a separator, '?' one such character, "**" anything at all, and "**" before a
// separator any number of whole directory levels; [abc], [a-z] and [!abc] are classes;
// {a,b,c} is a choice. Malformed brackets and braces stand for themselves; '\' outside a
// class is a literal separator, never an escape.
#pragma once

#include "lib/regex/Regex.h"

#include <chrono>
#include <string>
#include <string_view>

namespace Quillet::Lib {

class Glob final {
public:
    // Raises the engine's RegexPatternError when the expression is refused (a reversed
    // range such as [z-a], or a backslash pair in a class that is no escape).
    Glob(std::wstring_view glob, bool ignoreCase);
    // The same; a null glob raises NullArgumentError naming "glob".
    Glob(const wchar_t* glob, bool ignoreCase);

    // Whether the entry as stored, or else its expansion (only for an entry holding '%'),
    // matches. Raises RegexTimeoutError when one match call runs past 5 seconds; the Glob
    // stays usable.
    [[nodiscard]] bool IsMatch(const std::wstring& entry) const;

    // The whole expression: "^", the translation of the glob, "$".
    [[nodiscard]] static std::wstring ToRegex(std::wstring_view glob);

    static constexpr std::chrono::seconds kMatchTimeLimit{5};

private:
    friend class GlobTestAccess; // tests build a Glob with a tiny time limit
    Glob(std::wstring_view glob, bool ignoreCase, std::chrono::nanoseconds matchTimeLimit);

    // Each Append* that takes a position gets that of the '*', '[' or '{' that opens its
    // construct, within the piece being translated, and returns where translation goes on.
    static void AppendPattern(std::wstring_view piece, std::wstring& builder);
    static std::size_t AppendStar(std::wstring_view piece, std::size_t i, std::wstring& builder);
    static std::size_t AppendClass(std::wstring_view piece, std::size_t i, std::wstring& builder);
    static std::size_t AppendAlternation(std::wstring_view piece, std::size_t i, std::wstring& builder);
    static void AppendLiteral(wchar_t c, std::wstring& builder);
    [[nodiscard]] static constexpr bool IsSeparator(wchar_t c) noexcept { return c == L'/' || c == L'\\'; }

    Regex regex_;
};

} // namespace Quillet::Lib
