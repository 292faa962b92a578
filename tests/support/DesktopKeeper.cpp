// Keeps Wine's desktop up for a whole test run, as Windows keeps it for as long as a user is
// logged on. Wine closes its desktop about a second after the last process on it ends, and the
// next program that needs it (for a change announcement, say) then waits up to some ten
// seconds for a new one to start; a test run that pauses now and then would meet that wait at
// random. scripts/test starts this program before the first test and ends it after the last:
//
//   desktop_keeper
//
// sends one broadcast, which returns only once the desktop has finished starting, writes
// "ready" and a line end to standard output, then waits until it is ended. The broadcast is a
// message of its own, so that no test's window takes it for a change announcement.
#include "platform/Windows.h"

#include <cstdio>

int wmain() {
    const UINT message = ::RegisterWindowMessageW(L"Quillet.Test.DesktopKeeper");
    if (message == 0) {
        std::fprintf(stderr, "desktop_keeper: RegisterWindowMessageW failed, error %lu\n", ::GetLastError());
        return 1;
    }
    ::SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    if (::GetDesktopWindow() == nullptr) {
        std::fprintf(stderr, "desktop_keeper: there is no desktop window\n");
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    ::Sleep(INFINITE);
    return 0;
}
