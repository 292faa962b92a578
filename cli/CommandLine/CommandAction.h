// The base of every command's action: run once the parse chose the command.
#pragma once

namespace Quillet::Cli::CommandLine {

class ParseResult;

class CommandAction {
public:
    virtual ~CommandAction() = default;
    // Returns the process exit code. Whatever it throws reaches the caller of Invoke.
    [[nodiscard]] virtual int Invoke(ParseResult& parse) = 0;
};

} // namespace Quillet::Cli::CommandLine
