// What the entry operations take from the heap, counted by the global operator new: equality
// and membership nothing at all, the other list operations and Sort only their results (and
// Sort its keys).
// Pools are warmed by a first call, since the first rent of a size allocates.
#include "lib/PathVariable.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::AllocationCounter;
using Quillet::Test::ScopedVariable;

// Strings of up to this many characters live inside the string object.
const std::size_t kInline = std::wstring().capacity();

std::size_t HeapStrings(std::span<const std::wstring> texts) {
    std::size_t count = 0;
    for (const std::wstring& text : texts) {
        if (text.size() > kInline) ++count;
    }
    return count;
}

class AllocationTest : public ::testing::Test {
protected:
    ScopedVariable a_{L"QUILLET_A", L"C:\\x"};
    ScopedVariable root_{L"SystemRoot", L"C:\\Windows"};
};

TEST_F(AllocationTest, EqualityAllocatesNothing) {
    const std::wstring long259 = L"C:\\" + std::wstring(256, L'd');
    const std::wstring long2000 = L"C:\\" + std::wstring(1997, L'd');
    ScopedVariable fits(L"QUILLET_259", long259);
    ScopedVariable rents(L"QUILLET_2000", long2000);
    struct Case {
        std::wstring a;
        std::wstring b;
        bool equal;
    };
    const Case cases[] = {
        {L"C:\\Tools\\", L"c:\\tools", true},
        {L"C:\\Tools", L"D:\\bin", false},
        {L"%QUILLET_A%", L"c:\\X\\", true},
        {L"%QUILLET_A%", L"%SystemRoot%", false},
        {L"%SystemRoot%\\System32", L"C:\\WINDOWS\\system32", true},
        {L"%QUILLET_259%", long259, true},   // fills the stack buffer exactly
        {L"%QUILLET_2000%", long2000, true}, // rents, from the warmed pool
    };
    for (const Case& c : cases) (void)PathVariable::PathsEqual(c.a, c.b); // warm the pool
    for (const Case& c : cases) {
        AllocationCounter counter;
        const bool equal = PathVariable::PathsEqual(c.a, c.b);
        const bool uses = PathVariable::UsesVariables(c.a);
        const std::size_t allocations = counter.Count();
        EXPECT_EQ(equal, c.equal);
        EXPECT_EQ(uses, c.a.starts_with(L"%"));
        EXPECT_EQ(allocations, 0u) << c.a.size();
    }

    const std::vector<std::wstring> entries{L"D:\\bin", L"%QUILLET_A%\\", L"C:\\Windows"};
    // Contains prepares its texts in arrays from the pools: the first call rents them, and
    // every call gives them back, so the next one finds them there.
    (void)PathVariable::Contains(entries, L"C:\\x");
    AllocationCounter counter;
    const bool found = PathVariable::Contains(entries, L"C:\\x");
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_TRUE(found);
}

TEST_F(AllocationTest, SortAllocatesItsKeysAndItsResult) {
    struct Case {
        const char* name;
        EntryList entries;
        std::size_t heapKeys; // keys too long to live inside their strings
    };
    const Case cases[] = {
        {"long", {L"C:\\Windows\\System32", L"%SystemRoot%\\System32\\", L"C:\\Program Files\\Tool", L"D:\\apps\\bin"}, 4},
        // A long entry with a short key, and short ones: the expansion buffer is on the stack.
        {"short", {L"C:\\b", L"%QUILLET_A%", L"C:\\a\\", L"D:\\"}, 0},
    };
    for (const Case& c : cases) {
        (void)PathVariable::Sort(c.entries, PathSortKey::Name); // warm the pools
        AllocationCounter counter;
        EntryList sorted = PathVariable::Sort(c.entries, PathSortKey::Length);
        const std::size_t allocations = counter.Count();
        // The keys, one result array and the copies of the entries in it.
        EXPECT_EQ(allocations, c.heapKeys + 1 + HeapStrings(c.entries)) << c.name;
        EXPECT_EQ(sorted.size(), c.entries.size());
    }
}

// A sort that fails on an unknown key still gives its arrays back: the next sort of the same
// size finds them in the pools and allocates no array but its result.
TEST_F(AllocationTest, FailedSortReturnsItsArrays) {
    const EntryList entries{L"C:\\b", L"C:\\a", L"D:\\"};
    (void)PathVariable::Sort(entries, PathSortKey::Name);
    EXPECT_ANY_THROW((void)PathVariable::Sort(entries, static_cast<PathSortKey>(5)));
    AllocationCounter counter;
    EntryList sorted = PathVariable::Sort(entries, PathSortKey::Name);
    const std::size_t allocations = counter.Count();
    EXPECT_EQ(allocations, 1u);
    EXPECT_EQ(sorted, (EntryList{L"C:\\a", L"C:\\b", L"D:\\"}));
}

TEST_F(AllocationTest, ListOperationsAllocateOnlyTheirResult) {
    const EntryList entries{L"C:\\Windows\\System32", L"%QUILLET_A%", L"C:\\Program Files\\Tool", L"D:\\apps\\bin",
                            L"c:\\windows\\system32\\", L"E:\\"};
    const EntryList paths{L"C:\\Windows\\System32", L"C:\\x"};
    const EntryList distinct{L"C:\\Windows\\System32", L"%QUILLET_A%", L"D:\\apps\\bin"};
    std::vector<std::wstring> removed;
    (void)PathVariable::RemoveAll(entries, paths); // warm the pools
    (void)PathVariable::Dedupe(distinct, removed);

    AllocationCounter removeCounter;
    EntryList kept = PathVariable::RemoveAll(entries, paths);
    const std::size_t removeAllocations = removeCounter.Count();
    EXPECT_EQ(kept, (EntryList{L"C:\\Program Files\\Tool", L"D:\\apps\\bin", L"E:\\"}));
    EXPECT_EQ(removeAllocations, 1 + HeapStrings(kept));

    bool found[2] = {false, false};
    (void)PathVariable::RemoveAll(entries, paths, found);
    AllocationCounter reportCounter;
    EntryList reported = PathVariable::RemoveAll(entries, paths, found);
    const std::size_t reportAllocations = reportCounter.Count();
    EXPECT_EQ(reported, kept);
    EXPECT_TRUE(found[0]);
    EXPECT_TRUE(found[1]); // %QUILLET_A%
    EXPECT_EQ(reportAllocations, 1 + HeapStrings(reported));

    AllocationCounter dedupeCounter;
    EntryList unique = PathVariable::Dedupe(distinct, removed);
    const std::size_t dedupeAllocations = dedupeCounter.Count();
    EXPECT_EQ(unique, distinct);
    EXPECT_EQ(dedupeAllocations, 1 + HeapStrings(unique));

    bool flags[6] = {false, true, false, false, true, false};
    AllocationCounter moveCounter;
    EntryList moved = PathVariable::MoveToTop(entries, flags);
    const std::size_t moveAllocations = moveCounter.Count();
    EXPECT_EQ(moveAllocations, 1 + HeapStrings(moved));
}

} // namespace
