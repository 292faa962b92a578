// move: changes the position of one path within PATH. With --up, --down, --top, --bottom or
// --to every entry equal to the path moves, so that all copies travel as one block; without
// a destination the picker lets the user choose on the console.
#include "cli/MovePathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/PathUpdate.h"
#include "cli/Program.h"
#include "lib/BufferPool.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "platform/Console.h"
#include "platform/Output.h"

namespace Quillet::Cli {

std::int32_t MovePathCommandAction::IndexOfEntry(std::span<const std::wstring> entries, const std::wstring& path) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (Lib::PathVariable::PathsEqual(entries[i], path)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

void MovePathCommandAction::SelectSameEntries(std::span<const std::wstring> entries, const std::wstring& entry,
                                              std::span<bool> selection) {
    for (std::size_t i = 0; i < entries.size(); ++i) selection[i] = Lib::PathVariable::PathsEqual(entries[i], entry);
}

namespace {

// The entry to move in the list as read: its index, or the outcome that ends the command. The
// path argument is normalized here, after the empty test, so that an empty PATH is reported
// first whatever the argument.
std::optional<PathChange> FindMoved(const Lib::EntryList& entries, const std::optional<std::wstring>& argument,
                                    std::wstring& path, std::int32_t& movedIndex) {
    if (entries.empty()) return NoChange(L"PATH is empty.", 1);
    movedIndex = 0;
    if (!argument) return std::nullopt;
    path = Program::NormalizePathArgument(*argument);
    movedIndex = MovePathCommandAction::IndexOfEntry(entries, path);
    if (movedIndex < 0) return NoChange(path + L" is not in PATH.", 1);
    return std::nullopt;
}

} // namespace

int MovePathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const Lib::PathScope scope = Program::ChooseScope(parse);
    // On both roads the path is looked for before anything else is judged, so that a path not
    // in PATH is reported the same way with or without a console.
    const std::optional<std::wstring> argument = parse.GetText(L"path");
    const std::optional<std::wstring> to = parse.GetText(L"--to");
    const bool up = parse.GetBoolean(L"--up");
    const bool down = parse.GetBoolean(L"--down");
    const bool top = parse.GetBoolean(L"--top");
    const bool bottom = parse.GetBoolean(L"--bottom");
    const bool placeAfter = parse.GetBoolean(L"--after");

    std::wstring path;
    std::int32_t movedIndex = 0;
    if (!to && !up && !down && !top && !bottom) {
        // The picker stores its move only if PATH is still the value it shows.
        const Lib::StoredPath stored = Lib::PathVariable::ReadStored(scope);
        const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::TextOf(stored));
        if (const std::optional<PathChange> ended = FindMoved(entries, argument, path, movedIndex)) {
            Platform::WriteOut(ended->report);
            return ended->exitCode;
        }
        return MoveInteractively(Platform::SystemConsole(), scope, stored, entries, movedIndex, argument.has_value());
    }

    return UpdatePath(scope, [&](const Lib::EntryList& entries) {
        if (std::optional<PathChange> ended = FindMoved(entries, argument, path, movedIndex)) return std::move(*ended);
        // A blank target names no directory and cannot be made absolute. It is still a
        // destination, so it never opens the picker; it is refused like a target not found,
        // after the path itself was found.
        if (to && Lib::IsBlank(*to)) return NoChange(L"'--to' cannot be empty.", 1);

        // Every flag is written before any is read, so the buffer needs no clearing.
        const std::size_t n = entries.size();
        const Lib::PoolLease<bool> buffer = Lib::Rent<bool>(n);
        const std::span<bool> selection = buffer.First(n);
        const std::wstring& moved = entries[static_cast<std::size_t>(movedIndex)];
        SelectSameEntries(entries, moved, selection);

        Lib::EntryList after;
        std::wstring where;
        if (to) {
            const std::wstring target = Program::NormalizePathArgument(*to);
            const std::int32_t targetIndex = IndexOfEntry(entries, target);
            if (targetIndex < 0) return NoChange(target + L" is not in PATH.", 1);
            if (selection[static_cast<std::size_t>(targetIndex)]) {
                return NoChange(path + L" and " + target + L" are the same directory.", 1);
            }
            const auto placement = placeAfter ? Lib::MovePlacement::After : Lib::MovePlacement::Before;
            after = Lib::PathVariable::MoveNextTo(entries, selection, targetIndex, placement);
            where = (placeAfter ? L"after " : L"before ") + entries[static_cast<std::size_t>(targetIndex)];
        } else if (up) {
            after = Lib::PathVariable::MoveUp(entries, selection);
            where = L"up";
        } else if (down) {
            after = Lib::PathVariable::MoveDown(entries, selection);
            where = L"down";
        } else if (top) {
            after = Lib::PathVariable::MoveToTop(entries, selection);
            where = L"to the top";
        } else {
            after = Lib::PathVariable::MoveToBottom(entries, selection);
            where = L"to the bottom";
        }
        return PlanMove(entries, std::move(after), moved, where);
    });
}

} // namespace Quillet::Cli
