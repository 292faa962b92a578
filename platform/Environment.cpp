// Win32 only: environment expansion.
#include "platform/Environment.h"

#include "lib/Errors.h"
#include "platform/Windows.h"

namespace Quillet::Platform {

std::uint32_t ExpandEnvironment(const wchar_t* source, wchar_t* buffer, std::uint32_t size) noexcept {
    // Size 0 replaces the caller's pointer with null, so the call only measures and writes
    // nothing.
    return ::ExpandEnvironmentStringsW(source, size == 0 ? nullptr : buffer, size);
}

std::wstring ExpandEnvironmentFully(const std::wstring& text) {
    if (text.empty()) return {};
    std::wstring result(text.size() + 64, L'\0');
    for (;;) {
        // The extra 1 offers the string's own terminator slot, where the NUL lands on an exact
        // fit. A 6-character text offers 71; if 100 are needed, the next pass offers 101.
        DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), result.data(), static_cast<DWORD>(result.size() + 1));
        if (needed == 0) throw Lib::SystemError(::GetLastError());
        if (needed <= result.size() + 1) {
            result.resize(needed - 1);
            return result;
        }
        result.resize(needed);
    }
}

std::optional<std::wstring> FullPathOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // Success returns the length without the NUL: a 259-character result fits the initial 260,
        // while one of 260 characters returns 261 and goes round again.
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return std::nullopt;
        // Too small: length is the size needed, its NUL included.
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace Quillet::Platform
