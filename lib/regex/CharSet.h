// A set of code points kept as sorted, disjoint ranges, with a bitmap for ASCII so that the
// common membership test is one shift. The parser builds these sets, the compiler folds
// and negates them, the matcher only asks whether a code point belongs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Quillet::Lib::RegexEngine {

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Both ends included.
struct CodePointRange {
    char32_t low;
    char32_t high;
    friend bool operator==(const CodePointRange&, const CodePointRange&) = default;
};

class CharSet {
public:
    CharSet() = default;
    // The ranges may come in any order and overlap; they are sorted and merged here.
    explicit CharSet(std::vector<CodePointRange> ranges);
    [[nodiscard]] static CharSet Single(char32_t c) { return CharSet({{c, c}}); }

    [[nodiscard]] bool Contains(char32_t c) const noexcept {
        if (c < 0x80) return (ascii_[c >> 6] >> (c & 63)) & 1;
        return ContainsOutsideAscii(c);
    }

    // Every code point that is not in this set, up to U+10FFFF.
    [[nodiscard]] CharSet Complement() const;

    // Every code point whose simple upper-case mapping equals that of some member: the set a
    // class stands for when case is ignored. Lib::ToUpper decides, so the result is the same
    // in every culture.
    [[nodiscard]] CharSet CaseClosure() const;
    // The same for the one-member set {c}, without scanning the whole case table.
    [[nodiscard]] static CharSet CaseClosureOf(char32_t c);

    [[nodiscard]] std::span<const CodePointRange> Ranges() const noexcept { return ranges_; }
    [[nodiscard]] bool IsSingle() const noexcept { return ranges_.size() == 1 && ranges_[0].low == ranges_[0].high; }
    friend bool operator==(const CharSet& a, const CharSet& b) noexcept { return a.ranges_ == b.ranges_; }

private:
    [[nodiscard]] bool ContainsOutsideAscii(char32_t c) const noexcept;

    std::vector<CodePointRange> ranges_; // sorted, disjoint and never adjacent
    std::array<std::uint64_t, 2> ascii_{};
};

} // namespace Quillet::Lib::RegexEngine
