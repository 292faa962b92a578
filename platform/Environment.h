// Environment expansion (%NAME% references) with the process's own environment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Quillet::Platform {

// ExpandEnvironmentStringsW as it is: the characters needed including the NUL, or 0 when the
// call failed. A buffer of size 0 may be null.
[[nodiscard]] std::uint32_t ExpandEnvironment(const wchar_t* source, wchar_t* buffer, std::uint32_t size) noexcept;

// The whole expansion, growing the result until it fits; an empty text stays empty without a
// call. Raises Lib::SystemError with the last error when Windows fails.
[[nodiscard]] std::wstring ExpandEnvironmentFully(const std::wstring& text);

// GetFullPathNameW of path against the process's current directory, growing the result
// until it fits (the current directory may change between two calls); none when Windows
// cannot resolve it, with the thread's last error left as Windows set it.
[[nodiscard]] std::optional<std::wstring> FullPathOf(const std::wstring& path);

} // namespace Quillet::Platform
