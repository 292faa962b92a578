// remove: deletes the entries equal to the given paths, or through a check list.
// Not written yet: the command is in the tree (its help and validators work), its action
// only says so.
#include "cli/RemovePathCommandAction.h"

#include "cli/Messages.h"

namespace Quillet::Cli {

int RemovePathCommandAction::Invoke(CommandLine::ParseResult&) {
    WriteLine(L"Not implemented.");
    return 1;
}

} // namespace Quillet::Cli
