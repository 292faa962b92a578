// Glob matching, per call, against std::wregex (ECMAScript, icase) on the same expression
// texts. The std::wregex side runs in a child process (quillet_bench_wregex) that is
// stopped after a few seconds, since a backtracking engine may never finish the
// pathological cases or may recurse off its stack.
#include "bench/Bench.h"

#include "bench/GlobCases.h"
#include "lib/Glob.h"
#include "lib/regex/Program.h"
#include "platform/ScopedHandle.h"
#include "platform/Windows.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Quillet::Bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr DWORD kWregexPatienceMs = 3000;

std::string FormatNs(double ns) {
    char text[32];
    if (ns < 10'000) {
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    } else if (ns < 10'000'000) {
        std::snprintf(text, sizeof text, "%.1f us", ns / 1'000);
    } else {
        std::snprintf(text, sizeof text, "%.1f ms", ns / 1'000'000);
    }
    return text;
}

// Mean time of one IsMatch call, over at least 200 ms of calls, in batches that double
// so that reading the clock (slow under Wine) does not count.
double TimeGlob(const Lib::Glob& glob, const std::wstring& entry, bool& matched) {
    for (long batch = 1;; batch *= 2) {
        Clock::time_point start = Clock::now();
        for (long i = 0; i < batch; ++i) matched = glob.IsMatch(entry);
        Clock::duration elapsed = Clock::now() - start;
        if (elapsed >= std::chrono::milliseconds(200)) {
            return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(batch);
        }
    }
}

std::string Shorten(const std::string& text, std::size_t width) {
    return text.size() > width ? text.substr(0, width - 3) + "..." : text;
}

std::wstring ProbePath() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring self(path, length);
    return self.substr(0, self.find_last_of(L'\\') + 1) + L"quillet_bench_wregex.exe";
}

// What std::wregex did with case `index`: its time per call (flagged when its answer is not
// `expected`), its error, or its fate.
std::string TimeWregex(std::size_t index, bool expected) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Platform::ScopedKernelHandle readEnd;
    Platform::ScopedKernelHandle writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return "no pipe";
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    std::wstring program = ProbePath();
    std::wstring commandLine = L"\"" + program + L"\" " + std::to_wstring(index);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return "probe not started";
    }
    Platform::ScopedKernelHandle processHandle(process.hProcess);
    Platform::ScopedKernelHandle threadHandle(process.hThread);
    writeEnd.reset(); // so that reading ends when the child is gone

    if (WaitForSingleObject(processHandle.get(), kWregexPatienceMs) == WAIT_TIMEOUT) {
        TerminateProcess(processHandle.get(), 1);
        WaitForSingleObject(processHandle.get(), INFINITE);
        return "gave up after " + std::to_string(kWregexPatienceMs / 1000) + " s";
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    if (exitCode == static_cast<DWORD>(EXCEPTION_STACK_OVERFLOW)) return "stack overflow";
    if (exitCode != 0) {
        char text[40];
        std::snprintf(text, sizeof text, "crashed (0x%08lX)", static_cast<unsigned long>(exitCode));
        return text;
    }
    std::string output;
    char chunk[256];
    DWORD read = 0;
    while (ReadFile(readEnd.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) output.append(chunk, read);
    if (output.rfind("error ", 0) == 0) return "failed: " + output.substr(6, output.find('\n') - 6);
    char* rest = nullptr;
    double ns = std::strtod(output.c_str(), &rest);
    bool matched = std::strtol(rest, nullptr, 10) != 0;
    return FormatNs(ns) + (matched == expected ? "" : "   (answers differently!)");
}

} // namespace

void RunGlobBenchmarks() {
    std::printf("Glob matching: time per IsMatch call (case ignored), and std::wregex on the same expression\n");
    std::printf("%-30s %-40s %6s %-5s %-12s %10s  %s\n", "glob", "entry", "chars", "match", "matcher", "quillet",
                "std::wregex (ECMAScript|icase)");
    auto cases = GlobCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const GlobCase& c = cases[i];
        Lib::Glob glob(c.glob, true);
        bool bitParallel = Lib::RegexEngine::Compile(Lib::RegexEngine::Parse(Lib::Glob::ToRegex(c.glob)), true).positions.has_value();
        bool matched = false;
        double ns = TimeGlob(glob, c.entry, matched);
        std::printf("%-30s %-40s %6zu %-5s %-12s %10s  %s\n", Shorten(Lib::ToUtf8(c.glob), 30).c_str(),
                    Shorten(c.label, 40).c_str(), c.entry.size(), matched ? "yes" : "no",
                    bitParallel ? "bit-parallel" : "Pike VM", FormatNs(ns).c_str(), TimeWregex(i, matched).c_str());
        std::fflush(stdout);
    }
    std::printf("\n");
}

} // namespace Quillet::Bench
