// gui: starts the companion program quillet.gui.exe, which lies next to quillet.exe, with
// the effective scope as its one option, and returns at once without waiting for it.
#include "cli/OpenGuiCommandAction.h"

#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/BufferPool.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessInfo.h"

#include <algorithm>
#include <string_view>

namespace Quillet::Cli {

int OpenGuiCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const std::wstring guiPath = Platform::ExecutableDirectory() + L"\\quillet.gui.exe";
    if (!Platform::FileExists(guiPath)) {
        WriteLine(L"Could not find the GUI at " + guiPath + L".");
        return 1;
    }

    // Room for two quotes, a blank, the longer option (--system) and the NUL.
    auto commandLine = Lib::Rent<wchar_t>(guiPath.size() + 12);
    const std::wstring_view option = Program::GetScope(parse) == Lib::PathScope::Machine ? L"--system" : L"--user";
    wchar_t* out = commandLine.Data();
    *out++ = L'"';
    out = std::copy(guiPath.begin(), guiPath.end(), out);
    *out++ = L'"';
    *out++ = L' ';
    out = std::copy(option.begin(), option.end(), out);
    *out = L'\0';

    if (const auto error = Platform::StartDetached(guiPath, commandLine.Data())) {
        WriteLine(L"Could not start the GUI (error " + std::to_wstring(static_cast<std::int32_t>(*error)) + L").");
        return 1;
    }
    return 0;
}

} // namespace Quillet::Cli
