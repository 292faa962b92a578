// Program: the entry point of quillet and the operations that the command actions share.
#pragma once

#include <span>
#include <string>

namespace Quillet::Cli::Program {

// Runs one command line (the arguments without the program's path); returns the exit code.
[[nodiscard]] int Main(std::span<const std::wstring> arguments);

} // namespace Quillet::Cli::Program
