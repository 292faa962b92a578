// Error kinds of the library (see Errors.h).
#include "lib/Errors.h"

#include "lib/Text.h"

namespace Quillet::Lib {

// narrow_ is built from message_, not from the moved-from parameter; this relies on message_ being
// declared first in the class.
Error::Error(std::wstring message) : message_(std::move(message)), narrow_(ToUtf8(message_)) {}

NullArgumentError::NullArgumentError(std::wstring parameter)
    : ArgumentError(L"Value cannot be null. (Parameter '" + parameter + L"')", parameter) {}

// The base is initialised before entry_, so the message has copied the text by the time entry is
// moved from.
UnstorableEntryError::UnstorableEntryError(std::wstring entry)
    : InvalidOperationError(L"Could not store PATH: the entry '" + entry + L"' would not read back as itself."),
      entry_(std::move(entry)) {}

IndexOutOfRangeError::IndexOutOfRangeError() : Error(L"Index was outside the bounds of the array.") {}

SystemError::SystemError(std::uint32_t code)
    : Error(L"The system call failed with error " + std::to_wstring(code) + L"."), code_(code) {}

// Turns each code point into one to four bytes. The reserve is a lower bound, since no UTF-16 unit
// yields less than one byte on average.
std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        // The bound on i + 1 leaves a high surrogate at the very end unpaired.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half gives ten bits: D83D DE00 becomes 10000 + F400 + 200 = 1F600, all in
                // hexadecimal. The extra ++i skips the low half.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A joined pair is at least 0x10000, so only a lone surrogate is still in this range.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::size_t Utf16LengthWithin(std::wstring_view text, std::size_t utf8Bytes) noexcept {
    std::size_t units = 0;
    std::size_t bytes = 0;
    while (units < text.size()) {
        std::size_t next = units;
        // A lone surrogate is U+FFFD, three bytes, as any other code point below U+10000.
        const char32_t c = NextCodePoint(text, next);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > utf8Bytes) break;
        units = next;
    }
    return units;
}

} // namespace Quillet::Lib
