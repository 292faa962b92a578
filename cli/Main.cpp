// The process entry point: UTF-16 arguments in, Program::Main's result out as the exit code.
// A failure that no action reports itself becomes one line naming it, never a crash dialog.
#include "cli/Program.h"
#include "lib/Errors.h"
#include "platform/Output.h"
#include "platform/Windows.h"

#include <exception>
#include <string>
#include <vector>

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
        std::string what = error.what();
        Quillet::Platform::WriteOut(L"quillet failed: " + std::wstring(what.begin(), what.end()) + L"\r\n");
    } catch (...) {
        Quillet::Platform::WriteOut(L"quillet failed.\r\n");
    }
    return 1;
}
