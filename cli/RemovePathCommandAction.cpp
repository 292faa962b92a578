// remove: deletes every entry equal to one of the given paths, all copies at once, or hands
// the entries to the check list (--interactive). Prints only the paths it did not find.
#include "cli/RemovePathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "platform/Console.h"
#include "platform/Output.h"

#include <memory>
#include <vector>

namespace Quillet::Cli {

int RemovePathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const bool interactive = parse.GetBoolean(L"--interactive");

    const Lib::PathScope scope = Program::GetScope(parse);
    const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (entries.empty()) {
        WriteLine(L"PATH is empty.");
        return 1;
    }
    if (interactive) return RemoveInteractively(Platform::SystemConsole(), scope, entries);

    // The values are only trimmed: unlike add, remove looks for the text as typed, so a
    // relative entry can be removed by its own spelling.
    const std::span<const std::wstring> values = parse.GetTextList(L"paths").value_or(std::span<const std::wstring>{});
    std::vector<std::wstring> paths;
    paths.reserve(values.size());
    for (const std::wstring& value : values) paths.emplace_back(Lib::Trim(value));
    // One pass judges every entry against every path, each prepared once.
    const auto found = std::make_unique<bool[]>(paths.size());
    const Lib::EntryList kept = Lib::PathVariable::RemoveAll(entries, paths, std::span(found.get(), paths.size()));
    std::wstring notFound; // one line per missing value, written at once
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!found[i]) notFound.append(paths[i]).append(L" is not in PATH.\r\n");
    }
    // Before the write, so that a refused write still leaves the user told what was missing.
    if (!notFound.empty()) Platform::WriteOut(notFound);

    if (kept.size() == entries.size()) return 1;
    Lib::PathVariable::Write(scope, kept);
    Lib::PathVariable::BroadcastChange();
    return notFound.empty() ? 0 : 1;
}

} // namespace Quillet::Cli
