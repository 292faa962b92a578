// prune: removes the entries that name missing or empty directories (or only one of the
// two kinds, by --target) and lists what it removed.
#include "cli/PrunePathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

namespace Quillet::Cli {

int PrunePathsCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const auto target = static_cast<Lib::PruneTarget>(parse.GetEnumeration(L"--target"));

    return UpdatePath(Program::GetScope(parse), [&](const Lib::EntryList& entries) {
        if (entries.empty()) return NoChange(L"PATH is empty.", 1);
        PathChange change;
        Lib::EntryList& kept = change.entries.emplace();
        kept.reserve(entries.size());
        for (const std::wstring& entry : entries) {
            if (Lib::PathVariable::IsStale(entry, target)) {
                change.report.append(L"Removed ").append(entry).append(L"\r\n");
            } else {
                kept.push_back(entry);
            }
        }
        if (kept.size() == entries.size()) return NoChange(L"No stale paths found.", 1);
        // All stale: the value becomes empty rather than being deleted, as any other write.
        change.exitCode = 0;
        return change;
    });
}

} // namespace Quillet::Cli
