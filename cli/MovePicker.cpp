// The picker of `move` without a destination option: step 1 picks the entry to move (skipped
// when the command line named it), step 2 picks where it goes (next to another entry, or to
// the top or bottom), and a prompt asks before or after. Only the picked entry moves; copies
// of it stay where they are. Rows are formatted into one rented buffer, so drawing a frame
// allocates nothing.
#include "cli/ConsoleFrame.h"
#include "cli/ListCursor.h"
#include "cli/FixedLine.h"
#include "cli/MovePathCommandAction.h"
#include "lib/BufferPool.h"
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "platform/Console.h"

#include <algorithm>

namespace Quillet::Cli {
namespace {

namespace Keys = Platform::Keys;

// Has the next frame after the prompt start on a cleared console, on every way out.
class ClearAfterPrompt {
public:
    explicit ClearAfterPrompt(ConsoleFrame& frame) noexcept : frame_(frame) {}
    ~ClearAfterPrompt() { frame_.SetNeedsClear(); }
    ClearAfterPrompt(const ClearAfterPrompt&) = delete;
    ClearAfterPrompt& operator=(const ClearAfterPrompt&) = delete;

private:
    // Held by reference, so the frame must outlive this object, as it does in AskPlacement, where
    // the caller owns the frame.
    ConsoleFrame& frame_;
};

} // namespace

// The outer loop is step 1 and the inner loop step 2. Escape leaves the inner loop, which goes
// back to step 1 or, when the command line named the path, cancels. movedIndex is this function's
// own copy and doubles as the cursor of step 1, so coming back finds the cursor where it was.
int MovePathCommandAction::MoveInteractively(Platform::Console& console, Lib::PathScope scope,
                                             const Lib::StoredPath& stored, std::span<const std::wstring> entries,
                                             std::int32_t movedIndex, bool pathGiven) {
    // The picker reads keys and draws frames, so one redirected side is enough to refuse it. The
    // message names the options that work without a console.
    if (console.IsInputRedirected() || console.IsOutputRedirected()) {
        console.Write(L"Interactive mode needs a console. Use --up, --down, --top, --bottom or --to instead.\r\n");
        return 1;
    }
    const std::size_t n = entries.size();
    // This also refuses an empty list, since no index is below 0 entries. PickEntry relies on it:
    // its cursor must name an entry.
    if (movedIndex < 0 || static_cast<std::size_t>(movedIndex) >= n) throw Lib::IndexOutOfRangeError();
    std::size_t longest = 0;
    for (const std::wstring& entry : entries) longest = std::max(longest, entry.size());
    // Beside its entry a row holds four cells for the marks, the number and two blanks. An index
    // of 32 bits gives at most ten digits, and 4 + 10 + 2 is 16. A wider row layout needs a larger
    // reserve here.
    Lib::PoolLease<wchar_t> rowBuffer = Lib::Rent<wchar_t>(longest + 16);
    Lib::PoolLease<bool> selectionBuffer = Lib::Rent<bool>(n);
    const std::span<bool> selection = selectionBuffer.First(n);
    ConsoleFrame frame(console);

    for (;;) {
        if (!pathGiven) {
            // With -1 as the marked index no row gets the star and Enter is accepted on every row.
            // T and B are off, so this step ends in Enter or Escape.
            const PickEnd picked = PickEntry(frame, entries, L"Select the entry to move",
                                             L"[Up/Down] Move  [Enter] Select  [Esc] Cancel", movedIndex, -1, false,
                                             rowBuffer.Span());
            if (picked != PickEnd::Enter) return NothingMoved(console);
        }
        const std::wstring& moved = entries[static_cast<std::size_t>(movedIndex)];
        const std::wstring title = L"Select where to move " + moved + L" (marked with *)";
        // Step 2 opens on the moved entry itself, where Enter does nothing until the cursor leaves
        // it. The variable lives outside the inner loop, so Back from the prompt returns to the
        // target chosen before.
        std::int32_t target = movedIndex;
        for (;;) {
            const PickEnd picked =
                PickEntry(frame, entries, title, L"[Up/Down] Move  [Enter] Select  [T] Top  [B] Bottom  [Esc] Back",
                          target, movedIndex, true, rowBuffer.Span());
            if (picked == PickEnd::Escape) break;

            // Flags of an earlier round must go. If entry 2 was marked, the prompt left with Back
            // and entry 5 then picked in step 1, both would move without this.
            std::fill(selection.begin(), selection.end(), false);
            selection[static_cast<std::size_t>(movedIndex)] = true;
            Lib::EntryList after;
            std::wstring where;
            if (picked == PickEnd::Bottom) {
                ClearForClosingLines(console);
                // If the entry is last already, the order stays the same, and ApplyMove then
                // stores nothing, says that PATH is unchanged and returns 1.
                after = Lib::PathVariable::MoveToBottom(entries, selection);
                where = L"to the bottom";
            } else if (picked == PickEnd::Top) {
                ClearForClosingLines(console);
                after = Lib::PathVariable::MoveToTop(entries, selection);
                where = L"to the top";
            } else {
                const std::wstring& targetEntry = entries[static_cast<std::size_t>(target)];
                const std::optional<Lib::MovePlacement> placement = AskPlacement(frame, moved, targetEntry);
                // Back from the prompt returns to the list of step 2, not to step 1.
                if (!placement) continue;
                // Cleared only now that a placement is chosen, because until then Back may still
                // need the list.
                ClearForClosingLines(console);
                where = *placement == Lib::MovePlacement::After ? L"after " : L"before ";
                where += targetEntry;
                // target counts in entries as shown, with the moved entry still in its old place.
                // It never equals movedIndex here, because PickEntry does not accept Enter on the
                // marked row.
                after = Lib::PathVariable::MoveNextTo(entries, selection, target, *placement);
            }
            return ApplyMove(console, scope, stored, entries, std::move(after), moved, where);
        }
        // A path from the command line skipped step 1, so there is no earlier step to go back to.
        if (pathGiven) return NothingMoved(console);
    }
}

// Draws one whole frame for each pass and then waits for a key. cursor is both input and result:
// it must lie in 0 to n - 1 on entry, and on Enter it names the chosen entry. For Top and Bottom
// the caller ignores it.
MovePathCommandAction::PickEnd MovePathCommandAction::PickEntry(ConsoleFrame& frame,
                                                                std::span<const std::wstring> entries,
                                                                std::wstring_view title, std::wstring_view help,
                                                                std::int32_t& cursor, std::int32_t marked,
                                                                bool topAndBottom, std::span<wchar_t> rowBuffer) {
    const std::int64_t n = static_cast<std::int64_t>(entries.size());
    // The fixed words of the status line take 21 characters and its four numbers at most ten
    // digits each, 61 in all.
    wchar_t statusBuffer[64];
    for (;;) {
        frame.Begin();
        // Title, help, two blank lines and the status line take five rows, and one more stays
        // free: a height of 30 shows 24 entries. The minimum of 1 keeps the divisions below from
        // dividing by zero in a very low window. The height is asked for on each pass, so a
        // resized window is followed.
        const std::int64_t rows = std::max<std::int64_t>(frame.Height() - 6, 1);
        // Rounds up: 50 entries at 24 rows give (50 + 23) / 24 = 3 pages. Pages count from 0
        // inside, so a cursor at 30 is on page 1, which shows indexes 24 to 47 and reads "page 2
        // of 3".
        const std::int64_t pages = (n + rows - 1) / rows;
        const std::int64_t page = cursor / rows;

        frame.WriteLine(title);
        frame.WriteLine(help);
        frame.WriteLine({});
        for (std::int64_t k = 0; k < rows; ++k) {
            const std::int64_t i = page * rows + k;
            if (i >= n) {
                frame.WriteLine({}); // the last page is filled up, so the status line keeps its row
                continue;
            }
            FixedLine row(rowBuffer);
            // The two marks have cells of their own, because one row can carry both, as it does
            // when step 2 opens.
            row.Append(i == cursor ? L'>' : L' ').Append(L' ').Append(i == marked ? L'*' : L' ').Append(L' ');
            row.AppendNumber(i + 1, 4).Append(L"  ").Append(entries[static_cast<std::size_t>(i)]);
            frame.WriteLine(row.View());
        }
        frame.WriteLine({});
        FixedLine status(statusBuffer);
        status.Append(L"Entry ").AppendNumber(cursor + 1).Append(L" of ").AppendNumber(n);
        status.Append(L", page ").AppendNumber(page + 1).Append(L" of ").AppendNumber(pages);
        frame.WriteLine(status.View());
        frame.Render();

        const std::optional<Platform::KeyPress> key = frame.ReadKey();
        // Without a key the frame is laid out again from the current height.
        if (!key) continue;
        // The cursor keys are tried first, so a key handled there never reaches the switch.
        if (MoveListCursor(key->key, cursor, n, rows)) continue;
        switch (key->key) {
        case Keys::Enter:
            // The entry being moved is no place to move it to.
            if (cursor != marked) return PickEnd::Enter;
            break;
        case Keys::Escape:
        case Keys::Letter('Q'):
            return PickEnd::Escape;
        case Keys::Letter('T'):
            if (topAndBottom) return PickEnd::Top;
            break;
        case Keys::Letter('B'):
            if (topAndBottom) return PickEnd::Bottom;
            break;
        default:
            break;
        }
    }
}

// Asks on which side of the target the entry goes; an empty result means Back. Other keys just
// draw the prompt again.
std::optional<Lib::MovePlacement> MovePathCommandAction::AskPlacement(ConsoleFrame& frame, const std::wstring& moved,
                                                                      const std::wstring& target) {
    // The prompt has fewer lines than the list, so rows of the list would stay below it without a
    // clear. The guard on the next line does the same for the list when the prompt ends, also by
    // an exception.
    frame.SetNeedsClear();
    const ClearAfterPrompt clearAfter(frame);
    const std::wstring first = L"Move " + moved;
    const std::wstring second = L"before or after " + target + L"?";
    for (;;) {
        frame.Begin();
        frame.WriteLine(first);
        frame.WriteLine(second);
        frame.WriteLine({});
        frame.WriteLine(L"[Enter] or [B] Before  [A] After  [Esc] Back");
        frame.Render();
        const std::optional<Platform::KeyPress> key = frame.ReadKey();
        if (!key) continue;
        switch (key->key) {
        case Keys::Enter:
        case Keys::Letter('B'):
            // Enter means before, the same default that --to has without --after.
            return Lib::MovePlacement::Before;
        case Keys::Letter('A'):
            return Lib::MovePlacement::After;
        case Keys::Escape:
            return std::nullopt;
        default:
            break;
        }
    }
}

} // namespace Quillet::Cli
