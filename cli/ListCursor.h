// The cursor keys that the list screens share: Up, Down, Page Up, Page Down, Home and End
// move a cursor over count entries by one, by a page of rows, or to either end.
#pragma once

#include "platform/Console.h"

#include <algorithm>
#include <cstdint>

namespace Quillet::Cli {

// True when key is one of the cursor keys; the cursor then stays within 0 to count - 1.
template <class Index>
[[nodiscard]] constexpr bool MoveListCursor(std::uint16_t key, Index& cursor, std::int64_t count,
                                            std::int64_t rows) noexcept {
    const std::int64_t last = count - 1;
    std::int64_t moved = cursor;
    switch (key) {
    case Platform::Keys::Up: moved = std::max<std::int64_t>(moved - 1, 0); break;
    case Platform::Keys::Down: moved = std::min(moved + 1, last); break;
    case Platform::Keys::PageUp: moved = std::max<std::int64_t>(moved - rows, 0); break;
    case Platform::Keys::PageDown: moved = std::min(moved + rows, last); break;
    case Platform::Keys::Home: moved = 0; break;
    case Platform::Keys::End: moved = last; break;
    default: return false;
    }
    cursor = static_cast<Index>(moved);
    return true;
}

} // namespace Quillet::Cli
