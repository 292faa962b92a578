// dedupe: removes repeated entries, keeping one per directory (the spelling that uses
// variables where there is one), and lists the spellings taken out; --dry only lists them.
#include "cli/DedupePathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"
#include "platform/Output.h"

#include <string_view>
#include <vector>

namespace Quillet::Cli {

int DedupePathsCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const Lib::PathScope scope = Program::GetScope(parse);
    const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (entries.empty()) {
        WriteLine(L"PATH is empty.");
        return 1;
    }

    std::vector<std::wstring> removed;
    const Lib::EntryList kept = Lib::PathVariable::Dedupe(entries, removed);
    if (removed.empty()) {
        WriteLine(L"No duplicate paths found.");
        return 1;
    }

    const bool dry = parse.GetBoolean(L"--dry");
    if (!dry) {
        Lib::PathVariable::Write(scope, kept);
        Lib::PathVariable::BroadcastChange();
    }
    const std::wstring_view verb = dry ? L"Would remove " : L"Removed ";
    std::wstring report;
    for (const std::wstring& entry : removed) report.append(verb).append(entry).append(L"\r\n");
    Platform::WriteOut(report);
    return 0;
}

} // namespace Quillet::Cli
