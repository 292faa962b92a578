// The process entry point: UTF-16 arguments in, Program::Main's result out as the exit code.
// A failure that no action reports itself (a registry write that failed, a token that could
// not be queried...) becomes one line on standard output naming it, and exit code 1: never a
// crash dialog or an unhandled exception.
#include "cli/Program.h"
#include "lib/Errors.h"
#include "platform/Output.h"
#include "platform/Windows.h"

#include <exception>
#include <new>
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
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
