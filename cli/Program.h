// Program: the entry point of quillet, its command tree and validators, and the operations
// that the command actions share (the scope rule, path arguments made absolute).
#pragma once

#include "cli/CommandLine/ParseResult.h"
#include "cli/CommandLine/Symbols.h"
#include "lib/Enums.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quillet::Cli::Program {

// Runs one command line (the arguments without the program's path); returns the exit code.
// Parse errors go to standard error, one per line in one write, with 1; a denied registry
// access becomes "Could not change the <scope> PATH: access was denied." and 1.
[[nodiscard]] int Main(std::span<const std::wstring> arguments);

// The whole tree: the nine commands with their options, arguments, validators and actions,
// then --system and --user on the root.
[[nodiscard]] std::unique_ptr<CommandLine::RootCommand> BuildCommandTree(std::wstring rootName,
                                                                         std::wstring description);

// The root command's name: the executable's file name without its extension or blanks.
[[nodiscard]] std::wstring RootCommandName(std::wstring_view executablePath);

// "PATH Environment Variable Manager", CR LF, then the legal notice when there is one.
[[nodiscard]] std::wstring RootDescription(const std::optional<std::wstring>& legalNotice);

// --system: the machine's PATH; else --user: the user's; else the machine's when elevated.
[[nodiscard]] Lib::PathScope GetScope(CommandLine::ParseResult& parse);

// The scope a command works on (GetScope), from here on judged with the variables that its
// PATH is expanded with for a program started now: every later expansion of the run uses the
// registry's variables for that scope (Platform::UseVariablesOf), not those this console
// happened to inherit.
[[nodiscard]] Lib::PathScope ChooseScope(CommandLine::ParseResult& parse);

// "system" or "user": the scope as the messages name it.
[[nodiscard]] std::wstring_view ScopeWord(Lib::PathScope scope) noexcept;

// Whether the process runs elevated; asks Windows once per process.
[[nodiscard]] bool IsElevated();

// A path typed on the command line as PATH stores it: trimmed, and made absolute against the
// current directory unless it is fully qualified once its %NAME% references are expanded
// and its quotes left out (the references and quotes themselves are kept). Raises
// Lib::ArgumentError for a blank path.
[[nodiscard]] std::wstring NormalizePathArgument(std::wstring_view path);

// C:\x, C:/x, \\server\share, //?/...: a separator pair or "\?" at the start, or a letter,
// a colon and a separator.
[[nodiscard]] bool IsFullyQualified(std::wstring_view path) noexcept;

// The validators: each adds its message to the parse and nothing else.
void ValidateScopeOptions(CommandLine::OptionResult& result);
void ValidateSystemAccess(CommandLine::CommandResult& result);
void ValidateRemoveArguments(CommandLine::CommandResult& result);
void ValidateMoveOptions(CommandLine::CommandResult& result);
void ValidateNotBlank(CommandLine::ArgumentResult& result);

} // namespace Quillet::Cli::Program
