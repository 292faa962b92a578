// Code point sets: normalising, complement, and the case closure that lets the matcher
// ignore case without mapping a single input character.
#include "lib/regex/CharSet.h"

#include "lib/Text.h"

#include <algorithm>

namespace Quillet::Lib::RegexEngine {
namespace {

// The code points that share one upper-case mapping, for every mapping that more than one
// code point has: the upper-case letter itself (unless it maps elsewhere) and every code
// point that maps to it. Any code point outside these groups is alone in its group.
struct CaseGroups {
    struct Group {
        char32_t upper;
        std::uint32_t first; // into members
        std::uint32_t count;
    };
    std::vector<Group> groups; // sorted by upper
    std::vector<char32_t> members;
};

CaseGroups BuildCaseGroups() {
    std::span<const CaseMapping> mappings = UpperCaseMappings();
    std::vector<CaseMapping> byUpper(mappings.begin(), mappings.end());
    std::sort(byUpper.begin(), byUpper.end(), [](const CaseMapping& a, const CaseMapping& b) {
        return a.upper != b.upper ? a.upper < b.upper : a.code < b.code;
    });
    CaseGroups result;
    for (std::size_t i = 0; i < byUpper.size();) {
        char32_t upper = byUpper[i].upper;
        auto first = static_cast<std::uint32_t>(result.members.size());
        if (ToUpper(upper) == upper) result.members.push_back(upper);
        for (; i < byUpper.size() && byUpper[i].upper == upper; ++i) result.members.push_back(byUpper[i].code);
        result.groups.push_back({upper, first, static_cast<std::uint32_t>(result.members.size()) - first});
    }
    return result;
}

const CaseGroups& Groups() {
    static const CaseGroups groups = BuildCaseGroups();
    return groups;
}

} // namespace

CharSet::CharSet(std::vector<CodePointRange> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const CodePointRange& a, const CodePointRange& b) { return a.low < b.low; });
    for (const CodePointRange& r : ranges) {
        if (!ranges_.empty() && r.low <= ranges_.back().high + 1) {
            ranges_.back().high = std::max(ranges_.back().high, r.high);
        } else {
            ranges_.push_back(r);
        }
    }
    for (const CodePointRange& r : ranges_) {
        for (char32_t c = r.low; c <= r.high && c < 0x80; ++c) ascii_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
}

bool CharSet::ContainsOutsideAscii(char32_t c) const noexcept {
    // The last range starting at or before c is the only one that can hold it.
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                               [](char32_t value, const CodePointRange& r) { return value < r.low; });
    return it != ranges_.begin() && c <= std::prev(it)->high;
}

CharSet CharSet::Complement() const {
    std::vector<CodePointRange> gaps;
    char32_t next = 0;
    for (const CodePointRange& r : ranges_) {
        if (r.low > next) gaps.push_back({next, r.low - 1});
        next = r.high + 1;
    }
    if (next <= kMaxCodePoint) gaps.push_back({next, kMaxCodePoint});
    return CharSet(std::move(gaps));
}

CharSet CharSet::CaseClosure() const {
    const CaseGroups& table = Groups();
    std::vector<CodePointRange> ranges(ranges_.begin(), ranges_.end());
    for (const CaseGroups::Group& group : table.groups) {
        std::span<const char32_t> members(table.members.data() + group.first, group.count);
        if (std::any_of(members.begin(), members.end(), [this](char32_t m) { return Contains(m); })) {
            for (char32_t m : members) ranges.push_back({m, m});
        }
    }
    return CharSet(std::move(ranges));
}

CharSet CharSet::CaseClosureOf(char32_t c) {
    const CaseGroups& table = Groups();
    char32_t upper = ToUpper(c);
    auto it = std::lower_bound(table.groups.begin(), table.groups.end(), upper,
                               [](const CaseGroups::Group& g, char32_t value) { return g.upper < value; });
    if (it == table.groups.end() || it->upper != upper) return Single(c);
    std::vector<CodePointRange> ranges;
    for (std::uint32_t i = 0; i < it->count; ++i) {
        char32_t m = table.members[it->first + i];
        ranges.push_back({m, m});
    }
    return CharSet(std::move(ranges));
}

} // namespace Quillet::Lib::RegexEngine
