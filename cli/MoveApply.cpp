// The two endings of `move`, shared by its option road and its picker: write a changed
// order and say where the entry went, or report a cancel.
#include "cli/MovePathCommandAction.h"
#include "lib/PathVariable.h"
#include "platform/Console.h"

#include <algorithm>

namespace Quillet::Cli {

int MovePathCommandAction::ApplyMove(Platform::Console& console, Lib::PathScope scope,
                                     std::span<const std::wstring> before, std::span<const std::wstring> after,
                                     const std::wstring& moved, std::wstring_view where) {
    // Exact texts, position by position: two copies that changed places leave PATH as it
    // was, while entries that differ only in case and changed places make a new value.
    if (std::equal(before.begin(), before.end(), after.begin(), after.end())) {
        console.Write(moved + L" is already there, so PATH is unchanged.\r\n");
        return 1;
    }
    Lib::PathVariable::Write(scope, after);
    Lib::PathVariable::BroadcastChange();
    std::wstring message = L"Moved " + moved;
    message.append(L" ").append(where).append(L".\r\n");
    console.Write(message);
    return 0;
}

int MovePathCommandAction::NothingMoved(Platform::Console& console) {
    console.Clear();
    console.Write(L"Nothing moved.\r\n");
    return 1;
}

} // namespace Quillet::Cli
