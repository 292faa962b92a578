// Drawing allocates nothing in the steady state: once the frame's text and the pooled
// output buffer have grown to size, redrawing and turning pages take no new memory. The
// in-memory console runs with its record off, so that only the screens' own allocations count.
#include "cli/ConsoleFrame.h"
#include "cli/ListPager.h"
#include "cli/MovePathCommandAction.h"
#include "cli/RemovePathCommandAction.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/MemoryConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Quillet::Test::AllocationCounter;
using Quillet::Test::MemoryConsole;
namespace Keys = Quillet::Platform::Keys;

// Numbers start at 1, so Entries(2) ends with "C:\Program Files\Some Tool 2". At 28 characters or
// more, each text is too long for the small-string buffer of the common standard libraries, so
// copying an entry while drawing would take heap memory and show up in the count.
std::vector<std::wstring> Entries(int count) {
    std::vector<std::wstring> entries;
    for (int i = 1; i <= count; ++i) entries.push_back(L"C:\\Program Files\\Some Tool " + std::to_wstring(i));
    return entries;
}

TEST(ScreenAllocationTest, RedrawingAFrameAllocatesNothing) {
    const std::vector<std::wstring> entries = Entries(30);
    MemoryConsole console({120, 40});
    console.SetRecording(false);
    Quillet::Cli::ConsoleFrame frame(console);
    auto draw = [&] {
        frame.Begin();
        frame.WriteLine(L"title");
        for (const std::wstring& entry : entries) frame.WriteLine(entry, L"  missing");
        frame.Render();
    };
    // This draw comes before the counter exists, so the growth of the buffers to the size of 31
    // lines is left out. Without it the five draws below would be charged for that first growth.
    draw();
    const AllocationCounter counter;
    for (int i = 0; i < 5; ++i) draw();
    EXPECT_EQ(counter.Count(), 0u);
}

// Allocations of one run of a screen over a script of the given number of keys.
template <class Run> std::size_t AllocationsOfRun(Run run, std::size_t keys) {
    MemoryConsole console({100, 12});
    console.SetRecording(false);
    // Down and Up alternate, so a longer script goes back and forth over the same positions
    // instead of reaching new ones. Two runs then differ in the number of keys, not in what they
    // show.
    for (std::size_t i = 0; i < keys; ++i) console.Press(i % 2 == 0 ? Keys::Down : Keys::Up);
    // Without a closing key the screen would have no end to its script. The callers check the
    // result that Escape gives: 0 from the pager, 1 from the other two screens.
    console.Press(Keys::Escape);
    // The counter starts after the console is built and the keys are queued, so the memory for a
    // longer script does not count.
    const AllocationCounter counter;
    run(console);
    return counter.Count();
}

TEST(ScreenAllocationTest, TurningPagesAllocatesNothingPerFrame) {
    const std::vector<std::wstring> entries = Entries(40);
    auto pager = [&](MemoryConsole& console) { EXPECT_EQ(Quillet::Cli::RunListPager(console, entries), 0); };
    (void)AllocationsOfRun(pager, 2); // fills the pools
    // A run may allocate while it starts, so the test compares two runs instead of expecting zero.
    // The start-up share is equal on both sides; a single allocation per key would make the second
    // count 30 higher.
    EXPECT_EQ(AllocationsOfRun(pager, 10), AllocationsOfRun(pager, 40));
}

TEST(ScreenAllocationTest, MovingOnTheCheckListAllocatesNothingPerFrame) {
    const std::vector<std::wstring> entries = Entries(40);
    const std::vector<Quillet::Lib::PathEntryStatus> statuses(entries.size(), Quillet::Lib::PathEntryStatus::Missing);
    // The trailing parentheses set every flag to false. A plain array is used because
    // std::vector<bool> packs its bits and has no bool pointer to hand to the screen.
    std::unique_ptr<bool[]> flags(new bool[entries.size()]());
    // Created outside the lambda, so that its own allocation falls before any counter starts.
    std::vector<wchar_t> line(64);
    auto screen = [&](MemoryConsole& console) {
        EXPECT_EQ(Quillet::Cli::RemovePathCommandAction::RunRemoveScreen(console, Quillet::Lib::PathScope::User, {},
                                                                         entries, statuses,
                                                                         {flags.get(), entries.size()}, line),
                  1);
    };
    (void)AllocationsOfRun(screen, 2);
    EXPECT_EQ(AllocationsOfRun(screen, 10), AllocationsOfRun(screen, 40));
}

TEST(ScreenAllocationTest, MovingOnThePickerAllocatesNothingPerFrame) {
    const std::vector<std::wstring> entries = Entries(40);
    auto picker = [&](MemoryConsole& console) {
        EXPECT_EQ(Quillet::Cli::MovePathCommandAction::MoveInteractively(console, Quillet::Lib::PathScope::User, {},
                                                                         entries, 0, false),
                  1);
    };
    (void)AllocationsOfRun(picker, 2);
    // The warm-up run above has to come first. C++ does not fix which of these two calls runs
    // first, and either one would otherwise pay for filling the pools.
    EXPECT_EQ(AllocationsOfRun(picker, 10), AllocationsOfRun(picker, 40));
}

} // namespace
