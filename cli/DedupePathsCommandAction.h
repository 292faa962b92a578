// dedupe: removes repeated entries, keeping the spelling that uses variables.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class DedupePathsCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
