// Environment expansion (%NAME% references) with the process's own environment, and the
// variables that the registry defines for a scope's PATH, set in that environment so that
// every expansion judges the entries as a program started from now on will find them.
#pragma once

#include "lib/Enums.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Quillet::Platform {

// The most UTF-16 units, the NUL included, that ExpandEnvironmentStringsW reads of its source
// and writes of its expansion (a UNICODE_STRING's limit). A longer expansion is cut, yet the
// call still reports its full size.
inline constexpr std::uint32_t kLongestExpansion = 32767;

// ExpandEnvironmentStringsW: the characters needed including the NUL, or 0 when Windows cannot
// give the whole expansion (the call failed, or the source or its expansion is longer than
// Windows reads or writes), so that no caller ever takes characters Windows never wrote. A
// buffer of size 0 may be null.
[[nodiscard]] std::uint32_t ExpandEnvironment(const std::wstring& source, wchar_t* buffer,
                                              std::uint32_t size) noexcept;

// The whole expansion, growing the result until it fits; an empty text stays empty without a
// call. None when Windows cannot give the whole expansion.
[[nodiscard]] std::optional<std::wstring> ExpandEnvironmentFully(const std::wstring& text);

// Sets in the process's environment every variable that the registry defines for the scope's
// PATH, as Windows builds a new process's environment: for the machine's PATH the machine's
// variables, for a user's the machine's and then the user's, each scope's REG_SZ values before
// its REG_EXPAND_SZ ones (expanded with what came before). A name the registry does not define
// keeps the value the process has, and "Path" is left alone. Reads the registry once a call;
// a key that cannot be read sets nothing.
void UseVariablesOf(Lib::PathScope scope);

// GetFullPathNameW of path against the process's current directory, growing the result
// until it fits (the current directory may change between two calls); none when Windows
// cannot resolve it, with the thread's last error left as Windows set it.
[[nodiscard]] std::optional<std::wstring> FullPathOf(const std::wstring& path);

} // namespace Quillet::Platform
