// Standard output and error: a console gets UTF-16 through WriteConsoleW, anything else
// (a file, a pipe) UTF-8 bytes, so that no entry is mangled either way. Each call is one
// write of the whole text.
#pragma once

#include <string_view>

namespace Quillet::Platform {

enum class StandardStream { Output, Error };

void Write(StandardStream stream, std::wstring_view text) noexcept;

inline void WriteOut(std::wstring_view text) noexcept { Write(StandardStream::Output, text); }
inline void WriteErr(std::wstring_view text) noexcept { Write(StandardStream::Error, text); }

// Whether standard input or output is something other than a console.
[[nodiscard]] bool IsInputRedirected() noexcept;
[[nodiscard]] bool IsOutputRedirected() noexcept;

} // namespace Quillet::Platform
