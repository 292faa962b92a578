// sort: reorders PATH by the expanded entries.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class SortPathsCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
