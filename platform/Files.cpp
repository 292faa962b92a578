// Win32 only: reading a whole file, and error texts.
#include "platform/Files.h"

#include "platform/ScopedHandle.h"
#include "platform/Windows.h"

namespace Quillet::Platform {

FileBytes ReadFileBytes(const std::wstring& path) {
    FileBytes result;
    ScopedKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            result.status = FileBytes::Status::NotFound;
        } else {
            result.status = FileBytes::Status::Failed;
            result.error = error;
        }
        return result;
    }
    // Read to the end rather than trusting a size taken beforehand.
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
            result.status = FileBytes::Status::Failed;
            result.error = ::GetLastError();
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        result.bytes.append(chunk, got);
    }
    return result;
}

bool FileExists(const std::wstring& path) noexcept {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring SystemMessage(std::uint32_t code) {
    // quillet speaks English whatever the user's language, so the system's wording is asked
    // for in English first; a system without English texts gives its own.
    std::wstring message;
    for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), DWORD{0}}) {
        wchar_t* buffer = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
            language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length != 0 && buffer != nullptr) message.assign(buffer, length);
        if (buffer != nullptr) ::LocalFree(buffer);
        if (!message.empty()) break;
    }
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    if (message.empty()) message = L"Error " + std::to_wstring(code) + L".";
    return message;
}

} // namespace Quillet::Platform
