// add: appends one path, as the user typed it but made absolute, at the end of PATH unless
// an equal entry is there already, or unless PATH would not read it back as that one entry.
#include "cli/AddPathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/PathVariable.h"

namespace Quillet::Cli {

int AddPathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const std::wstring path = Program::NormalizePathArgument(parse.GetText(L"path").value_or(L""));
    // Alone, the path reads back as itself unless a ';' of it stands outside quotes.
    if (Lib::PathVariable::FirstEntryNotReadBack(std::span(&path, 1))) {
        WriteLine(path + L" cannot be added: PATH would read its ';' as a separator.");
        return 1;
    }

    const Lib::PathScope scope = Program::GetScope(parse);
    Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    if (Lib::PathVariable::Contains(entries, path)) {
        WriteLine(path + L" is already in PATH.");
        return 1;
    }
    entries.push_back(path);
    // The entries before it read back as they are; so only its quotes, pairing with the
    // unpaired '"' of an earlier entry, can spoil the list now.
    if (Lib::PathVariable::FirstEntryNotReadBack(entries)) {
        WriteLine(path + L" cannot be added: PATH would pair its '\"' with a '\"' of another entry.");
        return 1;
    }
    Lib::PathVariable::Write(scope, entries);
    Lib::PathVariable::BroadcastChange();
    WriteLine(L"Added " + path);
    return 0;
}

} // namespace Quillet::Cli
