// The move picker driven by keys through the in-memory console: both list steps and the
// placement prompt, every ending and every way back, paging, resizes, the outcome read back
// from the registry, and the closing operations' unchanged test.
#include "cli/MovePathCommandAction.h"
#include "tests/support/MemoryConsole.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quillet::Cli::MovePathCommandAction;
using Quillet::Lib::PathScope;
using Quillet::Test::MemoryConsole;
using Kind = MemoryConsole::CallKind;
using Lines = std::vector<std::wstring>;
namespace Keys = Quillet::Platform::Keys;
namespace Support = Quillet::Test;

const std::wstring kPickTitle = L"Select the entry to move";
const std::wstring kPickHelp = L"[Up/Down] Move  [Enter] Select  [Esc] Cancel";
const std::wstring kWhereHelp = L"[Up/Down] Move  [Enter] Select  [T] Top  [B] Bottom  [Esc] Back";
const std::wstring kPromptHelp = L"[Enter] or [B] Before  [A] After  [Esc] Back";
// Differs from every list the tests store, and is set as REG_SZ while a stored move is read back
// as REG_EXPAND_SZ, so a write shows in both text and type.
const std::wstring kUntouched = L"untouched";
const std::vector<std::wstring> kFive{L"C:\\a", L"C:\\b", L"C:\\c", L"C:\\d", L"C:\\e"};

// A list row as the user reads it: cursor mark, moved mark, the number in four columns.
std::wstring Row(int number, const std::wstring& entry, bool cursor = false, bool marked = false) {
    std::wstring digits = std::to_wstring(number);
    std::wstring row;
    row += cursor ? L'>' : L' ';
    row += L' ';
    row += marked ? L'*' : L' ';
    row += L' ';
    // Right-aligns the number: Row(2, L"C:\\b", true, true) is "> *    2  C:\b". The test on the
    // size keeps the unsigned subtraction from wrapping for numbers longer than four digits.
    if (digits.size() < 4) row.append(4 - digits.size(), L' ');
    return row + digits + L"  " + entry;
}

// Numbered from 1, so the digits in each entry match the number that Row shows beside it.
std::vector<std::wstring> Entries(int count) {
    std::vector<std::wstring> entries;
    for (int i = 1; i <= count; ++i) entries.push_back(L"C:\\dir" + std::to_wstring(i));
    return entries;
}

// Gives each test a known user PATH and a reading of it in shown_. The list the picker displays is
// passed separately to Run, so it need not match the stored text; only shown_ is held against the
// registry before a move is stored.
class MovePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the read below: shown_ has to hold this very value, or the moves in the
        // tests would be refused as made on a changed PATH.
        Support::SetUserPath(kUntouched, REG_SZ);
        shown_ = Quillet::Lib::PathVariable::ReadStored(PathScope::User);
    }

    // movedIndex counts from 0 and matters when pathGiven is true: the picker then opens on step 2
    // with that entry marked. Otherwise step 1 comes first and the user picks the entry. Returns
    // the exit code, 0 when a move was stored and 1 when not.
    int Run(MemoryConsole& console, const std::vector<std::wstring>& entries, int movedIndex, bool pathGiven) {
        return MovePathCommandAction::MoveInteractively(console, PathScope::User, shown_, entries, movedIndex,
                                                        pathGiven);
    }
    static bool PathUntouched() {
        // Compares type and data together, with the terminating null that the stored data
        // includes. Rewriting the same text as REG_EXPAND_SZ would therefore count as touched.
        return Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey) == Support::StoredValue{REG_SZ, kUntouched + L'\0'};
    }
    static std::wstring Stored() {
        const auto value = Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey);
        // The data keeps its terminating null, which is why expected values add L'\0'. A missing
        // value or another type gives a text no expected list equals, so the failure message
        // explains itself.
        return value && value->type == REG_EXPAND_SZ ? value->data : L"(not written)";
    }

    // Constructed with the fixture, so before SetUp writes to the registry, and destroyed after
    // the test body has ended.
    Support::SavedPaths saved_;
    // The value the picker was opened on: a move is stored only while PATH still holds it.
    Quillet::Lib::StoredPath shown_;
};

// Follows one move through step 1, step 2 and the prompt, checking the screen at each stage, then
// the stored value, the message and the cursor.
TEST_F(MovePickerTest, TwoStepsAndThePrompt) {
    MemoryConsole console({80, 12}); // rows of 6
    console.Press({Keys::Down, Keys::Enter, Keys::Down, Keys::Enter, Keys::Letter('A')});
    EXPECT_EQ(Run(console, kFive, 0, false), 0);

    // ScreenAtKey(k) is the screen as key k, counted from 0, was read, so screen 0 is the one
    // before any key. Its 11 lines are three of heading, six rows, a blank and the status: one
    // fewer than the window's 12.
    EXPECT_EQ(console.ScreenAtKey(0),
              (Lines{kPickTitle, kPickHelp, L"", Row(1, L"C:\\a", true), Row(2, L"C:\\b"), Row(3, L"C:\\c"),
                     Row(4, L"C:\\d"), Row(5, L"C:\\e"), L"", L"", L"Entry 1 of 5, page 1 of 1"}));
    // After Down and Enter, step 2 opens with the cursor on the entry just picked, so row 2
    // carries both marks.
    EXPECT_EQ(console.ScreenAtKey(2),
              (Lines{L"Select where to move C:\\b (marked with *)", kWhereHelp, L"", Row(1, L"C:\\a"),
                     Row(2, L"C:\\b", true, true), Row(3, L"C:\\c"), Row(4, L"C:\\d"), Row(5, L"C:\\e"), L"", L"",
                     L"Entry 2 of 5, page 1 of 1"}));
    // Entry n of the first page is at index n + 2, after the three heading lines: entry 3 is at 5.
    EXPECT_EQ(console.ScreenAtKey(3)[5], Row(3, L"C:\\c", true));
    // The prompt starts on a cleared console.
    EXPECT_EQ(console.ScreenAtKey(4), (Lines{L"Move C:\\b", L"before or after C:\\c?", L"", kPromptHelp}));

    // C:\b leaves index 1 and goes in after C:\c, which has itself moved up to index 1 by then, so
    // C:\b ends at index 2.
    EXPECT_EQ(Stored(), std::wstring(L"C:\\a;C:\\c;C:\\b;C:\\d;C:\\e") + L'\0');
    EXPECT_EQ(console.WrittenSinceClear(), L"Moved C:\\b after C:\\c.\r\n");
    // Clears: the first frame, the prompt, before the outcome; step 1 to step 2 drew over.
    EXPECT_EQ(console.Count(Kind::Clear), 3u);
    // The cursor is given back last, after the outcome has been written.
    EXPECT_EQ(console.Calls().back().kind, Kind::SetCursorVisible);
    EXPECT_TRUE(console.CursorVisible());
}

TEST_F(MovePickerTest, EveryEndingWritesAndReports) {
    // Each case is one complete run: where it starts, the keys, and the exit code, stored list and
    // message it must end with.
    const struct {
        int movedIndex;
        bool pathGiven;
        std::vector<std::uint16_t> keys;
        int exitCode;
        std::wstring stored; // empty: not written
        std::wstring message;
    } cases[] = {
        {1, true, {Keys::Letter('T')}, 0, L"C:\\b;C:\\a;C:\\c;C:\\d;C:\\e", L"Moved C:\\b to the top.\r\n"},
        {1, true, {Keys::Letter('B')}, 0, L"C:\\a;C:\\c;C:\\d;C:\\e;C:\\b", L"Moved C:\\b to the bottom.\r\n"},
        // T and B work with the cursor on the marked row, wherever it is.
        {1, true, {Keys::End, Keys::Letter('T')}, 0, L"C:\\b;C:\\a;C:\\c;C:\\d;C:\\e", L"Moved C:\\b to the top.\r\n"},
        {1, true, {Keys::Down, Keys::Down, Keys::Enter, Keys::Enter}, 0, L"C:\\a;C:\\c;C:\\b;C:\\d;C:\\e",
         L"Moved C:\\b before C:\\d.\r\n"},
        {1, true, {Keys::Up, Keys::Enter, Keys::Letter('B')}, 0, L"C:\\b;C:\\a;C:\\c;C:\\d;C:\\e",
         L"Moved C:\\b before C:\\a.\r\n"},
        {3, true, {Keys::Home, Keys::Enter, Keys::Letter('A')}, 0, L"C:\\a;C:\\d;C:\\b;C:\\c;C:\\e",
         L"Moved C:\\d after C:\\a.\r\n"},
        // Step 1 first; T and B do nothing there.
        {0, false, {Keys::Letter('T'), Keys::Letter('B'), Keys::Down, Keys::Down, Keys::Enter, Keys::Letter('T')}, 0,
         L"C:\\c;C:\\a;C:\\b;C:\\d;C:\\e", L"Moved C:\\c to the top.\r\n"},
        {0, true, {Keys::Letter('T')}, 1, L"", L"C:\\a is already there, so PATH is unchanged.\r\n"},
        {0, true, {Keys::Down, Keys::Enter, Keys::Enter}, 1, L"", L"C:\\a is already there, so PATH is unchanged.\r\n"},
        {4, true, {Keys::Up, Keys::Enter, Keys::Letter('A')}, 1, L"",
         L"C:\\e is already there, so PATH is unchanged.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Support::Utf8(c.message));
        // An earlier case may have stored a list. Without this reset PATH would no longer match
        // shown_, and the next move would be refused.
        Support::SetUserPath(kUntouched, REG_SZ);
        MemoryConsole console({80, 12});
        for (std::uint16_t key : c.keys) console.Press(key);
        EXPECT_EQ(Run(console, kFive, c.movedIndex, c.pathGiven), c.exitCode);
        // No key is left over, so the picker ended on the last key of the case and not on an
        // earlier one.
        EXPECT_EQ(console.StepsLeft(), 0u);
        // An empty text marks the moves that change no position, such as C:\a before C:\b or C:\e
        // after C:\d. They end with exit code 1 and write nothing.
        if (c.stored.empty()) {
            EXPECT_TRUE(PathUntouched());
        } else {
            EXPECT_EQ(Stored(), c.stored + L'\0');
        }
        EXPECT_EQ(console.WrittenSinceClear(), c.message);
        EXPECT_EQ(console.Calls().back().kind, Kind::SetCursorVisible);
    }
}

// A console that can no longer be cleared once the picker has closed: the closing line starts on
// a line of its own below the last picture, and a move the user chose is still stored and
// reported, for each way of choosing it.
TEST_F(MovePickerTest, ClosingLinesGoBelowAPictureThatCannotBeCleared) {
    const std::wstring status = L"Entry 2 of 5, page 1 of 1";
    const struct {
        std::vector<std::uint16_t> keys;
        std::wstring stored; // empty: nothing stored
        Lines end;           // the last line of the old picture, then the closing line
    } cases[] = {
        {{Keys::Letter('T')}, L"C:\\b;C:\\a;C:\\c;C:\\d;C:\\e", {status, L"Moved C:\\b to the top."}},
        {{Keys::Letter('B')}, L"C:\\a;C:\\c;C:\\d;C:\\e;C:\\b", {status, L"Moved C:\\b to the bottom."}},
        {{Keys::Down, Keys::Enter, Keys::Letter('A')}, L"C:\\a;C:\\c;C:\\b;C:\\d;C:\\e",
         {kPromptHelp, L"Moved C:\\b after C:\\c."}},
        {{Keys::Escape}, L"", {L"Entry 1 of 5, page 1 of 1", L"Nothing moved."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Support::Utf8(c.end.back()));
        Support::SetUserPath(kUntouched, REG_SZ);
        MemoryConsole console({80, 12});
        for (std::uint16_t key : c.keys) console.Press(key);
        console.FailClearsAfterKeys(c.keys.size());
        // Step 2 for the moves (the path was given), step 1 for the cancel.
        EXPECT_EQ(Run(console, kFive, c.stored.empty() ? 0 : 1, !c.stored.empty()), c.stored.empty() ? 1 : 0);
        const Lines screen = console.Screen();
        ASSERT_GE(screen.size(), 2u);
        EXPECT_EQ(Lines(screen.end() - 2, screen.end()), c.end);
        if (c.stored.empty()) {
            EXPECT_TRUE(PathUntouched());
        } else {
            EXPECT_EQ(Stored(), c.stored + L'\0');
        }
        EXPECT_TRUE(console.CursorVisible());
    }
}

TEST_F(MovePickerTest, EscapeGoesBackOneStepOrCancels) {
    {
        // Step 2 back to step 1, the cursor on the entry picked before; Escape there cancels.
        MemoryConsole console({80, 12});
        console.Press({Keys::Down, Keys::Enter, Keys::Down, Keys::Escape, Keys::Escape});
        EXPECT_EQ(Run(console, kFive, 0, false), 1);
        // Key 4 is the second Escape, so this is the screen that the first one led to. Step 2 had
        // its cursor on C:\c, yet step 1 returns to C:\b, the entry picked there.
        const Lines& back = console.ScreenAtKey(4);
        EXPECT_EQ(back[0], kPickTitle);
        EXPECT_EQ(back[4], Row(2, L"C:\\b", true));
        EXPECT_EQ(back[10], L"Entry 2 of 5, page 1 of 1");
        EXPECT_EQ(console.Screen(), (Lines{L"Nothing moved."}));
        EXPECT_EQ(console.WrittenSinceClear(), L"Nothing moved.\r\n");
        // One clear for the first frame and one before the closing message; going between the two
        // list steps draws over the old frame.
        EXPECT_EQ(console.Count(Kind::Clear), 2u);
        EXPECT_TRUE(PathUntouched());
    }
    // With the path given there is no step 1 to go back to, so Escape in step 2 cancels at once.
    // The last case needs two Escapes: one back from step 2, one to cancel.
    const struct {
        bool pathGiven;
        std::vector<std::uint16_t> keys;
    } cancels[] = {
        {false, {Keys::Escape}},
        {false, {Keys::Down, Keys::Letter('Q')}},
        {true, {Keys::Escape}},
        {true, {Keys::Down, Keys::Letter('Q')}},
        {false, {Keys::Enter, Keys::Escape, Keys::Escape}},
    };
    for (const auto& c : cancels) {
        MemoryConsole console({80, 12});
        for (std::uint16_t key : c.keys) console.Press(key);
        EXPECT_EQ(Run(console, kFive, 0, c.pathGiven), 1);
        EXPECT_EQ(console.StepsLeft(), 0u);
        EXPECT_EQ(console.WrittenSinceClear(), L"Nothing moved.\r\n");
        EXPECT_TRUE(PathUntouched());
    }
}

TEST_F(MovePickerTest, ThePromptGoesBackToStepTwoOnItsTarget) {
    MemoryConsole console({80, 12});
    // Target C:\c; Q and other keys do nothing on the prompt; Escape goes back.
    console.Press({Keys::Down, Keys::Enter, Keys::Letter('Q'), Keys::Letter('X'), Keys::Escape});
    // Enter on the marked row does nothing; then Escape cancels, since the path was given.
    console.Press({Keys::Up, Keys::Enter, Keys::Escape});
    EXPECT_EQ(Run(console, kFive, 1, true), 1);
    // Screens 2, 3 and 4 were up when Q, X and Escape were read. That they are equal shows that Q,
    // which cancels in the lists, is ignored on the prompt.
    for (std::size_t k : {2u, 3u, 4u}) {
        EXPECT_EQ(console.ScreenAtKey(k), (Lines{L"Move C:\\b", L"before or after C:\\c?", L"", kPromptHelp}));
    }
    const Lines& back = console.ScreenAtKey(5);
    EXPECT_EQ(back[0], L"Select where to move C:\\b (marked with *)");
    EXPECT_EQ(back[5], Row(3, L"C:\\c", true));
    EXPECT_EQ(back[10], L"Entry 3 of 5, page 1 of 1");
    // Key 6 is Enter on the marked row and key 7 the final Escape, so equal screens mean that
    // Enter opened no prompt.
    EXPECT_EQ(console.ScreenAtKey(7), console.ScreenAtKey(6));
    EXPECT_EQ(console.ScreenAtKey(7)[4], Row(2, L"C:\\b", true, true));
    // First frame, prompt, list after the prompt, the cancel.
    EXPECT_EQ(console.Count(Kind::Clear), 4u);
    EXPECT_TRUE(PathUntouched());
}

TEST_F(MovePickerTest, OneEntry) {
    // With a single entry, top and bottom are both where it already is, so either key ends in the
    // unchanged message.
    for (std::uint16_t end : {Keys::Letter('T'), Keys::Letter('B')}) {
        MemoryConsole console({80, 12});
        console.Press({Keys::Up, Keys::Down, Keys::Enter, Keys::PageUp, Keys::PageDown, Keys::Home, Keys::End, end});
        EXPECT_EQ(Run(console, {L"C:\\only"}, 0, true), 1);
        // Eight keys were pressed. The first seven, Enter on the marked row among them, must leave
        // the cursor, mark and page as they were.
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(console.ScreenAtKey(k)[3], Row(1, L"C:\\only", true, true)) << k;
            EXPECT_EQ(console.ScreenAtKey(k)[10], L"Entry 1 of 1, page 1 of 1") << k;
        }
        EXPECT_EQ(console.WrittenSinceClear(), L"C:\\only is already there, so PATH is unchanged.\r\n");
        EXPECT_TRUE(PathUntouched());
    }
}

// Equal texts are told apart by index: the mark and the move belong to the copy at movedIndex, not
// to every entry with that text.
TEST_F(MovePickerTest, OnlyThePickedCopyMoves) {
    {
        MemoryConsole console({80, 12});
        console.Press(Keys::Letter('B'));
        EXPECT_EQ(Run(console, {L"C:\\X", L"C:\\Y", L"C:\\X"}, 0, true), 0);
        EXPECT_EQ(console.ScreenAtKey(0)[3], Row(1, L"C:\\X", true, true));
        EXPECT_EQ(console.ScreenAtKey(0)[5], Row(3, L"C:\\X"));
        // Taking out index 0 leaves C:\Y;C:\X, and the picked copy goes in at the end.
        EXPECT_EQ(Stored(), std::wstring(L"C:\\Y;C:\\X;C:\\X") + L'\0');
        EXPECT_EQ(console.WrittenSinceClear(), L"Moved C:\\X to the bottom.\r\n");
    }
    // The first block stored a list, so PATH must match shown_ and kUntouched again before the
    // next run.
    Support::SetUserPath(kUntouched, REG_SZ);
    {
        // The same texts in the same places: nothing to write.
        MemoryConsole console({80, 12});
        console.Press(Keys::Letter('B'));
        EXPECT_EQ(Run(console, {L"C:\\X", L"C:\\X"}, 0, true), 1);
        EXPECT_EQ(console.WrittenSinceClear(), L"C:\\X is already there, so PATH is unchanged.\r\n");
        EXPECT_TRUE(PathUntouched());
    }
}

TEST_F(MovePickerTest, PagesFollowTheCursor) {
    {
        // 26 lines: rows of 20, so entry 21 opens page 2.
        MemoryConsole console({80, 26});
        console.Press({Keys::PageDown, Keys::PageDown, Keys::PageUp, Keys::PageUp, Keys::End, Keys::Home, Keys::Up,
                       Keys::Escape});
        EXPECT_EQ(Run(console, Entries(25), 0, false), 1);
        // PageUp and PageDown move the cursor by the 20 rows of a page and stop at the ends: 1 to
        // 21, then 25 instead of 41; back to 5, then 1. Up on entry 1 stays there instead of
        // wrapping to the end.
        const char* statuses[] = {"Entry 1 of 25, page 1 of 2",  "Entry 21 of 25, page 2 of 2",
                                  "Entry 25 of 25, page 2 of 2", "Entry 5 of 25, page 1 of 2",
                                  "Entry 1 of 25, page 1 of 2",  "Entry 25 of 25, page 2 of 2",
                                  "Entry 1 of 25, page 1 of 2",  "Entry 1 of 25, page 1 of 2"};
        for (std::size_t k = 0; k < std::size(statuses); ++k) {
            const Lines& screen = console.ScreenAtKey(k);
            // Three heading lines, 20 rows, a blank and the status make 25, with the status at
            // index 24.
            ASSERT_EQ(screen.size(), 25u) << k;
            EXPECT_EQ(Support::Utf8(screen[24]), statuses[k]) << k;
        }
        // Page 2 shows entries 21 to 25, then empty rows, so the status line keeps its row.
        EXPECT_EQ(console.ScreenAtKey(1)[3], Row(21, L"C:\\dir21", true));
        EXPECT_EQ(console.ScreenAtKey(1)[7], Row(25, L"C:\\dir25"));
        EXPECT_EQ(console.ScreenAtKey(1)[8], L"");
    }
    // Seven lines or fewer: one row per page.
    for (std::int32_t height : {7, 5}) {
        MemoryConsole console({80, height});
        console.Press({Keys::Down, Keys::Down, Keys::PageDown, Keys::Escape});
        EXPECT_EQ(Run(console, Entries(4), 0, false), 1);
        // With one row per page, PageDown moves as far as Down, so screens 0 to 3 show entries 1
        // to 4, each on the page of its own number.
        for (int k = 0; k < 4; ++k) {
            const int entry = k == 3 ? 4 : k + 1;
            const std::wstring number = std::to_wstring(entry);
            EXPECT_EQ(console.ScreenAtKey(static_cast<std::size_t>(k)).back(),
                      L"Entry " + number + L" of 4, page " + number + L" of 4")
                << height;
        }
        // The frame has six lines and the smaller window five rows, so the title is looked for in
        // the text written, not on the screen. It is 24 characters long.
        EXPECT_EQ(console.Writes()[0].substr(0, 24), kPickTitle);
    }
}

TEST_F(MovePickerTest, ResizesRedrawTheSameStateOnAClearedConsole) {
    MemoryConsole console({80, 12});
    // Step 2 on entry 4; 8 lines give rows of 2, so page 2 (entries 3 and 4).
    console.Press({Keys::Down, Keys::Enter, Keys::Down, Keys::Down}).Resize(80, 8).Press(Keys::Enter);
    // On the prompt, a resize draws the prompt again.
    console.Resize(60, 8).Press(Keys::Escape).Press(Keys::Escape).Press(Keys::Escape);
    EXPECT_EQ(Run(console, kFive, 0, false), 1);
    // Resizes do not count as keys, so key 4 is the Enter after the first one. Five entries in
    // rows of two make three pages, and entry 4 stays selected although its page changed from 1 to
    // 2.
    EXPECT_EQ(console.ScreenAtKey(4), (Lines{L"Select where to move C:\\b (marked with *)", kWhereHelp, L"",
                                             Row(3, L"C:\\c"), Row(4, L"C:\\d", true), L"",
                                             L"Entry 4 of 5, page 2 of 3"}));
    EXPECT_EQ(console.ScreenAtKey(5), (Lines{L"Move C:\\b", L"before or after C:\\d?", L"", kPromptHelp}));
    // Back from the prompt, the list still uses two rows per page, so entry 4 is the second row,
    // at index 4.
    EXPECT_EQ(console.ScreenAtKey(6)[4], Row(4, L"C:\\d", true));
    // First frame, resize, prompt, resize, list after the prompt, the cancel.
    EXPECT_EQ(console.Count(Kind::Clear), 6u);
}

TEST_F(MovePickerTest, RefusesWithoutAConsoleAndDrawsNothing) {
    // Redirecting either input or output alone is enough for the refusal.
    for (bool input : {true, false}) {
        MemoryConsole console;
        (input ? console.SetInputRedirected(true) : console.SetOutputRedirected(true));
        EXPECT_EQ(Run(console, kFive, 0, false), 1);
        EXPECT_EQ(console.Writes(),
                  (Lines{L"Interactive mode needs a console. Use --up, --down, --top, --bottom or --to instead.\r\n"}));
        // The message is the only call made: the cursor was not hidden and nothing was cleared.
        EXPECT_EQ(console.Calls().size(), 1u);
        EXPECT_TRUE(PathUntouched());
    }
}

TEST_F(MovePickerTest, AMoveAfterAnotherProgramChangedPathStoresNothing) {
    // The picker shows the value as it was read; another program stores a new one meanwhile.
    Support::SetUserPath(L"C:\\a;C:\\b;C:\\theirs", REG_SZ);
    // Both moves would change the order of kFive, so it is the comparison with shown_, still
    // holding the value from SetUp, that stops the write. As nothing is stored, the second round
    // starts from the same PATH as the first.
    for (std::uint16_t end : {Keys::Letter('T'), Keys::Letter('B')}) {
        MemoryConsole console;
        console.Press({Keys::Down, Keys::Enter, end});
        EXPECT_EQ(Run(console, kFive, 0, false), 1);
        EXPECT_EQ(console.WrittenSinceClear(),
                  L"PATH was changed by another program while this screen was open, so nothing was changed.\r\n");
        EXPECT_TRUE(console.CursorVisible());
        // The other program's text and its REG_SZ type both stay.
        EXPECT_EQ(Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey),
                  (Support::StoredValue{REG_SZ, std::wstring(L"C:\\a;C:\\b;C:\\theirs") + L'\0'}));
    }
}

TEST_F(MovePickerTest, ApplyMoveComparesExactTextsPositionByPosition) {
    // The first two entries differ only in case. Swapping them must count as a move, which a
    // comparison ignoring case would miss.
    const std::vector<std::wstring> before{L"C:\\Tools", L"c:\\tools", L"C:\\b"};
    {
        MemoryConsole console;
        const std::vector<std::wstring> after{L"c:\\tools", L"C:\\Tools", L"C:\\b"};
        EXPECT_EQ(MovePathCommandAction::ApplyMove(console, PathScope::User, shown_, before, after, L"C:\\Tools", L"down"), 0);
        EXPECT_EQ(Stored(), std::wstring(L"c:\\tools;C:\\Tools;C:\\b") + L'\0');
        EXPECT_EQ(console.Writes(), (Lines{L"Moved C:\\Tools down.\r\n"}));
        // ApplyMove writes its message without clearing the console.
        EXPECT_EQ(console.Count(Kind::Clear), 0u);
    }
    Support::SetUserPath(kUntouched, REG_SZ);
    {
        MemoryConsole console;
        // A separate vector with equal texts: the contents decide that nothing moved, not the
        // identity of the list.
        EXPECT_EQ(MovePathCommandAction::ApplyMove(console, PathScope::User, shown_, before, {before.begin(), before.end()},
                                                   L"C:\\Tools", L"up"),
                  1);
        EXPECT_EQ(console.Writes(), (Lines{L"C:\\Tools is already there, so PATH is unchanged.\r\n"}));
        EXPECT_TRUE(PathUntouched());
    }
    {
        MemoryConsole console;
        // Puts something on the screen first, so that the check below shows NothingMoved clearing
        // it before its message.
        console.Write(L"old text");
        EXPECT_EQ(MovePathCommandAction::NothingMoved(console), 1);
        EXPECT_EQ(console.Screen(), (Lines{L"Nothing moved."}));
        EXPECT_EQ(console.WrittenSinceClear(), L"Nothing moved.\r\n");
    }
}

} // namespace
