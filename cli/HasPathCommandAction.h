// has: tells whether a path, or an entry matching a glob pattern, is in PATH.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class HasPathCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
