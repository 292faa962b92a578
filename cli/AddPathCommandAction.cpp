// add: appends one path, as the user typed it but made absolute, at the end of PATH unless
// an equal entry is there already, or unless PATH would not read it back as that one entry.
#include "cli/AddPathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

namespace Quillet::Cli {

int AddPathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const Lib::PathScope scope = Program::ChooseScope(parse);
    const std::wstring path = Program::NormalizePathArgument(parse.GetText(L"path").value_or(L""));
    // Alone, the path reads back as itself unless a ';' of it stands outside quotes.
    if (Lib::PathVariable::FirstEntryNotReadBack(std::span(&path, 1))) {
        WriteLine(path + L" cannot be added: PATH would read its ';' as a separator.");
        return 1;
    }

    return UpdatePath(scope, [&](const Lib::EntryList& entries) {
        if (Lib::PathVariable::Contains(entries, path)) return NoChange(path + L" is already in PATH.", 1);
        PathChange change;
        Lib::EntryList& added = change.entries.emplace();
        added.reserve(entries.size() + 1);
        added.assign(entries.begin(), entries.end());
        added.push_back(path);
        // The entries before it read back as they are; so only its quotes, pairing with the
        // unpaired '"' of an earlier entry, can spoil the list now.
        if (Lib::PathVariable::FirstEntryNotReadBack(added)) {
            return NoChange(path + L" cannot be added: PATH would pair its '\"' with a '\"' of another entry.", 1);
        }
        change.report = L"Added " + path + L"\r\n";
        change.exitCode = 0;
        return change;
    });
}

} // namespace Quillet::Cli
