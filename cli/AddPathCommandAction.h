// add: appends one path to PATH unless an equal entry is there.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class AddPathCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
