// Text rules every part of the system shares: the Unicode White_Space set for trimming and
// blank tests, and ordinal comparison ignoring case by the simple upper-case mapping
// (no culture, surrogate pairs as one code point).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Quillet::Lib {

// True for the characters with the Unicode White_Space property (all of them in the BMP).
[[nodiscard]] constexpr bool IsWhiteSpace(wchar_t c) noexcept {
    switch (c) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0020:
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

[[nodiscard]] constexpr std::wstring_view Trim(std::wstring_view text) noexcept {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Empty, or white space only.
[[nodiscard]] constexpr bool IsBlank(std::wstring_view text) noexcept { return Trim(text).empty(); }

// The simple upper-case mapping of one code point; unchanged where it has none.
[[nodiscard]] char32_t ToUpper(char32_t c) noexcept;

// The table behind ToUpper: every code point that changes, sorted by code point; the code
// points not listed map to themselves. For building case-folded character sets.
struct CaseMapping {
    std::uint32_t code;
    std::uint32_t upper;
};
[[nodiscard]] std::span<const CaseMapping> UpperCaseMappings() noexcept;

// Reads the code point at text[i] (a surrogate pair as one; a lone surrogate as itself) and
// advances i past it.
[[nodiscard]] constexpr char32_t NextCodePoint(std::wstring_view text, std::size_t& i) noexcept {
    char32_t c = static_cast<char16_t>(text[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
        char32_t low = static_cast<char16_t>(text[i]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return c;
}

// Same number of UTF-16 code units, and equal code points once both are upper-cased.
[[nodiscard]] bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) noexcept;

// Writes the upper-cased text to out, which holds text.size() code units. No simple mapping
// moves a code point between the BMP and the supplementary planes, so the length never
// changes, and EqualsIgnoreCase(a, b) holds exactly when the foldings of a and b are equal.
void FoldCase(std::wstring_view text, wchar_t* out) noexcept;

// Ordinal order of the upper-cased code points; a prefix comes first. Negative, zero or
// positive.
[[nodiscard]] int CompareIgnoreCase(std::wstring_view a, std::wstring_view b) noexcept;

} // namespace Quillet::Lib
