// gui: starts the companion program quillet.gui.exe for the effective scope.
#pragma once

#include "cli/CommandLine/CommandAction.h"

namespace Quillet::Cli {

class OpenGuiCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;
};

} // namespace Quillet::Cli
