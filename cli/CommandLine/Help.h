// The help text of a command: its description, usage line, arguments, options (its own,
// then those it inherits) and sub-commands, each list in two aligned columns. CR LF line ends;
// no wrapping, so that the text is the same on a console and in a file.
#pragma once

#include "cli/CommandLine/Symbols.h"

#include <string>

namespace Quillet::Cli::CommandLine {

[[nodiscard]] std::wstring HelpText(const Command& command);

// "<path>", "[<path>]" or "[<paths>...]": an argument as usage lines show it.
[[nodiscard]] std::wstring ArgumentPlaceholder(const Argument& argument);

} // namespace Quillet::Cli::CommandLine
