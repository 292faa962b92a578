// Case mapping and comparisons ignoring case. The table is generated from Unicode's data by
// scripts/gen-case-table.py; ASCII takes a fast path that never looks at it.
#include "lib/Text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Quillet::Lib {
namespace {

// Maps code points to upper case by binary search, so this table must stay sorted by code.
// Equality, folding and ordering all go through ToUpper and therefore agree on which texts match.
// They walk their input in place, reading a surrogate pair as one code point, and allocate
// nothing.
constexpr CaseMapping kUpperCase[] = {
#include "lib/CaseTable.inc"
};

} // namespace

std::span<const CaseMapping> UpperCaseMappings() noexcept { return kUpperCase; }

char32_t ToUpper(char32_t c) noexcept {
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
    auto it = std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), static_cast<std::uint32_t>(c),
                               [](const CaseMapping& m, std::uint32_t code) { return m.code < code; });
    // The search stops at the first code not below c, which may be a neighbour or the end, so only
    // an exact hit maps.
    return (it != std::end(kUpperCase) && it->code == c) ? static_cast<char32_t>(it->upper) : c;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) noexcept {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        wchar_t ca = a[i];
        wchar_t cb = b[j];
        // Both sides must be ASCII: a character beyond it can still upper-case to an ASCII letter,
        // as U+017F does to S.
        if (ca < 0x80 && cb < 0x80) {
            // The common case: plain ASCII on both sides.
            if (ca != cb && ToUpper(static_cast<char32_t>(ca)) != ToUpper(static_cast<char32_t>(cb))) return false;
            ++i;
            ++j;
            continue;
        }
        if (ToUpper(NextCodePoint(a, i)) != ToUpper(NextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

void FoldCase(std::wstring_view text, wchar_t* out) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c < 0x80) {
            *out++ = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 0x20) : c;
            ++i;
            continue;
        }
        const char32_t upper = ToUpper(NextCodePoint(text, i));
        // Split back into a surrogate pair: U+10400 leaves 0x400, giving 0xD801 and 0xDC00. A lone
        // surrogate takes the other branch and is written unchanged.
        if (upper >= 0x10000) {
            *out++ = static_cast<wchar_t>(0xD800 + ((upper - 0x10000) >> 10));
            *out++ = static_cast<wchar_t>(0xDC00 + ((upper - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<wchar_t>(upper);
        }
    }
}

int CompareIgnoreCase(std::wstring_view a, std::wstring_view b) noexcept {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Whole code points are compared, so U+FF21 sorts before U+10400 although its code unit is
        // above the lead surrogate 0xD801.
        char32_t ca = ToUpper(NextCodePoint(a, i));
        char32_t cb = ToUpper(NextCodePoint(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace Quillet::Lib
