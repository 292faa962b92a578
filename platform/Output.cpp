// Win32 only: writing to the standard streams and telling a console from a redirection.
#include "platform/Output.h"

#include "lib/Errors.h"
#include "platform/Windows.h"

#include <atomic>
#include <string>

namespace Quillet::Platform {
namespace {

// Standard output's first failure as its Windows error code; kNoFailure while every write
// has succeeded.
constexpr std::uint32_t kNoFailure = ERROR_SUCCESS;
std::atomic<std::uint32_t> g_outputFailure{kNoFailure};

bool IsConsole(HANDLE handle) noexcept {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode) != 0;
}

// The error of the call that just failed; a call that took nothing without saying why counts
// as a device that cannot be written.
std::uint32_t LastWriteError() noexcept {
    const DWORD error = ::GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
}

// Writes all of text; ERROR_SUCCESS, or the error that stopped it.
std::uint32_t WriteAll(HANDLE handle, std::wstring_view text) noexcept {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    try {
        if (IsConsole(handle)) {
            DWORD written = 0;
            if (!::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
                return LastWriteError();
            return ERROR_SUCCESS;
        }
        std::string bytes = Lib::ToUtf8(text);
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        // A pipe may take less than all at once; what is left follows at once.
        while (left > 0) {
            DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
            DWORD written = 0;
            ::SetLastError(ERROR_SUCCESS);
            if (!::WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return LastWriteError();
            data += written;
            left -= written;
        }
        return ERROR_SUCCESS;
    } catch (...) {
        // Out of memory while converting: the text cannot be written.
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

} // namespace

void Write(StandardStream stream, std::wstring_view text) noexcept {
    if (text.empty()) return;
    if (stream == StandardStream::Error) {
        (void)WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text);
        return;
    }
    if (g_outputFailure.load() == kNoFailure) {
        const std::uint32_t error = WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), text);
        if (error == ERROR_SUCCESS) return;
        std::uint32_t none = kNoFailure;
        g_outputFailure.compare_exchange_strong(none, error);
    }
    // What standard output did not take, and all that would follow it there, goes to standard
    // error, so that an error (a denied store, say) still reaches someone.
    (void)WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text);
}

std::optional<std::uint32_t> StandardOutputFailure() noexcept {
    const std::uint32_t error = g_outputFailure.load();
    if (error == kNoFailure) return std::nullopt;
    return error;
}

bool IsInputRedirected() noexcept { return !IsConsole(::GetStdHandle(STD_INPUT_HANDLE)); }
bool IsOutputRedirected() noexcept { return !IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

} // namespace Quillet::Platform
