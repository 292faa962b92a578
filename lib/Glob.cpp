// Glob translation (pure text work) and matching through the engine, with a second try on
// the entry's expansion.
#include "lib/Glob.h"

#include "lib/ExpandedPath.h"

#include <array>

namespace Quillet::Lib {

Glob::Glob(std::wstring_view glob, bool ignoreCase) : Glob(glob, ignoreCase, kMatchTimeLimit) {}

// The throw sits inside the conditional so that null is caught before a wstring_view would read
// through the pointer.
Glob::Glob(const wchar_t* glob, bool ignoreCase)
    : Glob(glob != nullptr ? std::wstring_view(glob) : throw NullArgumentError(L"glob"), ignoreCase) {}

Glob::Glob(std::wstring_view glob, bool ignoreCase, std::chrono::nanoseconds matchTimeLimit)
    : regex_(ToRegex(glob), ignoreCase, matchTimeLimit) {}

// Tries the stored text first, so an entry that matches as written costs no expansion. Each try is
// a separate engine call.
bool Glob::IsMatch(const std::wstring& entry) const {
    if (regex_.IsMatch(entry)) return true;
    if (entry.find(L'%') == std::wstring::npos) return false;
    // Must stay alive through the last match, because the expanded text may point into it.
    std::array<wchar_t, kExpansionBufferLength> buffer;
    ExpandedPath expanded = ExpandedPath::Create(entry, buffer);
    // Still the entry itself: the expansion failed, and the answer would be the same.
    if (expanded.Text().data() == entry.data()) return false;
    return regex_.IsMatch(expanded.Text());
}

std::wstring Glob::ToRegex(std::wstring_view glob) {
    std::wstring builder;
    // Only a starting size: a single '?' already adds seven characters, and the string grows as
    // needed.
    builder.reserve(2 * glob.size() + 2);
    builder += L'^';
    AppendPattern(glob, builder);
    builder += L'$';
    return builder;
}

// Also called by AppendAlternation for the text within braces. That text holds no '}', so a '{'
// inside it finds no end and becomes a literal, which keeps the recursion one level deep.
void Glob::AppendPattern(std::wstring_view piece, std::wstring& builder) {
    for (std::size_t i = 0; i < piece.size();) {
        switch (piece[i]) {
        case L'*':
            i = AppendStar(piece, i, builder);
            break;
        case L'?':
            builder += LR"([^/\\])";
            ++i;
            break;
        case L'[':
            i = AppendClass(piece, i, builder);
            break;
        case L'{':
            i = AppendAlternation(piece, i, builder);
            break;
        default:
            AppendLiteral(piece[i], builder);
            ++i;
            break;
        }
    }
}

// The longer form is tested first, or "**" would be read as two single stars that stop at
// separators. "**\bin" becomes (?:.*[/\\])?bin, which matches both "bin" and "C:\tools\bin".
std::size_t Glob::AppendStar(std::wstring_view piece, std::size_t i, std::wstring& builder) {
    std::size_t n = piece.size();
    if (i + 1 < n && piece[i + 1] == L'*') {
        if (i + 2 < n && IsSeparator(piece[i + 2])) {
            // Whole directory levels, possibly none; the separator belongs to the construct.
            builder += LR"((?:.*[/\\])?)";
            // Skips both stars and the separator, which the optional group has already covered.
            return i + 3;
        }
        builder += L".*";
        return i + 2;
    }
    builder += LR"([^/\\]*)";
    return i + 1;
}

// Copies the members between the brackets, escaping those that would change the class. "[]a]" has
// its end at index 3 and becomes [\]a].
std::size_t Glob::AppendClass(std::wstring_view piece, std::size_t i, std::wstring& builder) {
    std::size_t n = piece.size();
    bool negated = i + 1 < n && piece[i + 1] == L'!';
    std::size_t first = negated ? i + 2 : i + 1;
    // A ']' right at the start is a member, not the end.
    std::size_t searchFrom = first < n && piece[first] == L']' ? first + 1 : first;
    std::size_t close = searchFrom < n ? piece.find(L']', searchFrom) : std::wstring_view::npos;
    // No end was found, so only the '[' is consumed and the rest is translated as ordinary text:
    // "[!]" gives \[!\].
    if (close == std::wstring_view::npos) {
        AppendLiteral(L'[', builder);
        return i + 1;
    }

    builder += L'[';
    if (negated) builder += L'^';
    for (std::size_t k = first; k < close; ++k) {
        wchar_t c = piece[k];
        if (c == L'\\') {
            if (k + 1 < close) {
                // Handed to the engine as it stands: its class syntax decides what it means.
                builder += L'\\';
                // Takes the pair in one step, so the second character skips the checks below.
                builder += piece[++k];
            } else {
                // A lone backslash before the end is doubled, or it would escape the closing
                // bracket: "[\]" becomes [\\].
                builder += LR"(\\)";
            }
        } else if (c == L'^' && k == first) {
            builder += LR"(\^)"; // would otherwise negate the class
        } else if (c == L']') {
            // Only a leading ']' gets here, since the search for the end stops at the next one.
            builder += LR"(\])";
        } else {
            builder += c;
        }
    }
    builder += L']';
    return close + 1;
}

// Splits at each comma without regard to brackets, so a comma inside a class also separates
// choices. "{a,b}" becomes (?:a|b), and "{a,}" becomes (?:a|), whose second choice is empty.
std::size_t Glob::AppendAlternation(std::wstring_view piece, std::size_t i, std::wstring& builder) {
    std::size_t close = piece.find(L'}', i + 1);
    if (close == std::wstring_view::npos) {
        AppendLiteral(L'{', builder);
        return i + 1;
    }
    // Braces do not nest: the first '}' closes the group.
    std::wstring_view inside = piece.substr(i + 1, close - i - 1);
    // Without a comma there is no choice, so the braces are literal but wildcards between them
    // still work: "{a*}" becomes \{a[^/\\]*\}.
    if (inside.find(L',') == std::wstring_view::npos) {
        AppendLiteral(L'{', builder);
        AppendPattern(inside, builder);
        AppendLiteral(L'}', builder);
        return close + 1;
    }
    // The group keeps '|' from splitting the whole expression, which would leave each anchor on
    // one branch only.
    builder += L"(?:";
    for (std::size_t start = 0;;) {
        std::size_t comma = inside.find(L',', start);
        AppendPattern(inside.substr(start, comma == std::wstring_view::npos ? std::wstring_view::npos : comma - start), builder);
        if (comma == std::wstring_view::npos) break;
        builder += L'|';
        start = comma + 1;
    }
    builder += L')';
    return close + 1;
}

// For text outside a class; AppendClass does its own escaping. "a.b" becomes a\.b, so the dot
// matches only a dot.
void Glob::AppendLiteral(wchar_t c, std::wstring& builder) {
    switch (c) {
    case L'$': case L'(': case L')': case L'*': case L'+': case L'.': case L'?':
    case L'[': case L'\\': case L']': case L'^': case L'{': case L'|': case L'}':
        builder += L'\\';
        break;
    default:
        break;
    }
    builder += c;
}

} // namespace Quillet::Lib
