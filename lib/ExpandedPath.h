// The expansion of one entry's %NAME% references into a buffer the caller supplies (260
// characters on its stack in every use), with a buffer rented from the shared pool when
// Windows asks for more; the entry's own text when it holds no '%' or cannot be expanded.
#pragma once

#include "lib/BufferPool.h"

#include <span>
#include <string>
#include <string_view>

namespace Quillet::Lib {

// MAX_PATH: expansions up to 259 characters need no heap memory.
inline constexpr std::size_t kExpansionBufferLength = 260;

class ExpandedPath {
public:
    // entry must outlive the result, and so must buffer, which is written only when the
    // entry holds a '%'.
    [[nodiscard]] static ExpandedPath Create(const std::wstring& entry, std::span<wchar_t> buffer);

    // Points into the entry, the caller's buffer or the rented one; not to be read after the
    // ExpandedPath is gone.
    [[nodiscard]] std::wstring_view Text() const noexcept { return text_; }
    [[nodiscard]] bool Rented() const noexcept { return static_cast<bool>(rented_); }

private:
    std::wstring_view text_;
    PoolLease<wchar_t> rented_; // goes back to the pool uncleared
};

} // namespace Quillet::Lib
