// The two endings of `move`, shared by its option road and its picker: write a changed
// order and say where the entry went, or report a cancel.
#include "cli/ConsoleFrame.h"
#include "cli/MovePathCommandAction.h"
#include "lib/PathVariable.h"
#include "platform/Console.h"

#include <algorithm>

namespace Quillet::Cli {

PathChange MovePathCommandAction::PlanMove(std::span<const std::wstring> before, Lib::EntryList after,
                                           const std::wstring& moved, std::wstring_view where) {
    // Exact texts, position by position: two copies that changed places leave PATH as it
    // was, while entries that differ only in case and changed places make a new value.
    if (std::equal(before.begin(), before.end(), after.begin(), after.end())) {
        return NoChange(moved + L" is already there, so PATH is unchanged.", 1);
    }
    PathChange change;
    change.entries = std::move(after);
    change.report.append(L"Moved ").append(moved).append(L" ").append(where).append(L".\r\n");
    change.exitCode = 0;
    return change;
}

int MovePathCommandAction::ApplyMove(Platform::Console& console, Lib::PathScope scope, const Lib::StoredPath& stored,
                                     std::span<const std::wstring> before, Lib::EntryList after,
                                     const std::wstring& moved, std::wstring_view where) {
    const PathChange change = PlanMove(before, std::move(after), moved, where);
    if (change.entries) {
        if (!Lib::PathVariable::WriteIfUnchanged(scope, stored, *change.entries)) {
            console.Write(kChangedWhileOpen);
            return 1;
        }
        Lib::PathVariable::BroadcastChange();
    }
    console.Write(change.report);
    return change.exitCode;
}

int MovePathCommandAction::NothingMoved(Platform::Console& console) {
    ClearForClosingLines(console);
    console.Write(L"Nothing moved.\r\n");
    return 1;
}

} // namespace Quillet::Cli
