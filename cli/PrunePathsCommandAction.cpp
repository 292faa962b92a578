// prune: removes the entries that name missing or empty directories (or only one of the
// two kinds, by --target) and lists what it removed.
#include "cli/PrunePathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"
#include "platform/Output.h"

namespace Quillet::Cli {

int PrunePathsCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const auto target = static_cast<Lib::PruneTarget>(parse.GetEnumeration(L"--target"));

    const Lib::PathScope scope = Program::GetScope(parse);
    const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (entries.empty()) {
        WriteLine(L"PATH is empty.");
        return 1;
    }

    Lib::EntryList kept;
    kept.reserve(entries.size());
    std::wstring report; // "Removed <entry>" lines, in PATH order
    for (const std::wstring& entry : entries) {
        if (Lib::PathVariable::IsStale(entry, target)) {
            report.append(L"Removed ").append(entry).append(L"\r\n");
        } else {
            kept.push_back(entry);
        }
    }
    if (kept.size() == entries.size()) {
        WriteLine(L"No stale paths found.");
        return 1;
    }
    // All stale: the value becomes empty rather than being deleted, as any other write.
    Lib::PathVariable::Write(scope, kept);
    Lib::PathVariable::BroadcastChange();
    Platform::WriteOut(report);
    return 0;
}

} // namespace Quillet::Cli
