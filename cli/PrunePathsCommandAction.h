// prune: removes the entries that name missing or empty directories.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class PrunePathsCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
