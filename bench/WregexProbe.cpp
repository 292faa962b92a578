// quillet_bench_wregex: times std::wregex (ECMAScript, icase) on one benchmark case, given
// by its index, and prints the nanoseconds per call or the error it raised. It runs as a
// process of its own so that the benchmark survives a std::regex that recurses off its
// stack or backtracks for ever: the benchmark kills it after a while.
#include "bench/GlobCases.h"
#include "lib/Glob.h"
#include "platform/ScopedHandle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

constexpr SIZE_T kStackReserve = SIZE_T{1} << 30; // libstdc++ matches by recursion

struct Probe {
    Quillet::Bench::GlobCase c;
};

// A crash would otherwise bring up Wine's debugger; report it as the exit code instead.
LONG CALLBACK ExitOnFault(EXCEPTION_POINTERS* info) {
    DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code == EXCEPTION_STACK_OVERFLOW || code == EXCEPTION_ACCESS_VIOLATION) TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI Run(void* parameter) {
    auto& probe = *static_cast<Probe*>(parameter);
    try {
        std::wregex re(Quillet::Lib::Glob::ToRegex(probe.c.glob), std::regex::ECMAScript | std::regex::icase);
        using Clock = std::chrono::steady_clock;
        bool matched = false;
        double ns = 0;
        // Batches that double, so that reading the clock does not count.
        for (long batch = 1;; batch *= 2) {
            Clock::time_point start = Clock::now();
            for (long i = 0; i < batch; ++i) matched = std::regex_search(probe.c.entry, re);
            Clock::duration elapsed = Clock::now() - start;
            if (elapsed >= std::chrono::milliseconds(200)) {
                ns = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(batch);
                break;
            }
        }
        std::printf("%.0f %d\n", ns, matched ? 1 : 0);
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    AddVectoredExceptionHandler(1, ExitOnFault);
    auto cases = Quillet::Bench::GlobCases();
    std::size_t index = std::strtoul(argv[1], nullptr, 10);
    if (index >= cases.size()) return 2;
    Probe probe{cases[index]};
    Quillet::Platform::ScopedKernelHandle thread(
        CreateThread(nullptr, kStackReserve, Run, &probe, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) return 3;
    WaitForSingleObject(thread.get(), INFINITE);
    return 0;
}
