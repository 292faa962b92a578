// Whole-file reads for the command line (response files) and the system's wording of a
// Windows error code.
#pragma once

#include <cstdint>
#include <string>

namespace Quillet::Platform {

struct FileBytes {
    enum class Status { Read, NotFound, Failed };
    Status status = Status::Read;
    std::string bytes;
    std::uint32_t error = 0; // Failed: the Windows error code
};

// The whole file; NotFound when the file or a directory on its way does not exist.
[[nodiscard]] FileBytes ReadFileBytes(const std::wstring& path);

// True when a file, not a directory, exists at the path.
[[nodiscard]] bool FileExists(const std::wstring& path) noexcept;

// The system's message for a Windows error code, without its line end; "Error N." when the
// system has none.
[[nodiscard]] std::wstring SystemMessage(std::uint32_t code);

} // namespace Quillet::Platform
