// Sorting entries by their expanded form. Each entry's key is computed once, before the
// first comparison; the sort then moves 32-bit positions rather than strings, and the
// position breaks every tie, so any sorting routine gives the order of a stable sort.
#include "lib/BufferPool.h"
#include "lib/Errors.h"
#include "lib/ExpandedPath.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Quillet::Lib {
namespace {

// Compares two positions of the list through their keys; zero only for the same position.
class SortComparison {
public:
    SortComparison(const std::wstring* keys, PathSortKey key) noexcept : keys_(keys), key_(key) {}

    [[nodiscard]] int operator()(std::int32_t x, std::int32_t y) const {
        int r = PathVariable::CompareKeys(keys_[x], keys_[y], key_);
        if (r != 0) return r;
        return x < y ? -1 : (x > y ? 1 : 0);
    }

private:
    const std::wstring* keys_;
    PathSortKey key_;
};

} // namespace

namespace PathVariable {

int CompareKeys(std::wstring_view a, std::wstring_view b, PathSortKey key) {
    switch (key) {
    case PathSortKey::Name:
        return CompareIgnoreCase(a, b);
    case PathSortKey::Length:
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return CompareIgnoreCase(a, b);
    }
    throw UnreachableCaseError(UnknownValueMessage(L"Unknown sort key", static_cast<std::int32_t>(key)));
}

EntryList Sort(std::span<const std::wstring> entries, PathSortKey key) {
    const std::size_t n = entries.size();
    // Declared so that the keys go back (cleared) before the positions (as they are).
    PoolLease<std::int32_t> positions = Rent<std::int32_t>(n);
    PoolLease<std::wstring> keys = Rent<std::wstring>(n, ClearOnReturn::Yes);
    const SortComparison comparison(keys.Data(), key);

    std::array<wchar_t, kExpansionBufferLength> buffer;
    for (std::size_t i = 0; i < n; ++i) {
        // A buffer rented for a long expansion goes back at the end of each turn.
        const ExpandedPath expanded = ExpandedPath::Create(entries[i], buffer);
        keys[i].assign(TrimEndingSeparator(expanded.Text()));
        positions[i] = static_cast<std::int32_t>(i);
    }

    std::span<std::int32_t> order = positions.First(n);
    std::sort(order.begin(), order.end(),
              [&comparison](std::int32_t x, std::int32_t y) { return comparison(x, y) < 0; });

    EntryList result;
    result.reserve(n);
    for (std::int32_t position : order) result.push_back(entries[static_cast<std::size_t>(position)]);
    return result;
}

} // namespace PathVariable
} // namespace Quillet::Lib
