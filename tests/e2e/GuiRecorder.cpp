// Stands in for the companion GUI in tests: records its command line as UTF-8 in
// "<its own path>.txt", then stays running until the event named on the command line's
// environment variable QUILLET_GUI_RELEASE is set (or 20 seconds pass). While it runs it
// holds a mutex named after the event with "-alive" appended, so a test can see that quillet
// returned without waiting for it.
#include "platform/Windows.h"

#include <string>

int wmain() {
    wchar_t self[32768];
    DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    std::wstring record(self, length);
    record += L".txt";

    const wchar_t* commandLine = ::GetCommandLineW();
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, text.data(), bytes, nullptr, nullptr);

    wchar_t release[256];
    DWORD named = ::GetEnvironmentVariableW(L"QUILLET_GUI_RELEASE", release, 256);
    HANDLE event = nullptr;
    HANDLE alive = nullptr;
    if (named > 0 && named < 256) {
        event = ::CreateEventW(nullptr, TRUE, FALSE, release);
        alive = ::CreateMutexW(nullptr, FALSE, (std::wstring(release) + L"-alive").c_str());
    }

    // Written to a temporary name and renamed, so a test never reads half a record.
    std::wstring partial = record + L".partial";
    HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    ::MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING);

    if (event != nullptr) {
        ::WaitForSingleObject(event, 20000);
        ::CloseHandle(event);
    }
    if (alive != nullptr) ::CloseHandle(alive);
    return 0;
}
