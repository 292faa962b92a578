// dedupe: removes repeated entries.
// Not written yet: the command is in the tree (its help and validators work), its action
// only says so.
#include "cli/DedupePathsCommandAction.h"

#include "cli/Messages.h"

namespace Quillet::Cli {

int DedupePathsCommandAction::Invoke(CommandLine::ParseResult&) {
    WriteLine(L"Not implemented.");
    return 1;
}

} // namespace Quillet::Cli
