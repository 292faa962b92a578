// Start-up: the wall time from CreateProcessW to the process's exit, for quillet commands
// against a program that does nothing, started alternately (noop, command, noop, command ...)
// so that a slower moment of the machine weighs on both sides alike; medians, and their
// ratio. The user PATH holds a realistic value during the runs and gets its own back after.
#include "bench/Bench.h"

#include "platform/ScopedHandle.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Quillet::Bench {
namespace {

using Platform::ScopedKernelHandle;
using Platform::ScopedKey;

constexpr int kRounds = 40;

constexpr wchar_t kRealisticPath[] =
    L"C:\\Windows\\system32;C:\\Windows;C:\\Windows\\System32\\Wbem;%SystemRoot%\\System32\\WindowsPowerShell\\v1.0\\;"
    L"C:\\Program Files\\Git\\cmd;C:\\Program Files\\nodejs\\;C:\\Program Files\\dotnet\\;"
    L"C:\\Program Files\\Docker\\Docker\\resources\\bin;%USERPROFILE%\\AppData\\Local\\Microsoft\\WindowsApps;"
    L"%USERPROFILE%\\.cargo\\bin;C:\\Python312\\Scripts\\;C:\\Python312\\;"
    L"%LOCALAPPDATA%\\Programs\\Microsoft VS Code\\bin;"
    L"C:\\Program Files\\CMake\\bin;C:\\tools\\ninja;%USERPROFILE%\\go\\bin;C:\\Program Files\\PowerShell\\7\\";

std::wstring Directory() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text(path, n);
    text.resize(text.find_last_of(L'\\') + 1);
    return text;
}

// The user's stored Path value as it is (type and bytes), to put back after the runs.
struct StoredValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

std::optional<StoredValue> ReadUserPath(HKEY key) {
    StoredValue value;
    DWORD size = 0;
    if (::RegQueryValueExW(key, L"Path", nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    value.bytes.resize(size);
    if (::RegQueryValueExW(key, L"Path", nullptr, &value.type, value.bytes.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.bytes.resize(size);
    return value;
}

// Milliseconds from the start of the program to its exit; its output goes to NUL.
double TimeOneStart(const std::wstring& commandLine) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ScopedKernelHandle null(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null.get();
    PROCESS_INFORMATION info{};
    std::wstring mutableLine = commandLine;

    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        std::printf("could not start a program (error %lu)\n", ::GetLastError());
        return 0;
    }
    ScopedKernelHandle process(info.hProcess);
    ScopedKernelHandle thread(info.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    ::QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

struct Command {
    const char* label;
    const wchar_t* arguments;
    std::vector<double> samples;
};

} // namespace

void RunStartBenchmarks() {
    ScopedKey environment;
    const LSTATUS opened = ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Environment", 0, KEY_READ | KEY_WRITE, environment.put());
    if (opened != ERROR_SUCCESS) {
        std::printf("start-up: could not open HKCU\\Environment\n");
        return;
    }
    const std::optional<StoredValue> saved = ReadUserPath(environment.get());
    ::RegSetValueExW(environment.get(), L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(kRealisticPath),
                     sizeof kRealisticPath);

    const std::wstring directory = Directory();
    const std::wstring noop = L"\"" + directory + L"quillet_bench_noop.exe\"";
    const std::wstring quillet = L"\"" + directory + L"quillet.exe\" ";
    Command commands[] = {
        {"has --quiet C:\\x --user", L"has --quiet C:\\x --user", {}},
        {"list --user", L"list --user", {}},
        {"--version", L"--version", {}},
    };
    std::vector<double> noopSamples;
    // One round to warm the file cache, not counted.
    (void)TimeOneStart(noop);
    for (Command& command : commands) (void)TimeOneStart(quillet + command.arguments);
    for (int round = 0; round < kRounds; ++round) {
        for (Command& command : commands) {
            noopSamples.push_back(TimeOneStart(noop));
            command.samples.push_back(TimeOneStart(quillet + command.arguments));
        }
    }

    if (saved) {
        ::RegSetValueExW(environment.get(), L"Path", 0, saved->type, saved->bytes.data(),
                         static_cast<DWORD>(saved->bytes.size()));
    } else {
        ::RegDeleteValueW(environment.get(), L"Path");
    }

    const double base = Median(noopSamples);
    std::printf("start-up (median of %d starts each)   do-nothing program %6.2f ms\n", kRounds, base);
    for (const Command& command : commands) {
        const double median = Median(command.samples);
        std::printf("%-28s %6.2f ms   ratio %.2f\n", command.label, median, median / base);
    }
}

} // namespace Quillet::Bench
