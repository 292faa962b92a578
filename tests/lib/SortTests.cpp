// Sorting by the expanded, trimmed form: the two orders, ties kept in PATH order, and an
// unknown order refused only once there is something to compare.
#include "lib/Errors.h"
#include "lib/PathVariable.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::ScopedVariable;

class SortTest : public ::testing::Test {
protected:
    ScopedVariable systemRoot_{L"SystemRoot", L"C:\\Windows"};
    ScopedVariable userProfile_{L"USERPROFILE", L"C:\\Users\\ann"};
    ScopedVariable nope_{L"NOPE", std::nullopt};
};

TEST_F(SortTest, BothOrders) {
    const EntryList entries{L"C:\\Windows\\System32", L"%USERPROFILE%\\bin", L"c:\\tools\\", L"C:\\Tools", L"D:\\apps"};
    struct Case {
        PathSortKey key;
        EntryList sorted;
    };
    const Case cases[] = {
        {PathSortKey::Name, {L"c:\\tools\\", L"C:\\Tools", L"%USERPROFILE%\\bin", L"C:\\Windows\\System32", L"D:\\apps"}},
        {PathSortKey::Length,
         {L"D:\\apps", L"c:\\tools\\", L"C:\\Tools", L"%USERPROFILE%\\bin", L"C:\\Windows\\System32"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathVariable::Sort(entries, c.key), c.sorted) << static_cast<int>(c.key);
        // Equal keys keep their PATH order, also when they come the other way round.
        EntryList swapped{L"C:\\Tools", L"c:\\tools\\"};
        EXPECT_EQ(PathVariable::Sort(swapped, c.key), swapped);
    }
}

TEST_F(SortTest, NameOrder) {
    struct Case {
        EntryList entries;
        EntryList sorted;
    };
    const Case cases[] = {
        // The separator sorts after the letters, '_' too; the blank before them.
        {{L"C:\\a\\b", L"C:\\ab", L"C:\\a"}, {L"C:\\a", L"C:\\ab", L"C:\\a\\b"}},
        {{L"C:\\x_y", L"C:\\xay"}, {L"C:\\xay", L"C:\\x_y"}},
        {{L"C:\\Program Files (x86)", L"C:\\Program Files"}, {L"C:\\Program Files", L"C:\\Program Files (x86)"}},
        // An undefined reference sorts by its own text: '%' and digits before letters.
        {{L"A:\\x", L"1:\\x", L"%NOPE%\\bin"}, {L"%NOPE%\\bin", L"1:\\x", L"A:\\x"}},
        {{L"C:\\Xylo", L"%SystemRoot%\\System32", L"C:\\Vendor"},
         {L"C:\\Vendor", L"%SystemRoot%\\System32", L"C:\\Xylo"}},
        // Case ignored beyond ASCII too; the tie keeps PATH order.
        {{L"C:\\\U00010428", L"C:\\\u00C9", L"C:\\\u00E9"}, {L"C:\\\u00C9", L"C:\\\u00E9", L"C:\\\U00010428"}},
        // Already in order: equal item by item.
        {{L"C:\\a", L"D:\\b", L"E:\\c"}, {L"C:\\a", L"D:\\b", L"E:\\c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PathVariable::Sort(c.entries, PathSortKey::Name), c.sorted);
}

TEST_F(SortTest, LengthCountsTheTrimmedExpansion) {
    // C:\Tools\ counts 8, %SystemRoot% counts as C:\Windows (10).
    const EntryList entries{L"C:\\Windows1", L"%SystemRoot%", L"C:\\Tools\\", L"C:\\Tool", L"C:\\Toolz"};
    EXPECT_EQ(PathVariable::Sort(entries, PathSortKey::Length),
              (EntryList{L"C:\\Tool", L"C:\\Tools\\", L"C:\\Toolz", L"%SystemRoot%", L"C:\\Windows1"}));
}

TEST_F(SortTest, LongExpansionSortsByAllOfIt) {
    // The expansions share their first 300 characters and differ only after the buffer's end.
    const std::wstring stem = L"C:\\" + std::wstring(300, L'd');
    ScopedVariable first(L"QUILLET_LONG_B", stem + L"b");
    ScopedVariable second(L"QUILLET_LONG_A", stem + L"a");
    const EntryList entries{L"%QUILLET_LONG_B%", L"%QUILLET_LONG_A%", stem + L"c", stem};
    EXPECT_EQ(PathVariable::Sort(entries, PathSortKey::Name),
              (EntryList{stem, L"%QUILLET_LONG_A%", L"%QUILLET_LONG_B%", stem + L"c"}));
}

// An expansion longer than Windows writes is no expansion: such entries sort by their own
// text, not by the part Windows wrote, which they share.
TEST_F(SortTest, EntriesThatCannotBeExpandedSortByTheirOwnText) {
    ScopedVariable half(L"QUILLET_HALF", L"C:\\" + std::wstring(16'397, L'h'));
    const EntryList entries{L"%QUILLET_HALF%%QUILLET_HALF%\\b", L"%QUILLET_HALF%%QUILLET_HALF%\\a", L"C:\\x"};
    EXPECT_EQ(PathVariable::Sort(entries, PathSortKey::Name),
              (EntryList{L"%QUILLET_HALF%%QUILLET_HALF%\\a", L"%QUILLET_HALF%%QUILLET_HALF%\\b", L"C:\\x"}));
}

TEST_F(SortTest, NewArrayEvenWhenNothingMoves) {
    for (PathSortKey key : {PathSortKey::Name, PathSortKey::Length}) {
        EXPECT_TRUE(PathVariable::Sort(EntryList{}, key).empty());
        const EntryList one{L"C:\\only"};
        EntryList sorted = PathVariable::Sort(one, key);
        EXPECT_EQ(sorted, one);
        EXPECT_NE(sorted.data(), one.data());
        EXPECT_EQ(sorted.capacity(), 1u);
    }
}

TEST_F(SortTest, UnknownKeyFailsOnlyWhenItCompares) {
    const auto unknown = static_cast<PathSortKey>(5);
    EXPECT_TRUE(PathVariable::Sort(EntryList{}, unknown).empty());
    EXPECT_EQ(PathVariable::Sort(EntryList{L"C:\\a"}, unknown), EntryList{L"C:\\a"});
    try {
        (void)PathVariable::Sort(EntryList{L"C:\\b", L"C:\\a"}, unknown);
        ADD_FAILURE() << "Sort succeeded";
    } catch (const UnreachableCaseError& error) {
        EXPECT_EQ(error.Message(), L"Unknown sort key '5'.");
    }
    try {
        (void)PathVariable::CompareKeys(L"a", L"b", static_cast<PathSortKey>(-1));
        ADD_FAILURE() << "CompareKeys succeeded";
    } catch (const UnreachableCaseError& error) {
        EXPECT_EQ(error.Message(), L"Unknown sort key '-1'.");
    }
    // The key array went back cleared: a later sort of fewer entries sees only its own keys.
    EXPECT_EQ(PathVariable::Sort(EntryList{L"C:\\z", L"C:\\y"}, PathSortKey::Name), (EntryList{L"C:\\y", L"C:\\z"}));
}

TEST(CompareKeysTest, Signs) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        PathSortKey key;
        int sign;
    };
    const Case cases[] = {
        {L"C:\\a", L"c:\\A", PathSortKey::Name, 0},
        {L"C:\\a", L"C:\\ab", PathSortKey::Name, -1},
        {L"C:\\a\\b", L"C:\\ab", PathSortKey::Name, 1},
        {L"C:\\_", L"C:\\z", PathSortKey::Name, 1},
        {L"C:\\ ", L"C:\\A", PathSortKey::Name, -1},
        {L"zz", L"aaa", PathSortKey::Name, 1},
        {L"zz", L"aaa", PathSortKey::Length, -1},
        {L"bb", L"AA", PathSortKey::Length, 1},
        {L"ab", L"AB", PathSortKey::Length, 0},
        {L"", L"", PathSortKey::Length, 0},
    };
    for (const Case& c : cases) {
        const int r = PathVariable::CompareKeys(c.a, c.b, c.key);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << Quillet::Test::Utf8(c.a) << " vs " << Quillet::Test::Utf8(c.b);
    }
}

} // namespace
