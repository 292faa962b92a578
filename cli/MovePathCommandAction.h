// move: changes the position of one path within PATH, by a destination option or, without
// one, by a two-step picker on the console.
#pragma once

#include "cli/CommandLine/CommandAction.h"
#include "cli/PathUpdate.h"
#include "lib/Enums.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Quillet::Platform {
class Console;
}

namespace Quillet::Cli {

class ConsoleFrame;

class MovePathCommandAction final : public CommandLine::CommandAction {
public:
    [[nodiscard]] int Invoke(CommandLine::ParseResult& parse) override;

    // The outcome of a move worked out on the list as read: the new order to store and what
    // to say once it is stored (0), or that nothing changed (1).
    [[nodiscard]] static PathChange PlanMove(std::span<const std::wstring> before, Lib::EntryList after,
                                             const std::wstring& moved, std::wstring_view where);
    // The picker's ending: stores and reports a changed order (0) if PATH is still stored, the
    // value the picker showed, or reports that nothing changed (1).
    [[nodiscard]] static int ApplyMove(Platform::Console& console, Lib::PathScope scope, const Lib::StoredPath& stored,
                                       std::span<const std::wstring> before, Lib::EntryList after,
                                       const std::wstring& moved, std::wstring_view where);
    // Clears the console and reports a cancel; always 1.
    [[nodiscard]] static int NothingMoved(Platform::Console& console);
    // Index of the first entry equal to path, or -1.
    [[nodiscard]] static std::int32_t IndexOfEntry(std::span<const std::wstring> entries, const std::wstring& path);
    // Sets exactly the flags of the entries equal to entry; selection holds at least n flags.
    static void SelectSameEntries(std::span<const std::wstring> entries, const std::wstring& entry,
                                  std::span<bool> selection);

    // The picker: step 1 chooses the entry (skipped when a path was given), step 2 where it goes.
    // entries are those of stored, the value as read.
    [[nodiscard]] static int MoveInteractively(Platform::Console& console, Lib::PathScope scope,
                                               const Lib::StoredPath& stored, std::span<const std::wstring> entries,
                                               std::int32_t movedIndex, bool pathGiven);

    // Which key ended a list step of the picker.
    enum class PickEnd { Enter, Escape, Top, Bottom };
    [[nodiscard]] static PickEnd PickEntry(ConsoleFrame& frame, std::span<const std::wstring> entries,
                                           std::wstring_view title, std::wstring_view help, std::int32_t& cursor,
                                           std::int32_t marked, bool topAndBottom, std::span<wchar_t> rowBuffer);
    [[nodiscard]] static std::optional<Lib::MovePlacement> AskPlacement(ConsoleFrame& frame, const std::wstring& moved,
                                                                        const std::wstring& target);
};

} // namespace Quillet::Cli
