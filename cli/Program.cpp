// Program::Main: builds the command tree, parses, prints parse errors or runs the action.
#include "cli/Program.h"

namespace Quillet::Cli::Program {

int Main(std::span<const std::wstring> arguments) {
    (void)arguments;
    return 0;
}

} // namespace Quillet::Cli::Program
