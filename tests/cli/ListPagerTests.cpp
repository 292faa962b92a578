// The list pager driven by keys through the in-memory console: the frames it draws, paging
// and its limits, the page kept in range across resizes, quitting, and the refusal without
// a console.
#include "cli/ListPager.h"
#include "tests/support/MemoryConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quillet::Cli::RunListPager;
using Quillet::Platform::Modifiers;
using Quillet::Test::MemoryConsole;
using Kind = MemoryConsole::CallKind;
using Lines = std::vector<std::wstring>;
namespace Keys = Quillet::Platform::Keys;

const std::wstring kFooter = L"[Up/Down] Page  [Home/End] First/Last  [Q] Quit";

std::vector<std::wstring> Entries(int count) {
    std::vector<std::wstring> entries;
    for (int i = 1; i <= count; ++i) entries.push_back(L"C:\\dir" + std::to_wstring(i));
    return entries;
}

TEST(ListPagerTest, DrawsWholePagesWithTheFooterInAFixedRow) {
    // A window of 10 rows: pages of 5 entries, frames of 9 lines.
    std::vector<std::wstring> entries = Entries(7);
    entries[1] = L"C:\\" + std::wstring(100, L'x');
    MemoryConsole console({80, 10});
    console.Press({Keys::Down, Keys::Letter('Q')});
    ASSERT_EQ(RunListPager(console, entries), 0);

    EXPECT_EQ(console.ScreenAtKey(0), (Lines{L"PATH (Page 1/2):", L"", L"C:\\dir1", L"C:\\" + std::wstring(73, L'x') + L"...",
                                             L"C:\\dir3", L"C:\\dir4", L"C:\\dir5", L"", kFooter}));
    // The last page is filled with empty lines, so the footer stays in its row.
    EXPECT_EQ(console.ScreenAtKey(1),
              (Lines{L"PATH (Page 2/2):", L"", L"C:\\dir6", L"C:\\dir7", L"", L"", L"", L"", kFooter}));
    const std::vector<std::wstring> writes = console.Writes();
    ASSERT_EQ(writes.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Nine lines of 79 code units, separated by CR LF.
        EXPECT_EQ(writes[i].size(), 9u * 79u + 8u * 2u);
    }
}

TEST(ListPagerTest, KeysTurnPagesWithinTheirLimits) {
    // 12 entries in pages of 5: three pages.
    const struct {
        std::uint16_t key;
        int pageAfter; // 1-based, as the header shows it
    } steps[] = {
        {Keys::Up, 1},       {Keys::Down, 2},     {Keys::PageDown, 3}, {Keys::Down, 3},  {Keys::PageDown, 3},
        {Keys::Up, 2},       {Keys::PageUp, 1},   {Keys::PageUp, 1},   {Keys::End, 3},   {Keys::End, 3},
        {Keys::Home, 1},     {Keys::Right, 1},    {Keys::Down, 2},     {Keys::Left, 2},  {Keys::Enter, 2},
        {Keys::Space, 2},    {Keys::Letter('X'), 2},
    };
    MemoryConsole console({80, 10});
    for (const auto& step : steps) console.Press(step.key);
    console.Press(Keys::Escape);
    ASSERT_EQ(RunListPager(console, Entries(12)), 0);
    ASSERT_EQ(console.KeysRead(), std::size(steps) + 1);
    EXPECT_EQ(console.ScreenAtKey(0)[0], L"PATH (Page 1/3):");
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(console.ScreenAtKey(i + 1)[0], L"PATH (Page " + std::to_wstring(steps[i].pageAfter) + L"/3):")
            << "after step " << i;
    }
    EXPECT_EQ(console.ScreenAtKey(std::size(steps))[2], L"C:\\dir6");
    // Every key redraws over the old frame; only the first frame cleared.
    EXPECT_EQ(console.Count(Kind::Clear), 1u);
}

TEST(ListPagerTest, OneEntryAndTinyWindows) {
    {
        MemoryConsole console({80, 25});
        console.Press({Keys::Up, Keys::Down, Keys::Home, Keys::End, Keys::Letter('Q')});
        ASSERT_EQ(RunListPager(console, Entries(1)), 0);
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(console.ScreenAtKey(k)[0], L"PATH (Page 1/1):");
            EXPECT_EQ(console.ScreenAtKey(k)[2], L"C:\\dir1");
        }
    }
    // Six rows or fewer: pages of one entry and frames of five lines.
    for (std::int32_t height : {6, 5, 2}) {
        SCOPED_TRACE(height);
        MemoryConsole console({80, height});
        console.Press({Keys::End, Keys::Letter('Q')});
        ASSERT_EQ(RunListPager(console, Entries(3)), 0);
        const std::wstring frame = console.Writes().front();
        std::size_t breaks = 0;
        for (std::size_t at = frame.find(L"\r\n"); at != std::wstring::npos; at = frame.find(L"\r\n", at + 2)) ++breaks;
        EXPECT_EQ(breaks, 4u);
        EXPECT_EQ(frame.substr(0, 16), L"PATH (Page 1/3):");
        EXPECT_NE(console.Writes()[1].find(L"PATH (Page 3/3):"), std::wstring::npos);
        EXPECT_NE(console.Writes()[1].find(L"C:\\dir3"), std::wstring::npos);
    }
}

TEST(ListPagerTest, ResizeRedrawsTheSamePageOrTheNewLastPage) {
    MemoryConsole console({80, 10});
    // On page 2 of 3; a window of 20 rows holds all 12 entries on one page.
    console.Press(Keys::Down).Resize(80, 20).Press(Keys::Letter('X'));
    // Back to 10 rows: the page stays the first one; a narrower window keeps the page too.
    console.Resize(80, 10).Press(Keys::Down).Resize(40, 10).Press(Keys::Letter('Q'));
    ASSERT_EQ(RunListPager(console, Entries(12)), 0);

    EXPECT_EQ(console.ScreenAtKey(1)[0], L"PATH (Page 1/1):");
    EXPECT_EQ(console.ScreenAtKey(1).size(), 19u);
    EXPECT_EQ(console.ScreenAtKey(1)[13], L"C:\\dir12");
    EXPECT_EQ(console.ScreenAtKey(1)[18], kFooter);
    EXPECT_EQ(console.ScreenAtKey(2)[0], L"PATH (Page 1/3):");
    EXPECT_EQ(console.ScreenAtKey(3)[0], L"PATH (Page 2/3):");
    EXPECT_EQ(console.ScreenAtKey(3)[8], kFooter.substr(0, 36) + L"...");
    // The first frame and each of the three resizes cleared; nothing else did.
    EXPECT_EQ(console.Count(Kind::Clear), 4u);
}

TEST(ListPagerTest, QuitLeavesTheLastPageAnEmptyLineAndTheCursorAsItWas) {
    const struct {
        std::uint16_t key;
        Modifiers modifiers;
        bool cursorVisible;
    } cases[] = {
        {Keys::Letter('Q'), Modifiers::None, true},
        {Keys::Letter('Q'), Modifiers::Shift, true},
        {Keys::Escape, Modifiers::None, true},
        {Keys::Letter('Q'), Modifiers::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MemoryConsole console({80, 10});
        console.SetCursorVisibleNow(c.cursorVisible);
        console.Press(Keys::Down).Press(c.key, c.modifiers);
        ASSERT_EQ(RunListPager(console, Entries(7)), 0);
        EXPECT_EQ(console.StepsLeft(), 0u);
        EXPECT_EQ(console.Screen(), console.ScreenAtKey(1));
        EXPECT_EQ(console.Screen()[0], L"PATH (Page 2/2):");
        EXPECT_EQ(console.Writes().back(), L"\r\n");
        EXPECT_EQ(console.CursorRow(), 9);
        EXPECT_EQ(console.CursorColumn(), 0);
        EXPECT_EQ(console.CursorVisible(), c.cursorVisible);
        EXPECT_EQ(console.Calls().back().kind, Kind::SetCursorVisible);
        EXPECT_EQ(console.Count(Kind::Clear), 1u);
    }
}

TEST(ListPagerTest, RefusesWithoutAConsoleAndDrawsNothing) {
    for (bool input : {true, false}) {
        MemoryConsole console;
        (input ? console.SetInputRedirected(true) : console.SetOutputRedirected(true));
        EXPECT_EQ(RunListPager(console, Entries(3)), 1);
        EXPECT_EQ(console.Writes(), (std::vector<std::wstring>{L"Interactive mode needs a console.\r\n"}));
        EXPECT_EQ(console.Calls().size(), 1u);
        EXPECT_TRUE(console.CursorVisible());
    }
}

} // namespace
