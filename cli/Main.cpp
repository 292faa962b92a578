// The process entry point: UTF-16 arguments in, Program::Main's result out as the exit code.
// A failure that no action reports itself (a registry write that failed, a token that could
// not be queried...) becomes one line on standard output naming it, and exit code 1: never a
// crash dialog or an unhandled exception. Output that could not be written (a full disk, a
// pipe whose reader has gone) is told on standard error at the very end, and the exit code
// becomes 1: a script must not take a listing it never received for success.
#include "cli/Program.h"
#include "lib/Errors.h"
#include "platform/Files.h"
#include "platform/Output.h"
#include "platform/Windows.h"

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// what() of a standard exception, read as UTF-8 (invalid bytes become U+FFFD).
std::wstring Widen(const char* what) {
    std::string bytes = what != nullptr ? what : "";
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), length);
    return text;
}

// Program::Main's result, or 1 after the line for a failure it did not report itself.
int Run(int argc, wchar_t** argv) {
    try {
        std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return Quillet::Cli::Program::Main(arguments);
    } catch (const Quillet::Lib::Error& error) {
        Quillet::Platform::WriteOut(error.Message() + L"\r\n");
    } catch (const std::bad_alloc&) {
        Quillet::Platform::WriteOut(L"quillet ran out of memory.\r\n");
    } catch (const std::exception& error) {
        Quillet::Platform::WriteOut(L"quillet failed: " + Widen(error.what()) + L"\r\n");
    } catch (...) {
        Quillet::Platform::WriteOut(L"quillet failed.\r\n");
    }
    return 1;
}

// The line for standard output that could not be written, with the system's reason.
void ReportOutputFailure(std::uint32_t error) noexcept {
    try {
        Quillet::Platform::WriteErr(L"Could not write to standard output: " + Quillet::Platform::SystemMessage(error) +
                                    L"\r\n");
    } catch (...) {
        Quillet::Platform::WriteErr(L"Could not write to standard output.\r\n");
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const int code = Run(argc, argv);
    // Whatever was already stored stays stored; only the exit code says the output is missing.
    if (const std::optional<std::uint32_t> error = Quillet::Platform::StandardOutputFailure()) {
        ReportOutputFailure(*error);
        return 1;
    }
    return code;
}
