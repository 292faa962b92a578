// gui: starts the companion program quillet.gui.exe.
// Not written yet: the command is in the tree (its help and validators work), its action
// only says so.
#include "cli/OpenGuiCommandAction.h"

#include "cli/Messages.h"

namespace Quillet::Cli {

int OpenGuiCommandAction::Invoke(CommandLine::ParseResult&) {
    WriteLine(L"Not implemented.");
    return 1;
}

} // namespace Quillet::Cli
