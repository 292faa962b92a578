// prune: removes the entries that name missing or empty directories (or only one of the
// two kinds, by --target) and lists what it removed.
#include "cli/PrunePathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"
#include "platform/TestSeams.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace Quillet::Cli {

int PrunePathsCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const auto target = static_cast<Lib::PruneTarget>(parse.GetEnumeration(L"--target"));
    const Lib::PathScope scope = Program::ChooseScope(parse);

    // Whether each entry is stale, by its exact text, asked of the file system once and without
    // the lock; a pass that finds an entry not asked about yet goes back for it.
    std::unordered_map<std::wstring, bool> stale;
    const auto probe = [&](const Lib::EntryList& entries) {
        for (const std::wstring& entry : entries) {
            if (stale.contains(entry)) continue;
            Platform::TestSeams::Reach(Platform::TestSeams::Point::Probe, scope);
            stale.emplace(entry, Lib::PathVariable::IsStale(entry, target));
        }
    };
    const auto plan = [&](const Lib::EntryList& entries) -> std::optional<PathChange> {
        if (entries.empty()) return NoChange(L"PATH is empty.", 1);
        PathChange change;
        Lib::EntryList& kept = change.entries.emplace();
        kept.reserve(entries.size());
        for (const std::wstring& entry : entries) {
            const auto known = stale.find(entry);
            if (known == stale.end()) return std::nullopt;
            if (known->second) {
                change.report.append(L"Removed ").append(entry).append(L"\r\n");
            } else {
                kept.push_back(entry);
            }
        }
        if (kept.size() == entries.size()) return NoChange(L"No stale paths found.", 1);
        // All stale: the value becomes empty rather than being deleted, as any other write.
        change.exitCode = 0;
        return change;
    };
    return UpdatePath(scope, plan, probe);
}

} // namespace Quillet::Cli
