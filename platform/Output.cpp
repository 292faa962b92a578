// Win32 only: writing to the standard streams and telling a console from a redirection.
#include "platform/Output.h"

#include "lib/Errors.h"
#include "platform/Windows.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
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

// What a write of a text did: the error that stopped it (ERROR_SUCCESS when all of it was
// written), and how many of its code units were taken whole before that.
struct Written {
    std::uint32_t error = ERROR_SUCCESS;
    std::size_t taken = 0;
};

// The most bytes given to one write of a file or pipe. A pipe whose reader goes away fails the
// write it was in as if it took none of it, so the writes before it, each ending at a
// character's end, are what tells how much of a long text arrived.
constexpr std::size_t kMostPerWrite = 64 * 1024;

bool IsUtf8Continuation(char byte) noexcept { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Writes all of text, or as much as the handle takes before an error stops it.
Written WriteAll(HANDLE handle, std::wstring_view text) noexcept {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return {ERROR_INVALID_HANDLE, 0};
    try {
        if (IsConsole(handle)) {
            // A console counts what it took in UTF-16 code units; what is left follows at once.
            std::size_t done = 0;
            while (done < text.size()) {
                const std::size_t asked = text.size() - done;
                DWORD written = 0;
                ::SetLastError(ERROR_SUCCESS);
                const BOOL ok =
                    ::WriteConsoleW(handle, text.data() + done, static_cast<DWORD>(asked), &written, nullptr);
                done += std::min<std::size_t>(written, asked);
                if (ok && written > 0) continue;
                const std::uint32_t error = LastWriteError();
                // Half of a surrogate pair is no character: the pair belongs to the rest.
                if (done > 0 && done < text.size() && IS_HIGH_SURROGATE(text[done - 1]) &&
                    IS_LOW_SURROGATE(text[done]))
                    --done;
                return {error, done};
            }
            return {};
        }
        const std::string bytes = Lib::ToUtf8(text);
        // A pipe may take less than all at once; what is left follows at once.
        std::size_t done = 0;
        while (done < bytes.size()) {
            std::size_t end = std::min(bytes.size(), done + kMostPerWrite);
            while (end < bytes.size() && IsUtf8Continuation(bytes[end])) --end;
            const std::size_t asked = end - done;
            DWORD written = 0;
            ::SetLastError(ERROR_SUCCESS);
            const BOOL ok = ::WriteFile(handle, bytes.data() + done, static_cast<DWORD>(asked), &written, nullptr);
            done += std::min<std::size_t>(written, asked);
            if (ok && written > 0) continue;
            const std::uint32_t error = LastWriteError();
            return {error, Lib::Utf16LengthWithin(text, done)};
        }
        return {};
    } catch (...) {
        // Out of memory while converting, before anything was written: the text cannot be.
        return {ERROR_NOT_ENOUGH_MEMORY, 0};
    }
}

} // namespace

void Write(StandardStream stream, std::wstring_view text) noexcept {
    if (text.empty()) return;
    if (stream == StandardStream::Error) {
        (void)WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text);
        return;
    }
    std::wstring_view rest = text;
    if (g_outputFailure.load() == kNoFailure) {
        const Written out = WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), text);
        if (out.error == ERROR_SUCCESS) return;
        std::uint32_t none = kNoFailure;
        g_outputFailure.compare_exchange_strong(none, out.error);
        rest = text.substr(out.taken);
    }
    // What standard output did not take, and all that would follow it there, goes to standard
    // error, so that an error (a denied store, say) still reaches someone; what it took is not
    // told twice.
    if (!rest.empty()) (void)WriteAll(::GetStdHandle(STD_ERROR_HANDLE), rest);
}

std::optional<std::uint32_t> StandardOutputFailure() noexcept {
    const std::uint32_t error = g_outputFailure.load();
    if (error == kNoFailure) return std::nullopt;
    return error;
}

bool IsInputRedirected() noexcept { return !IsConsole(::GetStdHandle(STD_INPUT_HANDLE)); }
bool IsOutputRedirected() noexcept { return !IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

} // namespace Quillet::Platform
