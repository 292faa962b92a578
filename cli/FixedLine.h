// A line of text built in a buffer the caller owns (a local array or a rented buffer): the
// screens format headers, rows, counters and status lines with it, so that drawing a frame
// allocates nothing. Text beyond the buffer's end is dropped; callers size it to fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Quillet::Cli {

class FixedLine {
public:
    explicit FixedLine(std::span<wchar_t> buffer) noexcept : buffer_(buffer) {}

    FixedLine& Append(std::wstring_view text) noexcept {
        for (wchar_t c : text) Append(c);
        return *this;
    }
    FixedLine& Append(wchar_t c) noexcept {
        if (length_ < buffer_.size()) buffer_[length_++] = c;
        return *this;
    }
    // The value in decimal, right-aligned with blanks in at least width characters.
    FixedLine& AppendNumber(std::int64_t value, std::size_t width = 0) noexcept {
        wchar_t digits[24];
        std::size_t count = 0;
        const bool negative = value < 0;
        // Work on the negative side so that the smallest value needs no special case.
        std::int64_t rest = negative ? value : -value;
        do {
            digits[count++] = static_cast<wchar_t>(L'0' - rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative) digits[count++] = L'-';
        for (std::size_t pad = count; pad < width; ++pad) Append(L' ');
        while (count > 0) Append(digits[--count]);
        return *this;
    }

    [[nodiscard]] std::wstring_view View() const noexcept { return {buffer_.data(), length_}; }

private:
    std::span<wchar_t> buffer_;
    std::size_t length_ = 0;
};

} // namespace Quillet::Cli
