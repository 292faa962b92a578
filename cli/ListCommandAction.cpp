// list: prints the entries of the effective scope's PATH, all or only the stale ones, as
// stored and in search order, or pages through them on the console.
#include "cli/ListCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/ListPager.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"
#include "platform/Console.h"
#include "platform/Output.h"

#include <algorithm>

namespace Quillet::Cli {

int ListCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const bool interactive = parse.GetBoolean(L"--interactive");
    const bool stale = parse.GetBoolean(L"--stale");

    const Lib::PathScope scope = Program::ChooseScope(parse);
    Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (entries.empty()) {
        WriteLine(L"PATH is empty.");
        return 1;
    }
    if (stale) {
        std::erase_if(entries, [](const std::wstring& entry) {
            return !Lib::PathVariable::IsStale(entry, Lib::PruneTarget::All);
        });
        if (entries.empty()) {
            WriteLine(L"No stale paths found.");
            return 1;
        }
    }
    if (!interactive) {
        WriteLines(entries);
        return 0;
    }
    if (Platform::IsInputRedirected() || Platform::IsOutputRedirected()) {
        WriteLine(L"Interactive mode needs a console.");
        return 1;
    }
    return RunListPager(Platform::SystemConsole(), entries);
}

} // namespace Quillet::Cli
