// sort: reorders PATH by the expanded entries.
// Not written yet: the command is in the tree (its help and validators work), its action
// only says so.
#include "cli/SortPathsCommandAction.h"

#include "cli/Messages.h"

namespace Quillet::Cli {

int SortPathsCommandAction::Invoke(CommandLine::ParseResult&) {
    WriteLine(L"Not implemented.");
    return 1;
}

} // namespace Quillet::Cli
