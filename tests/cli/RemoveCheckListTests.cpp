// The remove check list driven by keys through the in-memory console: the frames it draws,
// moving and scrolling, ticking, the confirmation page, the removal by value read back from
// the registry, the statuses shown (of entries with several directories too), and the
// refusal without a console.
#include "cli/RemovePathCommandAction.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/MemoryConsole.h"
#include "tests/support/Process.h"
#include "tests/support/Registry.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Quillet::Cli::RemovePathCommandAction;
using Quillet::Lib::PathEntryStatus;
using Quillet::Lib::PathScope;
using Quillet::Platform::Modifiers;
using Quillet::Test::MemoryConsole;
using Kind = MemoryConsole::CallKind;
using Lines = std::vector<std::wstring>;
namespace Keys = Quillet::Platform::Keys;
namespace Support = Quillet::Test;

const std::wstring kTitle = L"Select entries to remove from PATH";
// The key-help line cut to a window 80 columns wide.
const std::wstring kHelp80 = L"[Up/Down] Move  [Space] Toggle  [A] All  [N] None  [I] Invert  [Enter] Remov...";
// What the user's PATH holds before each test; a screen that writes PATH replaces it, and
// with another type.
const std::wstring kUntouched = L"untouched";

std::vector<std::wstring> Entries(int count) {
    std::vector<std::wstring> entries;
    for (int i = 1; i <= count; ++i) entries.push_back(L"C:\\dir" + std::to_wstring(i));
    return entries;
}

// The unticked row of C:\dir<number>, with the cursor's mark when it is there.
std::wstring Row(int number, int cursor) {
    return (number == cursor ? L"> [ ] C:\\dir" : L"  [ ] C:\\dir") + std::to_wstring(number);
}

class RemoveCheckListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Support::SetUserPath(kUntouched, REG_SZ);
        shown_ = Quillet::Lib::PathVariable::ReadStored(PathScope::User);
    }

    // Runs the screen on the entries with the given statuses (Ok for the rest), as
    // RemoveInteractively would, but without asking the file system.
    int Run(MemoryConsole& console, const std::vector<std::wstring>& entries,
            std::vector<PathEntryStatus> statuses = {}) {
        statuses.resize(entries.size(), PathEntryStatus::Ok);
        std::size_t longest = 0;
        for (const std::wstring& entry : entries) longest = std::max(longest, entry.size());
        std::unique_ptr<bool[]> flags(new bool[entries.size()]());
        std::vector<wchar_t> line(longest + 6);
        return RemovePathCommandAction::RunRemoveScreen(console, PathScope::User, shown_, entries, statuses,
                                                        {flags.get(), entries.size()}, line);
    }

    static bool PathUntouched() {
        return Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey) == Support::StoredValue{REG_SZ, kUntouched + L'\0'};
    }

    Support::SavedPaths saved_;
    // The value the screen was opened on: a removal is stored only while PATH still holds it.
    Quillet::Lib::StoredPath shown_;
};

TEST_F(RemoveCheckListTest, FirstFrameAndCancel) {
    for (std::uint16_t cancel : {Keys::Escape, Keys::Letter('Q')}) {
        MemoryConsole console({80, 20});
        console.Press(cancel);
        EXPECT_EQ(Run(console, {L"C:\\a", L"C:\\b", L"C:\\c"}), 1);
        EXPECT_EQ(console.ScreenAtKey(0),
                  (Lines{kTitle, kHelp80, L"", L"> [ ] C:\\a", L"  [ ] C:\\b", L"  [ ] C:\\c", L"", L"0 of 3 selected"}));
        // Cleared, then the one message; the cursor comes back after it.
        EXPECT_EQ(console.Screen(), (Lines{L"Nothing removed."}));
        EXPECT_EQ(console.WrittenSinceClear(), L"Nothing removed.\r\n");
        EXPECT_EQ(console.Calls().back().kind, Kind::SetCursorVisible);
        EXPECT_TRUE(console.CursorVisible());
        EXPECT_TRUE(PathUntouched());
    }
}

TEST_F(RemoveCheckListTest, TickingKeys) {
    const struct {
        std::uint16_t key;
        const wchar_t* marks; // check marks of the four rows afterwards
        const wchar_t* counter;
    } steps[] = {
        {Keys::Space, L"x   ", L"1 of 4 selected"},
        {Keys::Down, L"x   ", L"1 of 4 selected"},
        {Keys::Down, L"x   ", L"1 of 4 selected"},
        {Keys::Space, L"x x ", L"2 of 4 selected"},
        {Keys::Letter('I'), L" x x", L"2 of 4 selected"},
        {Keys::Letter('I'), L"x x ", L"2 of 4 selected"},
        {Keys::Space, L"x   ", L"1 of 4 selected"},
        {Keys::Letter('A'), L"xxxx", L"4 of 4 selected"},
        {Keys::Letter('I'), L"    ", L"0 of 4 selected"},
        {Keys::Letter('A'), L"xxxx", L"4 of 4 selected"},
        {Keys::Letter('N'), L"    ", L"0 of 4 selected"},
        {Keys::Letter('X'), L"    ", L"0 of 4 selected"},
        // Enter with nothing selected: the same list again, nothing else.
        {Keys::Enter, L"    ", L"0 of 4 selected"},
    };
    MemoryConsole console({80, 20});
    for (const auto& step : steps) console.Press(step.key);
    console.Press(Keys::Escape);
    EXPECT_EQ(Run(console, Entries(4)), 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Lines& screen = console.ScreenAtKey(i + 1);
        ASSERT_EQ(screen.size(), 9u);
        for (std::size_t row = 0; row < 4; ++row) EXPECT_EQ(screen[3 + row][3], steps[i].marks[row]) << row;
        EXPECT_EQ(screen[8], steps[i].counter);
    }
    // The cursor stayed on the third row from step 3 on.
    EXPECT_EQ(console.ScreenAtKey(std::size(steps))[5], L"> [ ] C:\\dir3");
    // One clear for the first frame, one for the cancel: Enter drew over the list.
    EXPECT_EQ(console.Count(Kind::Clear), 2u);
}

TEST_F(RemoveCheckListTest, CursorMovesAndScrolls) {
    // 30 entries in a window of 20 lines: 14 rows.
    const struct {
        std::uint16_t key;
        int cursor;   // entry number under the cursor afterwards, from 1
        int firstRow; // entry number on the first row
    } steps[] = {
        {Keys::Up, 1, 1},      {Keys::PageDown, 15, 2}, {Keys::End, 30, 17},  {Keys::Down, 30, 17},
        {Keys::PageUp, 16, 16}, {Keys::Up, 15, 15},      {Keys::Down, 16, 15}, {Keys::Home, 1, 1},
        {Keys::PageUp, 1, 1},  {Keys::End, 30, 17},     {Keys::PageDown, 30, 17},
    };
    MemoryConsole console({80, 20});
    for (const auto& step : steps) console.Press(step.key);
    console.Press(Keys::Escape);
    EXPECT_EQ(Run(console, Entries(30)), 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Lines& screen = console.ScreenAtKey(i + 1);
        ASSERT_EQ(screen.size(), 19u);
        // The first and last of the 14 rows, and the cursor's row.
        EXPECT_EQ(screen[3], Row(steps[i].firstRow, steps[i].cursor));
        EXPECT_EQ(screen[16], Row(steps[i].firstRow + 13, steps[i].cursor));
        EXPECT_EQ(screen[3 + static_cast<std::size_t>(steps[i].cursor - steps[i].firstRow)],
                  Row(steps[i].cursor, steps[i].cursor));
    }
}

TEST_F(RemoveCheckListTest, ResizesKeepTheCursorOnScreenWithoutScrollingBack) {
    MemoryConsole console({80, 20});
    // The cursor on entry 28 with rows 17 to 30 shown, then a window of 30 lines (24 rows).
    console.Press({Keys::End, Keys::Up, Keys::Up}).Resize(80, 30).Press(Keys::Letter('X'));
    // Home shows the list from the top again; a window of 10 lines (4 rows) then moves the
    // first row so that the cursor, Page Down to entry 25, is on the last row.
    console.Press({Keys::Home, Keys::PageDown}).Resize(80, 10).Press(Keys::Escape);
    EXPECT_EQ(Run(console, Entries(30)), 1);

    const Lines& taller = console.ScreenAtKey(3);
    ASSERT_EQ(taller.size(), 19u); // rows 17 to 30, the empty line and the counter
    EXPECT_EQ(taller[3], L"  [ ] C:\\dir17");
    EXPECT_EQ(taller[14], L"> [ ] C:\\dir28");
    EXPECT_EQ(taller[16], L"  [ ] C:\\dir30");
    EXPECT_EQ(taller[18], L"0 of 30 selected");
    EXPECT_EQ(console.ScreenAtKey(5)[3], L"> [ ] C:\\dir1");

    const Lines& smaller = console.ScreenAtKey(6);
    ASSERT_EQ(smaller.size(), 9u);
    EXPECT_EQ(smaller[3], L"  [ ] C:\\dir22");
    EXPECT_EQ(smaller[6], L"> [ ] C:\\dir25");
    // The first frame, two resizes and the cancel cleared.
    EXPECT_EQ(console.Count(Kind::Clear), 4u);
}

TEST_F(RemoveCheckListTest, OneEntryAndAShortWindow) {
    MemoryConsole console({80, 4});
    console.Press({Keys::Up, Keys::Down, Keys::PageUp, Keys::PageDown, Keys::Home, Keys::End, Keys::Escape});
    EXPECT_EQ(Run(console, {L"C:\\only"}), 1);
    for (std::size_t k = 0; k < 7; ++k) {
        // One row even in a window of 4 lines: a frame of six lines, the window scrolled.
        EXPECT_EQ(console.ScreenAtKey(k), (Lines{L"", L"> [ ] C:\\only", L"", L"0 of 1 selected"})) << k;
    }
    EXPECT_EQ(console.Writes()[0].substr(0, 34), kTitle);
}

TEST_F(RemoveCheckListTest, ConfirmationPageAndGoingBack) {
    MemoryConsole console({80, 20});
    // Tick entry 2, Enter; Escape returns. Tick entry 3 too, Enter; Enter returns.
    console.Press({Keys::Down, Keys::Space, Keys::Enter, Keys::Escape, Keys::Down, Keys::Space, Keys::Enter,
                   Keys::Enter, Keys::Letter('Q')});
    EXPECT_EQ(Run(console, Entries(3)), 1);

    EXPECT_EQ(console.ScreenAtKey(3), (Lines{L"Remove 1 entry from PATH?", L"", L"C:\\dir2", L"",
                                             L"Press Y to remove, or any other key to go back to the list."}));
    EXPECT_EQ(console.ScreenAtKey(7), (Lines{L"Remove 2 entries from PATH?", L"", L"C:\\dir2", L"C:\\dir3", L"",
                                             L"Press Y to remove, or any other key to go back to the list."}));
    const std::vector<std::wstring> writes = console.Writes();
    EXPECT_EQ(writes[3], L"Remove 1 entry from PATH?\r\n\r\nC:\\dir2\r\n\r\n"
                         L"Press Y to remove, or any other key to go back to the list.");
    // Back on the list: same ticks and cursor, drawn on a cleared console.
    EXPECT_EQ(console.ScreenAtKey(4), (Lines{kTitle, kHelp80, L"", L"  [ ] C:\\dir1", L"> [x] C:\\dir2",
                                             L"  [ ] C:\\dir3", L"", L"1 of 3 selected"}));
    EXPECT_EQ(console.ScreenAtKey(8)[5], L"> [x] C:\\dir3");
    EXPECT_EQ(console.ScreenAtKey(8)[7], L"2 of 3 selected");
    // Clears: the first frame, each page, each return to the list, the cancel.
    EXPECT_EQ(console.Count(Kind::Clear), 6u);
    // The cursor stays hidden from the first frame to the end, pages included.
    EXPECT_EQ(console.Count(Kind::SetCursorVisible), 2u);
    EXPECT_EQ(console.Calls().back().kind, Kind::SetCursorVisible);
    EXPECT_TRUE(PathUntouched());
}

TEST_F(RemoveCheckListTest, YesRemovesEveryEqualEntryAndReportsTheSelectedOnes) {
    const struct {
        const char* name;
        std::vector<std::wstring> entries;
        std::vector<std::uint16_t> keys; // before the confirmation's key
        Modifiers yesModifiers;
        std::wstring stored;
        std::wstring report;
    } cases[] = {
        {"only the second copy selected",
         {L"C:\\Tools", L"C:\\b", L"C:\\Tools"},
         {Keys::End, Keys::Space},
         Modifiers::None,
         L"C:\\b",
         L"Removed C:\\Tools\r\n"},
        {"a copy spelt differently",
         {L"c:\\tools\\", L"C:\\b", L"C:\\Tools", L"D:\\c"},
         {Keys::Down, Keys::Down, Keys::Space},
         Modifiers::Shift,
         L"C:\\b;D:\\c",
         L"Removed C:\\Tools\r\n"},
        {"both copies selected",
         {L"C:\\Tools", L"C:\\b", L"C:\\Tools"},
         {Keys::Space, Keys::End, Keys::Space},
         Modifiers::None,
         L"C:\\b",
         L"Removed C:\\Tools\r\nRemoved C:\\Tools\r\n"},
        {"everything",
         {L"C:\\a", L"C:\\b"},
         {Keys::Letter('A')},
         Modifiers::Control,
         L"",
         L"Removed C:\\a\r\nRemoved C:\\b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Support::SetUserPath(kUntouched, REG_SZ);
        MemoryConsole console({80, 20});
        for (std::uint16_t key : c.keys) console.Press(key);
        console.Press(Keys::Enter).Press(Keys::Letter('Y'), c.yesModifiers);
        EXPECT_EQ(Run(console, c.entries), 0);
        EXPECT_EQ(console.StepsLeft(), 0u);
        EXPECT_EQ(Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey),
                  (Support::StoredValue{REG_EXPAND_SZ, c.stored + L'\0'}));
        // Cleared, then the report in one write; the cursor comes back after it.
        EXPECT_EQ(console.WrittenSinceClear(), c.report);
        EXPECT_EQ(console.Writes().back(), c.report);
        EXPECT_EQ(console.Calls().back().kind, Kind::SetCursorVisible);
        EXPECT_TRUE(console.CursorVisible());
    }
}

TEST_F(RemoveCheckListTest, YesAfterAnotherProgramChangedPathStoresNothing) {
    // The screen shows the value as it was read; another program stores a new one meanwhile.
    Support::SetUserPath(L"C:\\dir1;C:\\dir2;C:\\theirs", REG_SZ);
    MemoryConsole console({80, 20});
    console.Press({Keys::Space, Keys::Enter, Keys::Letter('Y')});
    EXPECT_EQ(Run(console, Entries(2)), 1);
    EXPECT_EQ(console.WrittenSinceClear(),
              L"PATH was changed by another program while this screen was open, so nothing was changed.\r\n");
    EXPECT_TRUE(console.CursorVisible());
    EXPECT_EQ(Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey),
              (Support::StoredValue{REG_SZ, std::wstring(L"C:\\dir1;C:\\dir2;C:\\theirs") + L'\0'}));
}

// A console that can no longer be cleared once the list has closed: the closing lines start on
// a line of their own below the last picture, and a removal the user confirmed is still stored
// and reported.
TEST_F(RemoveCheckListTest, ClosingLinesGoBelowAPictureThatCannotBeCleared) {
    const struct {
        std::vector<std::uint16_t> keys;
        Lines end; // the last line of the old picture, then the closing line
        int code;
        bool stored;
    } cases[] = {
        {{Keys::Space, Keys::Enter, Keys::Letter('Y')},
         {L"Press Y to remove, or any other key to go back to the list.", L"Removed C:\\dir1"}, 0, true},
        {{Keys::Escape}, {L"0 of 2 selected", L"Nothing removed."}, 1, false},
        {{Keys::Space, Keys::Letter('Q')}, {L"1 of 2 selected", L"Nothing removed."}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Support::Utf8(c.end.back()));
        Support::SetUserPath(kUntouched, REG_SZ);
        MemoryConsole console({80, 20});
        for (std::uint16_t key : c.keys) console.Press(key);
        console.FailClearsAfterKeys(c.keys.size());
        EXPECT_EQ(Run(console, Entries(2)), c.code);
        const Lines screen = console.Screen();
        ASSERT_GE(screen.size(), 2u);
        EXPECT_EQ(Lines(screen.end() - 2, screen.end()), c.end);
        if (c.stored) {
            EXPECT_EQ(Support::ReadValue(HKEY_CURRENT_USER, Support::kUserKey),
                      (Support::StoredValue{REG_EXPAND_SZ, std::wstring(L"C:\\dir2") + L'\0'}));
        } else {
            EXPECT_TRUE(PathUntouched());
        }
        EXPECT_TRUE(console.CursorVisible());
    }
}

// Real directories for the statuses: one that lists something, an empty one, a missing one.
class RemoveCheckListStatusTest : public RemoveCheckListTest {
protected:
    void SetUp() override {
        RemoveCheckListTest::SetUp();
        ASSERT_TRUE(::CreateDirectoryW(full_.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(empty_.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((full_ + L"\\sub").c_str(), nullptr));
    }

    Support::TemporaryDirectory temp_;
    const std::wstring full_ = temp_ / L"full";
    const std::wstring empty_ = temp_ / L"empty";
    const std::wstring missing_ = temp_ / L"missing";
};

TEST_F(RemoveCheckListStatusTest, StatusesFromTheFileSystemShowAsSuffixes) {
    const std::wstring longMissing = temp_ / (std::wstring(90, L'm'));

    MemoryConsole console({80, 20});
    console.Press(Keys::Escape);
    EXPECT_EQ(RemovePathCommandAction::RemoveInteractively(
                  console, PathScope::User, shown_, std::vector<std::wstring>{full_, empty_, missing_, longMissing}),
              1);
    const Lines& screen = console.ScreenAtKey(0);
    ASSERT_EQ(screen.size(), 9u);
    EXPECT_EQ(screen[3], L"> [ ] " + full_);
    EXPECT_EQ(screen[4], L"  [ ] " + empty_ + L"  empty");
    EXPECT_EQ(screen[5], L"  [ ] " + missing_ + L"  missing");
    // Too long for the window: cut before the status, which stays whole.
    const std::wstring cut = screen[6];
    ASSERT_EQ(cut.size(), 79u);
    EXPECT_EQ(cut.substr(0, 6), L"  [ ] ");
    EXPECT_EQ(cut.substr(67), L"...  missing");
    EXPECT_TRUE(PathUntouched());
}

// A variable that holds two directories is marked by both: missing only when both are
// missing, unmarked when one lists something, else empty; the markers are the statuses by
// which prune and list --stale judge the entry.
TEST_F(RemoveCheckListStatusTest, EntriesWithSeveralDirectoriesAreMarkedByAllOfThem) {
    const struct {
        const wchar_t* name;
        std::wstring value;
        std::wstring marker;
    } cases[] = {
        {L"QUILLET_FF", full_ + L";" + full_, L""},
        {L"QUILLET_FE", full_ + L";" + empty_, L""},
        {L"QUILLET_MF", missing_ + L";" + full_, L""},
        {L"QUILLET_EE", empty_ + L";" + empty_, L"  empty"},
        {L"QUILLET_EM", empty_ + L";" + missing_, L"  empty"},
        {L"QUILLET_MM", missing_ + L";" + missing_, L"  missing"},
    };
    std::list<Support::ScopedVariable> variables;
    std::vector<std::wstring> entries;
    for (const auto& c : cases) {
        variables.emplace_back(c.name, c.value);
        entries.push_back(L"%" + std::wstring(c.name) + L"%");
    }

    MemoryConsole console({80, 20});
    console.Press(Keys::Escape);
    EXPECT_EQ(RemovePathCommandAction::RemoveInteractively(console, PathScope::User, shown_, entries), 1);
    const Lines& screen = console.ScreenAtKey(0);
    ASSERT_EQ(screen.size(), 3 + std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(screen[3 + i], (i == 0 ? L"> [ ] " : L"  [ ] ") + entries[i] + cases[i].marker);
    }
}

TEST_F(RemoveCheckListTest, RefusesWithoutAConsoleAndDrawsNothing) {
    for (bool input : {true, false}) {
        MemoryConsole console;
        (input ? console.SetInputRedirected(true) : console.SetOutputRedirected(true));
        EXPECT_EQ(RemovePathCommandAction::RemoveInteractively(console, PathScope::User, shown_, Entries(2)), 1);
        EXPECT_EQ(console.Writes(),
                  (Lines{L"Interactive mode needs a console. Pass the paths to remove instead.\r\n"}));
        EXPECT_EQ(console.Calls().size(), 1u);
        EXPECT_TRUE(PathUntouched());
    }
}

} // namespace
