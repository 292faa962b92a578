// What the program asks Windows about itself: where its executable is, the legal notice in
// its version resource, whether it runs elevated, and full-path resolution against the
// current directory.
#pragma once

#include <optional>
#include <string>

namespace Quillet::Platform {

// The full path of the running executable.
[[nodiscard]] std::wstring ExecutablePath();

// The directory of the running executable, without a trailing separator.
[[nodiscard]] std::wstring ExecutableDirectory();

// The LegalCopyright text of the file's version resource; none when it has none.
[[nodiscard]] std::optional<std::wstring> ReadLegalCopyright(const std::wstring& file);

// Whether the process token's TokenElevation flag is set; asks every time. Raises
// Lib::InvalidOperationError when the token cannot be queried.
[[nodiscard]] bool QueryProcessElevation();

// GetFullPathNameW of path: joined to the current directory, "." and ".." resolved, '/' made
// '\'. Raises Lib::InvalidOperationError when Windows cannot resolve it.
[[nodiscard]] std::wstring GetFullPath(const std::wstring& path);

} // namespace Quillet::Platform
