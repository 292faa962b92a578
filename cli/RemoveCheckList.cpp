// The check list of `remove --interactive`: the user ticks entries on a scrolling list,
// confirms them on a page of their own, and every entry equal to a ticked one leaves PATH.
// Statuses are asked of the file system once, before the first frame; drawing formats each
// row into one rented line buffer, so moving and ticking touch only memory and the console.
#include "cli/ConsoleFrame.h"
#include "cli/ListCursor.h"
#include "cli/FixedLine.h"
#include "cli/PathUpdate.h"
#include "cli/RemovePathCommandAction.h"
#include "lib/BufferPool.h"
#include "lib/PathVariable.h"
#include "platform/Console.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Quillet::Cli {
namespace {

namespace Keys = Platform::Keys;
using Lib::PathEntryStatus;

// The two leading spaces set the word off from the entry. Ok yields an empty view, so a sound
// entry's row ends with its text.
std::wstring_view StatusSuffix(PathEntryStatus status) noexcept {
    switch (status) {
    case PathEntryStatus::Missing: return L"  missing";
    case PathEntryStatus::Empty: return L"  empty";
    case PathEntryStatus::Ok: break;
    }
    return {};
}

} // namespace

// Needs at least one entry, which Invoke checks first: the screen starts with the cursor at 0, and
// Space indexes the flags with it.
int RemovePathCommandAction::RemoveInteractively(Platform::Console& console, Lib::PathScope scope,
                                                 const Lib::StoredPath& stored, std::span<const std::wstring> entries) {
    if (console.IsInputRedirected() || console.IsOutputRedirected()) {
        console.Write(L"Interactive mode needs a console. Pass the paths to remove instead.\r\n");
        return 1;
    }
    const std::size_t n = entries.size();
    std::size_t longest = 0;
    for (const std::wstring& entry : entries) longest = std::max(longest, entry.size());

    Lib::PoolLease<PathEntryStatus> statuses = Lib::Rent<PathEntryStatus>(n);
    Lib::PoolLease<bool> flags = Lib::Rent<bool>(n);
    // Six is what a row puts around its entry: the cursor mark, " [", the tick and "] ". A longest
    // entry of 20 characters asks for 26. The status word is passed to the frame separately and
    // takes no room here.
    Lib::PoolLease<wchar_t> line = Lib::Rent<wchar_t>(longest + 6);
    for (std::size_t i = 0; i < n; ++i) statuses[i] = Lib::PathVariable::GetStatus(entries[i]);
    // A rented array may be longer than n and hold flags of an earlier use, hence the fill here
    // and First(n) below.
    std::fill_n(flags.Data(), n, false);
    return RunRemoveScreen(console, scope, stored, entries, std::span<const PathEntryStatus>(statuses.First(n)),
                           flags.First(n), line.Span());
}

// Each turn of the loop draws the whole frame from cursor, firstRow and selection, then handles
// one key. A break inside the switch therefore means "draw again"; only a return leaves the
// screen.
int RemovePathCommandAction::RunRemoveScreen(Platform::Console& console, Lib::PathScope scope,
                                             const Lib::StoredPath& stored, std::span<const std::wstring> entries,
                                             std::span<const PathEntryStatus> statuses, std::span<bool> selection,
                                             std::span<wchar_t> lineBuffer) {
    const std::int64_t n = static_cast<std::int64_t>(entries.size());
    ConsoleFrame frame(console);
    std::int64_t cursor = 0;
    std::int64_t firstRow = 0;
    // Room enough: two 64-bit numbers of up to 20 characters and 13 of fixed text make 53.
    wchar_t counter[64];
    for (;;) {
        frame.Begin();
        // Read anew for each frame, so a resized window gets a new row count: height 30 gives 24
        // rows, and height 5 still gives one.
        const std::int64_t rows = std::max<std::int64_t>(frame.Height() - 6, 1);
        // Keep the cursor's row on screen, moving the first row only as far as needed.
        firstRow = std::min(firstRow, cursor);
        // With 10 rows from row 0, moving to row 10 makes firstRow 1, so rows 1 to 10 show.
        if (cursor >= firstRow + rows) firstRow = cursor - rows + 1;
        const std::int64_t selected = std::count(selection.begin(), selection.end(), true);

        frame.WriteLine(L"Select entries to remove from PATH");
        frame.WriteLine(
            L"[Up/Down] Move  [Space] Toggle  [A] All  [N] None  [I] Invert  [Enter] Remove  [Esc] Cancel");
        frame.WriteLine({});
        const std::int64_t end = std::min(n, firstRow + rows);
        for (std::int64_t i = firstRow; i < end; ++i) {
            const auto index = static_cast<std::size_t>(i);
            // Every row is built in the same buffer, so a row's view holds only until the next one
            // is begun.
            FixedLine row(lineBuffer);
            row.Append(i == cursor ? L'>' : L' ').Append(L" [").Append(selection[index] ? L'x' : L' ');
            row.Append(L"] ").Append(entries[index]);
            frame.WriteLine(row.View(), StatusSuffix(statuses[index]));
        }
        frame.WriteLine({});
        FixedLine count(counter);
        count.AppendNumber(selected).Append(L" of ").AppendNumber(n).Append(L" selected");
        frame.WriteLine(count.View());
        frame.Render();

        const std::optional<Platform::KeyPress> key = frame.ReadKey();
        // Without a key, the frame is just drawn again at the current height.
        if (!key) continue;
        if (MoveListCursor(key->key, cursor, n, rows)) continue;
        switch (key->key) {
        case Keys::Space:
            selection[static_cast<std::size_t>(cursor)] = !selection[static_cast<std::size_t>(cursor)];
            break;
        case Keys::Letter('A'):
            std::fill(selection.begin(), selection.end(), true);
            break;
        case Keys::Letter('N'):
            std::fill(selection.begin(), selection.end(), false);
            break;
        case Keys::Letter('I'):
            for (bool& flag : selection) flag = !flag;
            break;
        case Keys::Enter: {
            // With nothing ticked Enter does nothing. The count was taken for this frame, and no
            // flag has changed since.
            if (selected == 0) break;
            std::vector<std::wstring> removal;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (selection[i]) removal.push_back(entries[i]);
            }
            std::wstring text = L"Remove " + std::to_wstring(removal.size()) + L" " +
                                (removal.size() == 1 ? L"entry" : L"entries") + L" from PATH?\r\n\r\n";
            for (const std::wstring& entry : removal) text.append(entry).append(L"\r\n");
            text.append(L"\r\nPress Y to remove, or any other key to go back to the list.");
            console.Clear();
            console.Write(text);
            // One key, read outright: this page does not follow the window size.
            if (console.ReadKey().key != Keys::Letter('Y')) {
                // The confirmation page has overwritten the list, so the next frame must start
                // from a cleared screen. Ticks and cursor stay as they were.
                frame.SetNeedsClear();
                break;
            }
            ClearForClosingLines(console);
            // By value: an unselected copy of a selected entry, however it is spelt, goes too.
            const Lib::EntryList kept = Lib::PathVariable::RemoveAll(entries, removal);
            // kept was worked out from the value read before the screen opened. Writing it over a
            // PATH changed meanwhile would undo that change, so then nothing is stored.
            if (!Lib::PathVariable::WriteIfUnchanged(scope, stored, kept)) {
                console.Write(kChangedWhileOpen);
                return 1;
            }
            // Reached only after a successful store, so a refused one announces nothing.
            Lib::PathVariable::BroadcastChange();
            text.clear();
            // One line per ticked row: with A, B, A and only the first A ticked, both copies go
            // but "Removed A" appears once.
            for (const std::wstring& entry : removal) text.append(L"Removed ").append(entry).append(L"\r\n");
            console.Write(text);
            return 0;
        }
        case Keys::Escape:
        case Keys::Letter('Q'):
            ClearForClosingLines(console);
            console.Write(L"Nothing removed.\r\n");
            return 1;
        default:
            break;
        }
    }
}

} // namespace Quillet::Cli
