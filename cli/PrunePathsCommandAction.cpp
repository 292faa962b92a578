// prune: removes the entries that name missing or empty directories.
// Not written yet: the command is in the tree (its help and validators work), its action
// only says so.
#include "cli/PrunePathsCommandAction.h"

#include "cli/Messages.h"

namespace Quillet::Cli {

int PrunePathsCommandAction::Invoke(CommandLine::ParseResult&) {
    WriteLine(L"Not implemented.");
    return 1;
}

} // namespace Quillet::Cli
