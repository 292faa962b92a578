// list: prints the entries of PATH, all or only the stale ones, or pages through them.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class ListCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
