// move: changes the position of one path within PATH.
// Not written yet: the command is in the tree (its help and validators work), its action
// only says so.
#include "cli/MovePathCommandAction.h"

#include "cli/Messages.h"

namespace Quillet::Cli {

int MovePathCommandAction::Invoke(CommandLine::ParseResult&) {
    WriteLine(L"Not implemented.");
    return 1;
}

} // namespace Quillet::Cli
