// remove: deletes the entries equal to the given paths, or lets the user tick them on a
// check list (--interactive).
#pragma once

#include "cli/CommandLine/CommandAction.h"
#include "lib/Enums.h"
#include "lib/PathVariable.h"

#include <span>
#include <string>

namespace Quillet::Platform {
class Console;
}

namespace Quillet::Cli {

class RemovePathCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;

    // The check list: refuses without a console, borrows the buffers, computes every
    // entry's status once and runs the screen. 0 when entries were removed, else 1.
    // entries are those of stored, the value as read: the removal is stored only if PATH is
    // still that value when the user confirms it.
    [[nodiscard]] static int RemoveInteractively(Platform::Console& console, Lib::PathScope scope,
                                                 const Lib::StoredPath& stored, std::span<const std::wstring> entries);

    // The screen, the confirmation page and the removal; selection holds n false flags.
    [[nodiscard]] static int RunRemoveScreen(Platform::Console& console, Lib::PathScope scope,
                                             const Lib::StoredPath& stored, std::span<const std::wstring> entries,
                                             std::span<const Lib::PathEntryStatus> statuses, std::span<bool> selection,
                                             std::span<wchar_t> lineBuffer);
};

} // namespace Quillet::Cli
