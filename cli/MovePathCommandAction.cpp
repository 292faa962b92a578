// move: changes the position of one path within PATH. With --up, --down, --top, --bottom or
// --to every entry equal to the path moves, so that all copies travel as one block; without
// a destination the picker lets the user choose on the console.
#include "cli/MovePathCommandAction.h"

#include "cli/CommandLine/ParseResult.h"
#include "cli/Messages.h"
#include "cli/Program.h"
#include "lib/BufferPool.h"
#include "lib/PathVariable.h"
#include "lib/Text.h"
#include "platform/Console.h"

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

int MovePathCommandAction::Invoke(CommandLine::ParseResult& parse) {
    const Lib::PathScope scope = Program::GetScope(parse);
    const Lib::EntryList entries = Lib::PathVariable::Split(Lib::PathVariable::Read(scope));
    const std::size_t n = entries.size();
    if (n == 0) {
        WriteLine(L"PATH is empty.");
        return 1;
    }

    // Found before any option is looked at, so that a path not in PATH is reported the same
    // way with or without a console.
    const std::optional<std::wstring> argument = parse.GetText(L"path");
    std::wstring path;
    std::int32_t movedIndex = 0;
    if (argument) {
        path = Program::NormalizePathArgument(*argument);
        movedIndex = IndexOfEntry(entries, path);
        if (movedIndex < 0) {
            WriteLine(path + L" is not in PATH.");
            return 1;
        }
    }

    const std::optional<std::wstring> to = parse.GetText(L"--to");
    const bool up = parse.GetBoolean(L"--up");
    const bool down = parse.GetBoolean(L"--down");
    const bool top = parse.GetBoolean(L"--top");
    const bool bottom = parse.GetBoolean(L"--bottom");
    if (!to && !up && !down && !top && !bottom) {
        return MoveInteractively(Platform::SystemConsole(), scope, entries, movedIndex, argument.has_value());
    }
    // A blank target names no directory and cannot be made absolute. It is still a
    // destination, so it never opens the picker; it is refused like a target not found,
    // after the path itself was found.
    if (to && Lib::IsBlank(*to)) {
        WriteLine(L"'--to' cannot be empty.");
        return 1;
    }

    // Every flag is written before any is read, so the buffer needs no clearing.
    const Lib::PoolLease<bool> buffer = Lib::Rent<bool>(n);
    const std::span<bool> selection = buffer.First(n);
    const std::wstring& moved = entries[static_cast<std::size_t>(movedIndex)];
    SelectSameEntries(entries, moved, selection);

    Lib::EntryList after;
    std::wstring where;
    if (to) {
        const std::wstring target = Program::NormalizePathArgument(*to);
        const std::int32_t targetIndex = IndexOfEntry(entries, target);
        if (targetIndex < 0) {
            WriteLine(target + L" is not in PATH.");
            return 1;
        }
        if (selection[static_cast<std::size_t>(targetIndex)]) {
            WriteLine(path + L" and " + target + L" are the same directory.");
            return 1;
        }
        const bool placeAfter = parse.GetBoolean(L"--after");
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
    return ApplyMove(Platform::SystemConsole(), scope, entries, after, moved, where);
}

} // namespace Quillet::Cli
