// Standard output and error: a console gets UTF-16 through WriteConsoleW, anything else
// (a file, a pipe) UTF-8 bytes, so that no entry is mangled either way. Each call writes the
// whole text, a file or pipe in writes of at most 64 KiB that each end at a character's end.
// A failed write of standard output (a full disk, a pipe whose reader has gone, no handle at
// all) is remembered for the whole run, so that the run can end with exit code 1 instead of
// reporting success for output nobody got, and what would have gone there goes to standard
// error: of the text it failed in, only what standard output did not take, from the start of
// the first character it did not take whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillet::Platform {

enum class StandardStream { Output, Error };

void Write(StandardStream stream, std::wstring_view text) noexcept;

inline void WriteOut(std::wstring_view text) noexcept { Write(StandardStream::Output, text); }
inline void WriteErr(std::wstring_view text) noexcept { Write(StandardStream::Error, text); }

// The Windows error code of the first write of standard output that failed in this run, if
// one did. After it nothing more is written there, so what did arrive has no gap in it: that
// text and every later one go to standard error instead.
// Standard error keeps no such record: there is no other place to tell of its failure.
[[nodiscard]] std::optional<std::uint32_t> StandardOutputFailure() noexcept;

// Whether standard input or output is something other than a console.
[[nodiscard]] bool IsInputRedirected() noexcept;
[[nodiscard]] bool IsOutputRedirected() noexcept;

} // namespace Quillet::Platform
