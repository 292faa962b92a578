// add: appends one path, as the user typed it but made absolute, at the end of PATH unless
// an equal entry is there already.
#include "cli/AddPathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

namespace Quillet::Cli {

int AddPathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const std::wstring path = Program::NormalizePathArgument(parse.GetText(L"path").value_or(L""));

    return UpdatePath(Program::GetScope(parse), [&](const Lib::EntryList& entries) {
        if (Lib::PathVariable::Contains(entries, path)) return NoChange(path + L" is already in PATH.", 1);
        PathChange change;
        change.entries.emplace().reserve(entries.size() + 1);
        change.entries->assign(entries.begin(), entries.end());
        change.entries->push_back(path);
        change.report = L"Added " + path + L"\r\n";
        change.exitCode = 0;
        return change;
    });
}

} // namespace Quillet::Cli
