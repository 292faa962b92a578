// Win32 only: writing to the standard streams and telling a console from a redirection.
#include "platform/Output.h"

#include "lib/Errors.h"
#include "platform/Windows.h"

#include <string>

namespace Quillet::Platform {
namespace {

bool IsConsole(HANDLE handle) noexcept {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace

void Write(StandardStream stream, std::wstring_view text) noexcept {
    if (text.empty()) return;
    HANDLE handle = ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    try {
        if (IsConsole(handle)) {
            DWORD written = 0;
            ::WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            return;
        }
        std::string bytes = Lib::ToUtf8(text);
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        // A pipe may take less than all at once; what is left follows at once.
        while (left > 0) {
            DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
            DWORD written = 0;
            if (!::WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return;
            data += written;
            left -= written;
        }
    } catch (...) {
        // Out of memory while converting: nothing sensible can be written any more.
    }
}

bool IsInputRedirected() noexcept { return !IsConsole(::GetStdHandle(STD_INPUT_HANDLE)); }
bool IsOutputRedirected() noexcept { return !IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

} // namespace Quillet::Platform
