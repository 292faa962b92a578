// dedupe: removes repeated entries, keeping one per directory (the spelling that uses
// variables where there is one), and lists the spellings taken out; --dry only lists them.
#include "cli/DedupePathsCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

#include <string_view>
#include <vector>

namespace Quillet::Cli {

int DedupePathsCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const bool dry = parse.GetBoolean(L"--dry");
    return UpdatePath(Program::ChooseScope(parse), [&](const Lib::EntryList& entries) {
        if (entries.empty()) return NoChange(L"PATH is empty.", 1);
        std::vector<std::wstring> removed;
        PathChange change;
        change.entries = Lib::PathVariable::Dedupe(entries, removed);
        if (removed.empty()) return NoChange(L"No duplicate paths found.", 1);
        if (dry) change.entries.reset();
        const std::wstring_view verb = dry ? L"Would remove " : L"Removed ";
        for (const std::wstring& entry : removed) change.report.append(verb).append(entry).append(L"\r\n");
        change.exitCode = 0;
        return change;
    });
}

} // namespace Quillet::Cli
