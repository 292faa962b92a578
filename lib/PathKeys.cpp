// Preparing the keys: trimming, upper-casing and, for a text with a '%', one expansion.
#include "lib/PathKeys.h"

#include "lib/ExpandedPath.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"

#include <algorithm>
#include <array>

namespace Quillet::Lib {

// Builds comparable keys whose characters sit back to back in one growing array. Add has Store
// fold each trimmed text into that array and return its offset, which stays valid when Reserve
// swaps in a larger one. Keys form a stack, so Truncate drops the newest with their characters.
PathKeys::PathKeys(std::size_t keyCapacity, std::size_t charHint)
    : keys_(Rent<Key>(keyCapacity)), chars_(Rent<wchar_t>(charHint)) {}

std::size_t PathKeys::Add(const std::wstring& text) {
    Key key{};
    key.text = Store(TrimEndingSeparator(text));
    // Equal reads both expansions even when only one text has a '%', so every key needs one.
    key.expansion = key.text;
    key.percent = text.find(L'%') != std::wstring::npos;
    if (key.percent) {
        std::array<wchar_t, kExpansionBufferLength> buffer;
        const ExpandedPath expanded = ExpandedPath::Create(text, buffer);
        key.expansion = Store(TrimEndingSeparator(expanded.Text()));
        // Exact: an expansion that only changes case still counts as a change.
        key.variables = expanded.Text() != std::wstring_view(text);
    }
    keys_[keyCount_] = key;
    return keyCount_++;
}

void PathKeys::Truncate(std::size_t count) noexcept {
    if (count >= keyCount_) return;
    // A key's text is stored before its expansion, so its start is where the dropped characters
    // begin.
    charCount_ = keys_[count].text.start;
    keyCount_ = count;
}

PathKeys::Part PathKeys::Store(std::wstring_view text) {
    Reserve(text.size());
    Part part{static_cast<std::uint32_t>(charCount_), static_cast<std::uint32_t>(text.size()), 0};
    wchar_t* out = chars_.Data() + charCount_;
    FoldCase(text, out);
    // Packed after folding; a short text leaves the high bits zero, so AB gives 0x00410042.
    for (std::size_t i = text.size() > 4 ? text.size() - 4 : 0; i < text.size(); ++i) {
        part.tail = (part.tail << 16) | static_cast<std::uint16_t>(out[i]);
    }
    charCount_ += text.size();
    return part;
}

void PathKeys::Reserve(std::size_t more) {
    if (charCount_ + more <= chars_.Length()) return;
    // With length 100, 90 used and 150 more, 240 wins over the doubled 200.
    PoolLease<wchar_t> larger = Rent<wchar_t>(std::max(2 * chars_.Length(), charCount_ + more));
    std::copy_n(chars_.Data(), charCount_, larger.Data());
    chars_ = std::move(larger);
}

} // namespace Quillet::Lib
