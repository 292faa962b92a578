// add: appends one path, as the user typed it but made absolute, at the end of PATH unless
// an equal entry is there already.
#include "cli/AddPathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

namespace Quillet::Cli {

int AddPathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const std::wstring path = Program::NormalizePathArgument(parse.GetText(L"path").value_or(L""));

    const Lib::PathScope scope = Program::GetScope(parse);
    Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (Lib::PathVariable::Contains(entries, path)) {
        WriteLine(path + L" is already in PATH.");
        return 1;
    }
    entries.push_back(path);
    Lib::PathVariable::Write(scope, entries);
    Lib::PathVariable::BroadcastChange();
    WriteLine(L"Added " + path);
    return 0;
}

} // namespace Quillet::Cli
