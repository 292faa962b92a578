// remove: deletes every entry equal to one of the given paths, all copies at once, or hands
// the entries to the check list (--interactive). Prints only the paths it did not find.
#include "cli/RemovePathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "platform/Console.h"

#include <memory>
#include <vector>

namespace Quillet::Cli {

int RemovePathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const bool interactive = parse.GetBoolean(L"--interactive");

    const Lib::PathScope scope = Program::ChooseScope(parse);
    if (interactive) {
        // The screen stores its removal only if PATH is still the value it shows.
        const Lib::StoredPath stored = Lib::PathVariable::ReadStored(scope);
        const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::TextOf(stored));
        if (entries.empty()) {
            WriteLine(L"PATH is empty.");
            return 1;
        }
        return RemoveInteractively(Platform::SystemConsole(), scope, stored, entries);
    }

    // The values are only trimmed: unlike add, remove looks for the text as typed, so a
    // relative entry can be removed by its own spelling.
    const std::span<const std::wstring> values = parse.GetTextList(L"paths").value_or(std::span<const std::wstring>{});
    std::vector<std::wstring> paths;
    paths.reserve(values.size());
    for (const std::wstring& value : values) paths.emplace_back(Lib::Trim(value));

    return UpdatePath(scope, [&](const Lib::EntryList& entries) {
        if (entries.empty()) return NoChange(L"PATH is empty.", 1);
        // One pass judges every entry against every path, each prepared once.
        const auto found = std::make_unique<bool[]>(paths.size());
        Lib::EntryList kept = Lib::PathVariable::RemoveAll(entries, paths, std::span(found.get(), paths.size()));
        PathChange change;
        // One line per missing value, said before the store, so that a refused store still
        // leaves the user told what was missing.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (!found[i]) change.notice.append(paths[i]).append(L" is not in PATH.\r\n");
        }
        change.exitCode = change.notice.empty() ? 0 : 1;
        if (kept.size() != entries.size()) change.entries = std::move(kept);
        return change;
    });
}

} // namespace Quillet::Cli
