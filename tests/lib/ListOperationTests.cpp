// Membership, removal and de-duplication: every spelling of one directory counts as one,
// the survivors keep their order, and the input list is never touched.
#include "lib/PathVariable.h"
#include "tests/lib/ScopedVariable.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

namespace {

using namespace Quillet::Lib;
using Quillet::Test::ScopedVariable;

std::string Show(const EntryList& list) {
    std::string text;
    for (const std::wstring& entry : list) text += Quillet::Test::Utf8(entry) + ";";
    return text;
}

class ListOperationTest : public ::testing::Test {
protected:
    ScopedVariable systemRoot_{L"SystemRoot", L"C:\\Windows"};
    ScopedVariable userProfile_{L"USERPROFILE", L"C:\\Users\\ann"};
    ScopedVariable a_{L"A", L"C:\\Users\\ann"};
    ScopedVariable b_{L"B", L"C:\\Users\\ann"};
    ScopedVariable z_{L"Z", L"D:"};
    ScopedVariable nope_{L"NOPE", std::nullopt};
};

TEST_F(ListOperationTest, Contains) {
    struct Case {
        EntryList entries;
        const wchar_t* path;
        bool found;
    };
    const Case cases[] = {
        {{}, L"C:\\Tools", false},
        {{L"D:\\bin", L"c:\\tools\\"}, L"C:\\Tools", true},
        {{L"%SystemRoot%\\System32"}, L"C:\\Windows\\System32", true},
        {{L"C:\\Windows\\System32"}, L"%SystemRoot%\\System32\\", true},
        {{L"C:\\Tools\\\\", L"C:\\Tool"}, L"C:\\Tools", false},
        {{L"C:\\"}, L"C:", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathVariable::Contains(c.entries, c.path), c.found) << Show(c.entries);
    }
}

TEST_F(ListOperationTest, RemoveAll) {
    struct Case {
        EntryList entries;
        EntryList paths;
        EntryList result;
    };
    const Case cases[] = {
        {{L"C:\\Tools", L"%SystemRoot%\\System32", L"D:\\bin", L"c:\\tools\\"},
         {L"C:\\Windows\\System32", L"C:\\TOOLS"},
         {L"D:\\bin"}},
        {{L"C:\\Tools", L"D:\\bin"}, {L"E:\\x"}, {L"C:\\Tools", L"D:\\bin"}},
        {{L"C:\\Tools", L"c:\\tools\\"}, {L"C:\\Tools"}, {}},
        {{L"C:\\Tools", L"D:\\bin"}, {}, {L"C:\\Tools", L"D:\\bin"}},
        {{}, {L"C:\\Tools"}, {}},
        // A stored spelling takes every other spelling of its directory with it.
        {{L"%USERPROFILE%\\bin", L"E:\\x", L"C:\\users\\ANN\\bin\\", L"%A%\\bin"}, {L"%A%\\bin"}, {L"E:\\x"}},
        // Duplicates among the paths change nothing.
        {{L"C:\\a", L"C:\\b", L"C:\\c"}, {L"C:\\b", L"c:\\B\\", L"C:\\b"}, {L"C:\\a", L"C:\\c"}},
    };
    for (const Case& c : cases) {
        const EntryList before = c.entries;
        EntryList result = PathVariable::RemoveAll(c.entries, c.paths);
        EXPECT_EQ(result, c.result) << Show(c.entries);
        EXPECT_EQ(result.capacity(), result.size()) << Show(c.entries);
        EXPECT_EQ(c.entries, before);
    }
}

TEST_F(ListOperationTest, Dedupe) {
    struct Case {
        EntryList entries;
        EntryList result;
        EntryList removed;
    };
    const Case cases[] = {
        // A replaced survivor keeps the group's first position.
        {{L"C:\\Users\\ann\\bin", L"D:\\x", L"%USERPROFILE%\\bin"}, {L"%USERPROFILE%\\bin", L"D:\\x"},
         {L"C:\\Users\\ann\\bin"}},
        {{L"C:\\Tools", L"c:\\tools\\"}, {L"C:\\Tools"}, {L"c:\\tools\\"}},
        // Among spellings with references the earliest wins.
        {{L"C:\\Users\\ann", L"%A%", L"%B%"}, {L"%A%"}, {L"C:\\Users\\ann", L"%B%"}},
        {{L"%A%\\bin", L"C:\\Users\\ann\\bin"}, {L"%A%\\bin"}, {L"C:\\Users\\ann\\bin"}},
        {{L"C:\\x", L"D:\\y", L"c:\\X\\", L"%Z%\\y"}, {L"C:\\x", L"%Z%\\y"}, {L"c:\\X\\", L"D:\\y"}},
        // An undefined reference is no variable use.
        {{L"%NOPE%\\bin", L"%nope%\\BIN"}, {L"%NOPE%\\bin"}, {L"%nope%\\BIN"}},
        {{L"C:\\a", L"D:\\b"}, {L"C:\\a", L"D:\\b"}, {}},
        {{}, {}, {}},
        {{L"C:\\a", L"c:\\A", L"C:\\a\\"}, {L"C:\\a"}, {L"c:\\A", L"C:\\a\\"}},
        // Several groups interleaved, each replaced at most once.
        {{L"C:\\Users\\ann", L"E:\\e", L"c:\\users\\ann\\", L"%USERPROFILE%", L"e:\\E", L"%A%"},
         {L"%USERPROFILE%", L"E:\\e"},
         {L"c:\\users\\ann\\", L"C:\\Users\\ann", L"e:\\E", L"%A%"}},
    };
    for (const Case& c : cases) {
        const EntryList before = c.entries;
        std::vector<std::wstring> removed{L"left over"};
        EntryList result = PathVariable::Dedupe(c.entries, removed);
        EXPECT_EQ(result, c.result) << Show(c.entries);
        EXPECT_EQ(removed, c.removed) << Show(c.entries);
        EXPECT_EQ(result.capacity(), result.size()) << Show(c.entries);
        EXPECT_EQ(c.entries, before);
    }
}

// The scratch arrays come from a shared pool; a long list after a short one (and the reverse)
// must not see survivors of the earlier call.
TEST_F(ListOperationTest, PooledScratchCarriesNothingOver) {
    EntryList many;
    for (int i = 0; i < 40; ++i) many.push_back(L"C:\\dir" + std::to_wstring(i % 30));
    std::vector<std::wstring> removed;
    EXPECT_EQ(PathVariable::Dedupe(many, removed).size(), 30u);
    EXPECT_EQ(removed.size(), 10u);
    EXPECT_EQ(PathVariable::Dedupe(EntryList{L"X:\\only"}, removed), EntryList{L"X:\\only"});
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(PathVariable::RemoveAll(EntryList{L"X:\\a", L"X:\\b"}, EntryList{L"X:\\a"}), EntryList{L"X:\\b"});
    EXPECT_EQ(PathVariable::RemoveAll(many, EntryList{}), many);
}

} // namespace
