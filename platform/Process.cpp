// Win32 only: a detached process start.
#include "platform/Process.h"

#include "platform/ScopedHandle.h"

namespace Quillet::Platform {

std::optional<std::uint32_t> StartDetached(const std::wstring& applicationName, wchar_t* commandLine) noexcept {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ::SetLastError(0);
    const BOOL started = ::CreateProcessW(applicationName.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &startup, &process);
    const DWORD error = ::GetLastError();
    if (!started) return static_cast<std::uint32_t>(error);
    // Declared thread first, so that the process handle is closed first.
    ScopedKernelHandle thread(process.hThread);
    ScopedKernelHandle processHandle(process.hProcess);
    return std::nullopt;
}

} // namespace Quillet::Platform
