// Starting a program without waiting for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Quillet::Platform {

// Starts applicationName (no search path is used) with the writable, NUL-terminated command
// line, inheriting no handles, in this process's environment and current directory; closes
// both handles at once and does not wait. None when it started, else the thread's last error
// as CreateProcessW left it.
[[nodiscard]] std::optional<std::uint32_t> StartDetached(const std::wstring& applicationName,
                                                         wchar_t* commandLine) noexcept;

} // namespace Quillet::Platform
